#pragma once
#include "engine/tween/Tween.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/ui/UIScreen.h"

// The in-play HUD: the level's progress bar (a boss bar on boss stages) with the level number,
// and the pause button.
class UIGame : public UIScreen {
public:
    static constexpr float sliderFadeTime = 0.35f;   // s, the bar's group fading in
    static constexpr float sliderSpeed = 0.5f;       // of the bar's range per s of unscaled time

    engine::Handle<engine::CanvasGroup> bossSliderGroup;   // the bar of boss stages
    engine::Handle<engine::CanvasGroup> sliderGroup;       // the bar of ordinary stages
    engine::Handle<engine::Slider> progressSlider;         // the bar being driven
    engine::Handle<engine::Text> progressLevelText;        // the level number
    engine::Handle<engine::Button> pauseButton;            // opens the pause menu

    void Awake() override;
    void Start() override;

    // Fades the stage's bar group to alpha over 0.35 s.
    void ShowInGameSlider(float alpha);
    // Moves the bar to `value` (0..1) at a constant speed, replacing the move under way.
    void UpdateSlider(float value);

    void Fields(engine::FieldVisitor& v) override;

private:
    engine::Tween sliderTween_;
};
