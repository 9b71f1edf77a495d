/*
 * Keeps a progress value in the preferences and animates a bar towards it. InitializeProgress sets
 * the start, the step and the skin, and ProgressNext then adds one step and lets the display catch
 * up. The true value and the displayed one are separate: the first jumps at once, the second
 * follows through the tween and feeds every widget by way of Display.
 */
#include "game/meta/UISkinProgress.h"

#include <algorithm>
#include <cmath>
#include <string>
#include "engine/core/ComponentRegistry.h"
#include "engine/store/Prefs.h"
#include "engine/tween/Tweens.h"
#include "game/meta/ISkin.h"
#include "game/services/AudioHandler.h"
#include "game/ui/UIManager.h"

using namespace engine;

STEELWIND_COMPONENT(UISkinProgress);

void UISkinProgress::InitializeProgress(std::optional<float> startProgress, std::optional<float> progressPerMove,
                                        std::shared_ptr<ISkin> skin) {
    // The stored value is read only when the caller gives no start.
    float progress = startProgress ? *startProgress : Prefs::GetFloat(storeKey, 0.0f);
    if (!std::isfinite(progress)) progress = 0.0f;   // a garbled store starts the bar empty
    if (progressPerMove) progressValue = *progressPerMove;
    itemProgressValue = progress;
    Display(progress);
    if (itemIcon && skin)
        if (const Asset<Texture> picture = skin->GetAdditionalData(0); picture.ptr)
            itemIcon->sprite = {picture.name, Sprite::Create(picture.ptr, picture.name)};
    currentSkin = std::move(skin);
}

void UISkinProgress::ProgressNext(float time, bool speedBased) {
    itemProgressValue += progressValue;
    // Stored before the animation, so leaving the screen halfway does not lose the step.
    Prefs::SetFloat(storeKey, itemProgressValue);
    Handle<UISkinProgress> self(this);
    // One value drives whichever bar the scene has, so completion is raised once.
    Tweens::Float(displayed_, itemProgressValue, time,
                  [self](float shown) {
                      if (!self) return;
                      self->Display(shown);
                      UIManager::ContinuousTaptic(tickDelay, [] { AudioHandler::PlayClip("UI_skin_progress"); });
                  })
        .SetEase(Ease::Linear)
        .SetSpeedBased(speedBased)
        .SetTarget(this)
        .SetLink(*this)
        .OnComplete([self] {
            // Judges the true value, not the drawn one: 0.9 plus a step of 0.2 gives 1.1, which
            // counts as complete.
            if (self && self->itemProgressValue >= 1.0f) self->onProgressComplete(self->currentSkin);
        });
}

std::string UISkinProgress::PercentText(float progress) {
    // Rounds to the nearest whole percent, so 0.476 reads "48%".
    return std::to_string(std::lround(progress * 100.0f)) + "%";
}

void UISkinProgress::Display(float progress) {
    displayed_ = progress;
    // Only the image fill is clamped: at 1.1 it is full while the text says "110%".
    if (itemFill) itemFill->fillAmount = std::clamp(progress, 0.0f, 1.0f);
    if (itemSliderFill) itemSliderFill->SetValueWithoutNotify(progress);
    if (itemProgress) itemProgress->text = PercentText(progress);
}

void UISkinProgress::Fields(FieldVisitor& v) {
    UIScreen::Fields(v);
    v.Field("itemIcon", itemIcon);
    v.Field("itemFill", itemFill);
    v.Field("itemSliderFill", itemSliderFill);
    v.Field("itemProgress", itemProgress);
    v.Field("progressValue", progressValue, 0.0f, 1.0f);
}
