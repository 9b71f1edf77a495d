/*
 * Animates one chest through its closed, opened and hidden states with overlapping delayed tweens.
 * ResetChest restores the closed look, ShowChest pops the chest in, a tap runs OpenChest, and
 * HideChest shrinks what is left. Two transforms are driven separately: the component's own,
 * scaled by showing and hiding, and the model in chest, which spins, wobbles and vanishes. The
 * owning room permits an opening through its keys and ready flag, and learns of it through
 * GiveTreasure.
 */
#include "game/meta/UIChest.h"

#include <cmath>
#include <string>
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "game/meta/UIChestRoom.h"
#include "game/services/Taptic.h"
#include "game/ui/UIScreen.h"

using namespace engine;

STEELWIND_COMPONENT(UIChest);

namespace {

constexpr float kPopTime = 0.75f;          // s, the chest popping in
constexpr float kShowSpinTime = 1.2f;      // s of the spin as it pops in (and as it hides)
constexpr float kWobbleTime = 1.5f;        // s per wobble while waiting
constexpr float kWobbleStrength = 0.05f;
constexpr int kWobbleVibrato = 3;
constexpr float kShakeTime = 1.4f;         // s, the opening chest shaking
const glm::vec3 kShakeStrength{7.0f};
constexpr int kShakeVibrato = 13;
constexpr float kPunchDelay = 0.5f;        // s, then it squashes
const glm::vec3 kPunch{0.0f, -0.65f, 0.0f};
constexpr float kPunchTime = 0.45f;
constexpr float kEffectDelay = 0.55f;      // s, the burst
constexpr float kLockDelay = 0.65f;        // s, the lock springs
const glm::vec3 kLockOpen{-25.0f, 0.0f, 0.0f};
constexpr float kLockTime = 0.35f;
constexpr float kVanishDelay = 0.9f;       // s, the chest spins away
constexpr float kVanishTime = 1.0f;
constexpr float kVanishSpinTime = 1.6f;
constexpr float kRevealDelay = 1.4f;       // s, the content fades in
constexpr float kRevealTime = 0.35f;
constexpr float kHideDelay = 0.55f;        // s before a chest leaves with the room
constexpr float kHideTime = 0.25f;
const glm::vec2 kIconSize{75.0f, 75.0f};   // a pile of rubies under its count
const glm::vec2 kPrizeIconSize{125.0f, 125.0f};   // a skin, alone
const glm::vec2 kPrizeIconPosition{0.0f, -8.0f};

void SetIcon(UIImage* icon, glm::vec2 position, glm::vec2 size) {
    if (!icon) return;
    if (RectTransform* rect = icon->GetComponent<RectTransform>()) {
        rect->anchoredPosition = position;
        rect->sizeDelta = size;
    }
}

} // namespace

void UIChest::Awake() {
    Handle<UIChest> self(this);
    if (button) button->onClick += [self] {
        if (self) self->OpenChest();
    };
}

void UIChest::ShowChest(float delay) {
    transform()->SetLocalScale(glm::vec3(0.0f));
    DOScale(transform(), 1.0f, kPopTime).SetEase(Ease::OutBack).SetDelay(delay).SetUpdate(true);
    if (!chest) return;
    Handle<Transform> model = chest;
    // The spin starts after half the delay: with a delay of 0.4 s it begins at 0.2 s and the pop
    // at 0.4 s. The wobble waits for the spin to complete.
    Spin(kShowSpinTime).SetDelay(delay * 0.5f).OnComplete([model] {
        if (model)
            DOShakeScale(model.get(), kWobbleTime, kWobbleStrength, kWobbleVibrato)
                .SetLoops(-1, LoopType::Restart)
                .SetUpdate(true);
    });
}

void UIChest::ResetChest() {
    if (chest) {
        // The endless wobble would overwrite the scale set on the next line, so it is stopped
        // first.
        Tweens::Kill(chest.get());
        chest->SetLocalScale(glm::vec3(modelScale));
    }
    if (itemUI) itemUI->alpha = 0.0f;
    if (chestLock) chestLock->SetLocalEulerAngles(glm::vec3(0.0f));
    isDone = false;
    if (button) button->interactable = true;
    // Undoes the skin layout of FillTreasure, which never switches back itself: the count's label
    // returns and the icon regains its small size.
    if (goldText && goldText->transform()->parent()) goldText->transform()->parent()->gameObject()->SetActive(true);
    SetIcon(goldIcon.get(), glm::vec2(0.0f), kIconSize);
}

