/*
 * ShowReviveScreen either fails the level at once or opens a timed offer. The time-out, the
 * no-thanks button and the result of the video all end in CloseReviveScreen, which does the work
 * of a loss if there is one and then lets EndOffer fade the panel out. CountRevive sets the flag
 * that makes isReviveReady refuse further offers. Callbacks hold a Handle to the screen, so one
 * that arrives after the screen is gone does nothing.
 */
#include "game/ui/UIReviveScreen.h"

#include <string>
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/services/Services.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "game/level/Level.h"
#include "game/services/ADManager.h"
#include "game/session/User.h"
#include "game/ui/UIPerfectButton.h"

using namespace engine;

STEELWIND_COMPONENT(UIReviveScreen);

namespace {

bool Online() { return Services::platform().internetReachability() != NetworkReachability::NotReachable; }

bool BossStage() { return Level::instance && Level::instance->stageType == StageType::BossStage; }

// The scale drops to 0 at once, not when the tween starts, so the element stays hidden during its
// delay: the revive button is unseen for 0.8 s and at full size after 1.1 s.
Tween PopIn(Component* c, float delay) {
    c->transform()->SetLocalScale(glm::vec3(0.0f));
    return DOScale(c->transform(), 1.0f, UIReviveScreen::popTime).SetEase(Ease::OutBack).SetDelay(delay).SetUpdate(true);
}

} // namespace

void UIReviveScreen::Awake() {
    Handle<UIReviveScreen> self(this);
    if (reviveButton && reviveButton->button) reviveButton->button->onClick += [self] {
        if (self) self->Revive_Watch();
    };
    if (noThanksButton) noThanksButton->onClick += [self] {
        if (self) self->CloseReviveScreen(true);
    };
}

// ---- the offer ----

void UIReviveScreen::ShowReviveScreen() {
    // Without an offer the panel is never activated. Fail gets false here, while CloseReviveScreen
    // passes true.
    if (!isReviveReady()) {
        if (User::instance) User::instance->Fail(false);
        RunFailedCallbacks();
        return;
    }
    Reset();
    gameObject()->SetActive(true);
    if (group) {
        group->interactable = true;
        group->alpha = 0.0f;
        // FadeGroup first stops a closing fade still running on the panel, so the two do not pull
        // the alpha in opposite ways.
        FadeGroup(group.get(), 1.0f, openFadeTime);
    }
    // currentStage counts from 0: stage 4 gives "LEVEL 5 FAILED". Without a user the title says
    // level 1, and a boss stage shows no number.
    const int level = User::instance ? User::instance->currentStage + 1 : 1;
    if (header) header->text = BossStage() ? "BOSS LEVEL FAILED" : "LEVEL " + std::to_string(level) + " FAILED";
    if (counterProgressCenter) PopIn(counterProgressCenter.get(), centerPopDelay).SetLink(*this);
    if (reviveButton) {
        if (reviveButton->button) reviveButton->button->interactable = true;
        Handle<UIPerfectButton> button = reviveButton;
        PopIn(reviveButton.get(), buttonPopDelay).SetLink(*this).OnComplete([button] {
            if (button) button->PlayAnimation(true);
        });
    }
    // The ring waits 1 s and empties in 6 s, so it runs out just as the 7 s time-out closes the
    // offer. Changing one of these times means changing the others.
    Fill(counterProgressLine.get());
    Fill(counterProgressCenter.get());
    SetNoThanksInteractable(false);
    if (noThanks) noThanks->color = Color(1.0f, 1.0f, 1.0f, 0.0f);
    Handle<UIReviveScreen> self(this);
    Tweens::DelayedCall(noThanksDelay, [self] {
        if (!self) return;
        self->SetNoThanksInteractable(true);
        if (self->noThanks) FadeText(self->noThanks.get(), noThanksAlpha, noThanksFadeTime);
    }).SetLink(*this);
    closeTween = Tweens::DelayedCall(timeOut, [self] {
                     if (self) self->CloseReviveScreen(true);
                 }).SetLink(*this);
}

bool UIReviveScreen::isReviveReady() const { return !reviveSucceed && Online(); }

