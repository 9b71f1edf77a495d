/*
 * Runs a looping attention sequence on a button and puts things back when it stops. PlayAnimation
 * saves the scale and builds the sequence from whichever of flare, flash and punch can be used;
 * StopAnimation kills it and restores that scale. isPlaying keeps the two in pairs, so a second
 * start cannot save a scale already bent by the punch.
 */
#include "game/ui/UIPerfectButton.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

STEELWIND_COMPONENT(UIPerfectButton);

void UIPerfectButton::Awake() {
    // Must come before PlayAnimation, which needs the button for its sprite and for the flare's
    // width.
    if (!button) button = GetComponentInChildren<Button>(true);
    if (playOnAwake) PlayAnimation(true);
}

void UIPerfectButton::PlayAnimation(bool changeInteractable) {
    // Done before the isPlaying test, so a running animation does not keep the button from being
    // enabled.
    if (changeInteractable && button) button->interactable = true;
    if (isPlaying) return;
    SetButtonSprite(normalButton);
    isPlaying = true;
    if (flare) flare->gameObject()->SetActive(true);
    lastScale = transform()->localScale();

    sequence = Tweens::Sequence();
    if (flare && button) {
        Handle<RectTransform> flareRect(flare->rectTransform());
        const RectTransform* buttonRect = button->GetComponent<RectTransform>();
        const float width = buttonRect ? buttonRect->size().x : 0.0f;
        // The flare moves from where it stands to 50 units past the button's width: a width of 200
        // ends at 250.
        sequence.Insert(0.0f, Tweens::To([flareRect] { return flareRect ? flareRect->anchoredPosition.x : 0.0f; },
                                         [flareRect](float x) {
                                             if (flareRect) flareRect->anchoredPosition.x = x;
                                         },
                                         width + flareMargin, blinkDuration));
    }
    if (flash) {
        Handle<UIImage> flashImage = flash;
        // Two yoyo loops make one blink: with the defaults, in from 0.2 s to 0.4 s and out until
        // 0.6 s.
        sequence.Insert(flashStartTime, Tweens::To([flashImage] { return flashImage ? flashImage->color.a : 0.0f; },
                                                   [flashImage](float a) {
                                                       if (flashImage) flashImage->color.a = a;
                                                   },
                                                   flashFade, flashDuration)
                                            .SetLoops(2, LoopType::Yoyo));
    }
    // The punch is proportional to the saved scale. By default it runs from 0.25 s to 1.25 s, the
    // latest end of the three parts, so the 1 s pause makes a cycle of 2.25 s.
    sequence.Insert(scaleStartTime, DOPunchScale(transform(), lastScale * scale, scaleDuration, 3, 1.0f))
        .AppendInterval(delay)
        .SetLoops(-1, LoopType::Restart)
        .SetUpdate(true)
        .SetLink(*this);
}

void UIPerfectButton::StopAnimation(bool changeInteractable) {
    if (changeInteractable && button) button->interactable = false;
    if (!isPlaying) return;
    SetButtonSprite(disabledButton);
    isPlaying = false;
    // Killed before the resets below, or its next update could overwrite them.
    sequence.Kill();
    if (flash) flash->color = Color::White().WithAlpha(0.0f);
    // Parks the flare 50 units left of its zero position, where the next sweep begins.
    SetFlareX(-flareMargin);
    transform()->SetLocalScale(lastScale);
}

void UIPerfectButton::Restart() {
    // The stop is needed because PlayAnimation does not rebuild a running sequence. The button
    // ends up enabled and animating, even if it was stopped before.
    StopAnimation(true);
    PlayAnimation(true);
}

void UIPerfectButton::SetButtonSprite(const Asset<Sprite>& sprite) {
    // Without a sprite the button keeps its present image, which makes both sprites optional.
    if (!sprite || !button) return;
    if (auto* image = button->GetComponent<UIImage>()) image->sprite = sprite;
}

void UIPerfectButton::SetFlareX(float x) {
    if (flare && flare->rectTransform()) flare->rectTransform()->anchoredPosition.x = x;
}

void UIPerfectButton::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("blinkDuration", blinkDuration);
    v.Field("flashStartTime", flashStartTime);
    v.Field("flashDuration", flashDuration);
    v.Field("flashFade", flashFade);
    v.Field("scaleStartTime", scaleStartTime);
    v.Field("scaleDuration", scaleDuration);
    v.Field("scale", scale);
    v.Field("delay", delay);
    v.Field("flare", flare);
    v.Field("flash", flash);
    v.Field("normalButton", normalButton);
    v.Field("disabledButton", disabledButton);
    v.Field("button", button);
    v.Field("playOnAwake", playOnAwake);
}