void UIChest::FillTreasure(const Asset<Sprite>& itemIcon, float count) {
    if (goldIcon) goldIcon->sprite = itemIcon;
    // Rounds to the nearest whole number, so 49.6 is shown as 50.
    if (goldText) goldText->text = std::to_string(std::lround(count));
    if (count != 0.0f) return;
    if (goldText && goldText->transform()->parent()) goldText->transform()->parent()->gameObject()->SetActive(false);
    SetIcon(goldIcon.get(), kPrizeIconPosition, kPrizeIconSize);
}


void UIChest::OpenChest() {
    UIChestRoom* room = chestRoom.get();
    if (isDone || !room || room->collectedKeys <= 0 || !room->ready) return;
    Taptic::Medium();
    isDone = true;
    if (button) button->interactable = false;
    if (chest) {
        Transform* model = chest.get();
        Tweens::Kill(model);
        // A wobble stopped midway leaves the scale slightly off, so it returns to 2 before the
        // squash and the shrinking start from it.
        model->SetLocalScale(glm::vec3(modelScale));
        DOShakePosition(model, kShakeTime, kShakeStrength, kShakeVibrato).SetEase(Ease::InOutSine).SetUpdate(true);
        DOPunchScale(model, kPunch, kPunchTime).SetDelay(kPunchDelay).SetUpdate(true);
        // The model shrinks from 0.9 s to 1.9 s, and its spin runs on until 2.5 s, when it can no
        // longer be seen. The content starts to fade in at 1.4 s, halfway through the shrinking.
        DOScale(model, 0.0f, kVanishTime).SetDelay(kVanishDelay).SetUpdate(true);
        Spin(kVanishSpinTime).SetDelay(kVanishDelay);
    }
    if (openEffect) {
        Handle<UIChest> self(this);
        Tweens::DelayedCall(kEffectDelay, [self] {
            if (!self || !self->openEffect) return;
            const RectTransform* rect = self->GetComponent<RectTransform>();
            // The room places the burst over this chest; without a room or a rect it plays where
            // it already is.
            if (self->chestRoom && rect) self->chestRoom->PlayEffectAt(*self->openEffect, *rect);
            else self->openEffect->Play();
        }).SetLink(*this);
    }
    if (chestLock) DOLocalRotate(chestLock.get(), kLockOpen, kLockTime).SetDelay(kLockDelay).SetEase(Ease::OutBack).SetUpdate(true);
    if (itemUI) UIScreen::FadeGroup(itemUI.get(), 1.0f, kRevealTime).SetDelay(kRevealDelay);
    // Called at once, not after the animation, so the room has 1.4 s to act before the content
    // starts to appear.
    room->GiveTreasure(this);
}

void UIChest::HideChest() {
    // Runs from 0.55 s to 0.8 s on the component's own transform, so it also works for an opened
    // chest whose model is already at scale 0.
    DOScale(transform(), 0.0f, kHideTime).SetEase(Ease::OutSine).SetDelay(kHideDelay).SetUpdate(true);
    if (chest) Spin(kShowSpinTime);
}

// Two turns of the model about its vertical axis.
Tween UIChest::Spin(float duration) {
    if (!chest) return {};
    // The rotation is relative, so a finished spin leaves the model facing the way it did before.
    Tween spin = DOLocalRotate(chest.get(), glm::vec3(0.0f, 720.0f, 0.0f), duration, RotateMode::FastBeyond360)
                      .SetRelative()
                      .SetUpdate(true);
    // A curve without keys has no shape to follow, so a standard ease is used instead.
    if (spinCurve.length() > 0) spin.SetEase(spinCurve);
    else spin.SetEase(Ease::InOutQuad);
    return spin;
}

void UIChest::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("openEffect", openEffect);
    v.Field("chest", chest);
    v.Field("chestLock", chestLock);
    v.Field("spinCurve", spinCurve);
    v.Field("hightlight", hightlight);
    v.Field("itemUI", itemUI);
    v.Field("goldIcon", goldIcon);
    v.Field("goldText", goldText);
    v.Field("button", button);
}