void UIReviveScreen::Revive_Watch() {
    // Stops the time-out, which would otherwise lose the level while the video is playing.
    closeTween.Kill();
    if (reviveButton) reviveButton->StopAnimation(true);
    SetNoThanksInteractable(false);
    Handle<UIReviveScreen> self(this);
    ADManager::ShowRewardedAd(
        [self](bool success) {
            if (self) self->Revive_Callback(success);
        },
        "revive_screen");
}

void UIReviveScreen::Revive_Callback(bool success) {
    if (!success) {
        CloseReviveScreen(true);
        return;
    }
    // Counted before the user revives, so isReviveReady already answers no to whatever Revive sets
    // off.
    CountRevive();
    if (User::instance) User::instance->Revive();
    CloseReviveScreen(false);
}

void UIReviveScreen::CountRevive() {
    reviveSucceed = true;
    ++revivesCount;
}

// The loss is settled first, and the callbacks may already have deactivated the screen; hence the
// check of activeSelf after them.
void UIReviveScreen::CloseReviveScreen(bool gameOver) {
    if (gameOver) {
        if (User::instance) User::instance->ChangeTimeScale(1.0f, 0.0f, false, 0.0f);
        if (blackout) blackout->SetEnabled(false);
        if (User::instance) User::instance->Fail(true);
        RunFailedCallbacks();
    }
    if (gameObject()->activeSelf()) EndOffer();
}

// Restores only the scales that PopIn changes; reviveSucceed and revivesCount are left as they
// are.
void UIReviveScreen::Reset() {
    if (counterProgressCenter) counterProgressCenter->transform()->SetLocalScale(glm::vec3(1.0f));
    if (reviveButton) reviveButton->transform()->SetLocalScale(glm::vec3(1.0f));
}

Button* UIReviveScreen::MainButton() const {
    Button* button = reviveButton ? reviveButton->button.get() : nullptr;
    return button && button->interactable ? button : nullptr;
}

// ---- helpers ----

void UIReviveScreen::EndOffer() {
    // After a click on no-thanks the time-out is still pending and would lose the level a second
    // time.
    closeTween.Kill();
    if (reviveButton) reviveButton->StopAnimation(true);
    SetNoThanksInteractable(false);
    // With no panel to fade, the screen is deactivated at once. Neither way raises onScreenClose,
    // which belongs to Hide.
    if (!group) {
        gameObject()->SetActive(false);
        return;
    }
    group->interactable = false;
    Handle<UIReviveScreen> self(this);
    FadeGroup(group.get(), 0.0f, closeFadeTime).OnComplete([self] {
        if (self) self->gameObject()->SetActive(false);
    });
}

// The held callbacks stay: a later death in the level runs them again with its own.
void UIReviveScreen::RunFailedCallbacks() {
    // Runs over a copy, so a callback may add to or clear onReviveFailed without breaking the
    // loop. Empty functions are skipped, as calling one throws.
    const std::vector<std::function<void()>> callbacks = onReviveFailed;
    for (const auto& callback : callbacks)
        if (callback) callback();
}

void UIReviveScreen::SetNoThanksInteractable(bool interactable) {
    if (noThanksButton) noThanksButton->interactable = interactable;
}

// Four seconds after the call the image is half full: 1 s of delay, then 3 of the 6 s. A null
// image gives an empty tween.
Tween UIReviveScreen::Fill(UIImage* image) {
    if (!image) return {};
    image->fillAmount = 1.0f;
    return Tweens::To([image] { return image->fillAmount; }, [image](float f) { image->fillAmount = f; }, 0.0f, ringTime)
        .SetEase(Ease::Linear)
        .SetDelay(ringDelay)
        .SetUpdate(true)
        .SetTarget(image)
        .SetLink(*image);
}

void UIReviveScreen::Fields(FieldVisitor& v) {
    UIScreen::Fields(v);
    v.Field("group", group);
    v.Field("blackout", blackout);
    v.Field("counterProgressLine", counterProgressLine);
    v.Field("counterProgressCenter", counterProgressCenter);
    v.Field("header", header);
    v.Field("noThanks", noThanks);
    v.Field("noThanksButton", noThanksButton);
    v.Field("reviveButton", reviveButton);
}
