#pragma once
#include <memory>
#include <optional>
#include "engine/core/Event.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "game/ui/UIScreen.h"

class ISkin;

// The win panel's bar towards the next skin tied to progress: one step per completed stage, and
// when a step ends full, onProgressComplete offers the skin. It lives inside the finish screen.
class UISkinProgress : public UIScreen {
public:
    static constexpr const char* storeKey = "UISkinProgress";   // the progress after the last step
    static constexpr float tickDelay = 0.1f;   // s between ticks of sound and haptics while the bar moves

    engine::Handle<engine::UIImage> itemIcon;        // picture of the target skin
    engine::Handle<engine::UIImage> itemFill;        // the bar as a filled image, optional
    engine::Handle<engine::Slider> itemSliderFill;   // the bar as a slider, optional
    engine::Handle<engine::Text> itemProgress;       // "80%"
    float progressValue = 0.2f;                      // added by each ProgressNext
    float itemProgressValue = 0.0f;                  // current progress; 1 is complete, it may exceed 1
    std::shared_ptr<ISkin> currentSkin;              // the skin the bar leads to
    engine::Event<std::shared_ptr<ISkin>> onProgressComplete;   // a step ended at 1 or more

    // Shows `startProgress` (the stored progress when not given) towards `skin`; `progressPerMove`,
    // when given, becomes the step.
    void InitializeProgress(std::optional<float> startProgress, std::optional<float> progressPerMove,
                            std::shared_ptr<ISkin> skin);
    // One step: the bar moves over `time` s (or at `time` per second when `speedBased`), and the
    // new progress is stored at once.
    void ProgressNext(float time, bool speedBased);
    // What the bar shows now, 0..1 and beyond.
    float displayedProgress() const { return displayed_; }

    // "80%" for 0.8.
    static std::string PercentText(float progress);

    void Fields(engine::FieldVisitor& v) override;

private:
    void Display(float progress);

    float displayed_ = 0.0f;
};
