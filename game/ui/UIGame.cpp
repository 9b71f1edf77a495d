/*
 * Drives the in-play HUD's progress bar and opens the pause menu. Start settles which slider is
 * driven: on a boss stage, the one found under the boss group replaces the wired one, so
 * UpdateSlider reaches the boss bar only after Start. ShowInGameSlider repeats the stage test on
 * each call to pick the group to fade.
 */
#include "game/ui/UIGame.h"

#include <string>
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "game/level/Level.h"
#include "game/session/User.h"
#include "game/ui/UIHome.h"
#include "game/ui/UIManager.h"

using namespace engine;

STEELWIND_COMPONENT(UIGame);

namespace {
bool BossStage() { return Level::instance && Level::instance->stageType == StageType::BossStage; }
} // namespace

void UIGame::Awake() {
    if (!pauseButton) return;
    Handle<UIGame> self(this);
    pauseButton->onClick += [self] {
        if (self && self->manager() && self->manager()->homeScreen) self->manager()->homeScreen->Show();
    };
}

void UIGame::Start() {
    if (BossStage()) {
        if (bossSliderGroup)
            if (auto* boss = bossSliderGroup->gameObject()->GetComponentInChildren<Slider>(true)) progressSlider = boss;
    } else if (progressLevelText && User::instance) {
        // currentStage counts from 0, so stage 0 reads "1".
        progressLevelText->text = std::to_string(User::instance->currentStage + 1);
    }
}

void UIGame::ShowInGameSlider(float alpha) {
    CanvasGroup* group = (BossStage() ? bossSliderGroup : sliderGroup).get();
    if (group) FadeGroup(group, alpha, sliderFadeTime);
}

void UIGame::UpdateSlider(float value) {
    // Stops the old move first, or two tweens would write the same slider.
    sliderTween_.Kill();
    if (!progressSlider) return;
    Handle<Slider> slider = progressSlider;
    // Speed-based, so sliderSpeed is a rate and not a duration: from 0.2 to 0.7 takes 0.5 / 0.5 =
    // 1 s.
    sliderTween_ = Tweens::To([slider] { return slider ? slider->value() : 0.0f; },
                              [slider](float v) {
                                  if (slider) slider->SetValue(v);
                              },
                              value, sliderSpeed)
                       .SetSpeedBased()
                       .SetEase(Ease::Linear)
                       .SetUpdate(true)
                       .SetLink(*progressSlider);
}

void UIGame::Fields(FieldVisitor& v) {
    UIScreen::Fields(v);
    v.Field("bossSliderGroup", bossSliderGroup);
    v.Field("sliderGroup", sliderGroup);
    v.Field("progressSlider", progressSlider);
    v.Field("progressLevelText", progressLevelText);
    v.Field("pauseButton", pauseButton);
}
