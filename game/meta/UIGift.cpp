/*
 * Runs a gift screen from offer to reveal. EnableGift stores the skin and starts InitializeGift,
 * which resets the screen, pops the present in and wakes the decline after a wait. WatchAD passes
 * the video's result to OpenGift: failure closes the screen, success leads to Reveal, which shows
 * the skin, calls GiveSkinLogic and schedules Close. SetSkinSettings and GiveSkinLogic are the
 * virtual steps where a subclass changes this flow. closing_ marks a screen on its way out, so
 * late calls do not act on it twice.
 */
#include "game/meta/UIGift.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/core/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "game/meta/ISkin.h"
#include "game/meta/UIShop.h"
#include "game/services/ADManager.h"
#include "game/services/AudioHandler.h"
#include "game/services/Taptic.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIPerfectButton.h"

using namespace engine;

STEELWIND_COMPONENT(UIGift);

namespace {

const Color kClearWhite(1.0f, 1.0f, 1.0f, 0.0f);

void SetShown(Component* c, bool shown) {
    if (c) c->gameObject()->SetActive(shown);
}

// Shrinks an object away unless it already is.
void ShrinkAway(Transform* t, float duration) {
    if (t && t->localScale() != glm::vec3(0.0f)) DOScale(t, 0.0f, duration).SetUpdate(true);
}

} // namespace

void UIGift::Awake() {
    Handle<UIGift> self(this);
    if (adButton && adButton->button) adButton->button->onClick += [self] {
        if (self) self->WatchAD();
    };
    if (Button* decline = declineButton()) decline->onClick += [self] {
        if (self) self->Close();
    };
}

// ---- the offer ----

void UIGift::EnableGift(std::shared_ptr<ISkin> treasure) {
    // An offer that cannot be made still fires onGiftClose, so listeners hear the end of a screen
    // that never opened.
    if (!IsAvailable()) {
        onGiftClose();
        gameObject()->SetActive(false);
        return;
    }
    gameObject()->SetActive(true);
    bestTreasure = std::move(treasure);
    if (manager() && manager()->moneyText) FadeGroup(manager()->moneyText.get(), 0.0f, fadeInTime);
    InitializeGift(GetScreenName());
}

void UIGift::Reset() {
    closing_ = false;
    if (buttonCanvas) {
        buttonCanvas->gameObject()->SetActive(true);
        buttonCanvas->interactable = true;
        buttonCanvas->alpha = 1.0f;
    }
    if (rubiesCountGroup) rubiesCountGroup->alpha = 1.0f;
    // The card waits at zero scale and alpha until Reveal pops it in.
    if (treasureCanvas) {
        treasureCanvas->alpha = 0.0f;
        treasureCanvas->transform()->SetLocalScale(glm::vec3(0.0f));
    }
    if (Button* decline = declineButton()) decline->interactable = false;
    if (noThanks) noThanks->color = kClearWhite;
    SetShown(itemFX.get(), true);
    if (gift) {
        gift->SetActive(true);
        gift->transform()->SetLocalScale(glm::vec3(1.0f));
    }
}

void UIGift::InitializeGift(const std::string& headerText) {
    // Reset sets the present to full scale, so it must come before the pop below, which starts
    // from zero.
    Reset();
    if (group) {
        group->interactable = true;
        group->alpha = 0.0f;
        FadeGroup(group.get(), 1.0f, fadeInTime);
    }
    // An empty text keeps the header as it is.
    if (header && !headerText.empty()) header->text = headerText;
    if (gift) {
        Transform* present = gift->transform();
        present->SetLocalScale(glm::vec3(0.0f));
        DOScale(present, giftScale, giftPopTime).SetUpdate(true);
        // One full turn, added again on each loop without end. Linear easing keeps the speed even
        // where the loops join. It stops only when killed, which OpenGift and Close take care of.
        DOLocalRotate(present, glm::vec3(0.0f, 360.0f, 0.0f), giftTurnTime, RotateMode::FastBeyond360)
            .SetRelative()
            .SetEase(Ease::Linear)
            .SetLoops(-1, LoopType::Incremental)
            .SetUpdate(true);
        AudioHandler::PlayRapid("giftJump", giftJumpDelay);
    }
    if (itemFX) itemFX->Play();
    if (adButton) adButton->PlayAnimation(true);
    if (treasureTextCanvas) treasureTextCanvas->alpha = 0.0f;
    Handle<UIGift> self(this);
    Tweens::DelayedCall(declineDelay, [self] {
        // The screen may have started closing during the wait; without this test the decline would
        // fade in on a vanishing screen.
        if (!self || self->closing_) return;
        if (Button* decline = self->declineButton()) decline->interactable = true;
        if (self->noThanks) FadeText(self->noThanks.get(), declineAlpha, declineFadeTime);
    }).SetLink(*this);
    // Runs last so that a subclass's changes are not undone by the setup above.
    SetSkinSettings();
}

void UIGift::WatchAD() {
    // One video per offer: a second tap while it loads asks for nothing.
    if (buttonCanvas) buttonCanvas->interactable = false;
    Handle<UIGift> self(this);
    ADManager::ShowRewardedAd(
        [self](bool success) {
            if (self) self->OpenGift(success);
        },
        "gift");
}

void UIGift::OpenGift(bool success) {
    // There is no second try here: a video that fails ends the offer and no skin is given.
    if (!success) {
        Close();
        return;
    }
    if (gift) {
        // Ends the endless turn, so that the present does not keep spinning while its "open"
        // animation plays.
        Tweens::Kill(gift->transform());
        if (giftAnimator) giftAnimator->SetTrigger("open");
        AudioHandler::PlayClip("giftOpen");
        AudioHandler::StopRapidPlay();
    }
    if (buttonCanvas) {
        buttonCanvas->interactable = false;
        FadeGroup(buttonCanvas.get(), 0.0f, buttonsFadeTime);
    }
    Handle<UIGift> self(this);
    Tweens::DelayedCall(showDelay, [self] {
        if (self) self->Reveal();
    }).SetLink(*this);
}

// True means a preview was made by this call. False also covers one that already stands, as when a
// subclass built it in SetSkinSettings, so it does not prove that there is none.
bool UIGift::InstantiatePreview() {
    if (!treasurePreview || !bestTreasure || temporalTreasurePreview) return false;
    const Asset<Template>& prefab = bestTreasure->GetPreview();
    if (!prefab.ptr || !prefab->root()) return false;
    GameObject* preview = bestTreasure->InstantiatePreview();
    if (!preview) return false;
    UIShop::PlaceInPreviewHolder(preview, treasurePreviewHolder.get());
    // Set after placing, so the pop starts from zero whatever scale placing left.
    preview->transform()->SetLocalScale(glm::vec3(0.0f));
    DOScale(preview->transform(), previewScale, previewPopTime).SetUpdate(true);
    UIShop::AnimatePreviewHolder(treasurePreviewHolder.get());
    // Kept so that Close can shrink and destroy it, and so that a second call does not build
    // another.
    temporalTreasurePreview = preview;
    return true;
}

void UIGift::GiveSkinLogic() {
    StopItemFX();
    UIShop* shop = manager() ? manager()->shop.get() : nullptr;
    if (shop && bestTreasure) shop->BuyInstant(bestTreasure->GetName(), true, "level passed");
}

void UIGift::Close() {
    // The decline, a failed video and the timer in Reveal can all end up here. The guard lets
    // onGiftClose fire once per opened screen.
    if (closing_) return;
    closing_ = true;
    onGiftClose();
    if (gift) {
        AudioHandler::StopRapidPlay();
        ShrinkAway(gift->transform(), shrinkTime);
    }
    StopItemFX();
    if (temporalTreasurePreview) ShrinkAway(temporalTreasurePreview->transform(), shrinkTime);
    if (buttonCanvas) buttonCanvas->interactable = false;
    if (treasureCanvas) FadeGroup(treasureCanvas.get(), 0.0f, cardFadeOutTime);
    Handle<UIGift> self(this);
    // The cleanup waits for the fade, so nothing vanishes while still visible. Tweens on the
    // preview are killed before it is destroyed, since they would otherwise go on with a dead
    // transform. Without a group to fade it runs at once.
    auto closed = [self] {
        if (!self) return;
        if (self->gift) Tweens::Kill(self->gift->transform());
        if (GameObject* preview = self->temporalTreasurePreview.get()) {
            Tweens::Kill(preview->transform());
            Destroy(preview);
        }
        self->gameObject()->SetActive(false);
        // Both icons are switched back on for the next offer, because a subclass may have hidden
        // one.
        SetShown(self->treasureIcon.get(), true);
        SetShown(self->RubiesIcon.get(), true);
        if (self->rays) Tweens::Kill(self->rays->transform());
        if (self->adButton) self->adButton->StopAnimation(true);
    };
    if (group) FadeGroup(group.get(), 0.0f, fadeInTime).OnComplete(closed);
    else closed();
}

// Answers only with the video button, never the decline, and with null while that button takes no
// taps.
Button* UIGift::MainButton() const {
    Button* button = adButton ? adButton->button.get() : nullptr;
    return button && button->IsInteractable() ? button : nullptr;
}

Button* UIGift::declineButton() const { return noThanks ? noThanks->GetComponent<Button>() : nullptr; }

// ---- the reveal ----

void UIGift::Reveal() {
    if (gift) {
        Transform* present = gift->transform();
        // The pieces are the children of the present's first grandchild. Each level is checked,
        // and a present built otherwise just skips the shrinking.
        Transform* pieces = present->childCount() > 0 && present->GetChild(0)->childCount() > 0
                                ? present->GetChild(0)->GetChild(0)
                                : nullptr;
        for (size_t i = 0; pieces && i < pieces->childCount(); ++i)
            DOScale(pieces->GetChild(i), 0.0f, piecesTime).SetDelay(piecesDelay).SetUpdate(true);
        Handle<GameObject> hidden = gift;
        Tweens::DelayedCall(giftHideDelay, [hidden] {
            if (hidden) hidden->SetActive(false);
        }).SetLink(*this);
    }
    // The card is the fallback for when no new preview was made.
    if (!InstantiatePreview() && treasureCanvas) {
        DOScale(treasureCanvas->transform(), cardScale, cardPopTime).SetEase(Ease::OutBack).SetUpdate(true);
        FadeGroup(treasureCanvas.get(), 1.0f, cardPopTime);
    }
    if (treasureTextCanvas) {
        if (treasureNameText && bestTreasure) treasureNameText->text = bestTreasure->GetName();
        FadeGroup(treasureTextCanvas.get(), 1.0f, nameFadeTime);
    }
    if (openGiftFX) openGiftFX->Play();
    Taptic::Light();
    // Comes after the preview, because a subclass's version may animate it.
    GiveSkinLogic();
    Handle<UIGift> self(this);
    // If the player has closed the screen before this runs, closing_ turns the call into nothing.
    Tweens::DelayedCall(closeDelay, [self] {
        if (self) self->Close();
    }).SetLink(*this);
}

// A granted gift can come through here twice, from GiveSkinLogic and again from Close.
void UIGift::StopItemFX() {
    if (!itemFX) return;
    itemFX->Stop();
    SetShown(itemFX.get(), false);
}

void UIGift::Fields(FieldVisitor& v) {
    // Base fields come first. The stored skin, the live preview and closing_ belong to a single
    // offer and are not visited.
    UIScreen::Fields(v);
    v.Field("group", group);
    v.Field("header", header);
    v.Field("buttonCanvas", buttonCanvas);
    v.Field("adButton", adButton);
    v.Field("noThanks", noThanks);
    v.Field("gift", gift);
    v.Field("giftAnimator", giftAnimator);
    v.Field("openGiftFX", openGiftFX);
    v.Field("itemFX", itemFX);
    v.Field("treasureCanvas", treasureCanvas);
    v.Field("treasureIcon", treasureIcon);
    v.Field("RubiesIcon", RubiesIcon);
    v.Field("rubiesCountGroup", rubiesCountGroup);
    v.Field("rubiesText", rubiesText);
    v.Field("rays", rays);
    v.Field("treasureNameText", treasureNameText);
    v.Field("treasureTextCanvas", treasureTextCanvas);
    v.Field("treasurePreview", treasurePreview);
    v.Field("treasurePreviewHolder", treasurePreviewHolder);
    v.Field("moneysCount", moneysCount, 0, 1000000);
    v.Field("showDelay", showDelay, 0.0f, 10.0f);
}
