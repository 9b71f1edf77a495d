/*
 * Changes the UIGift flow so that the skin can be seen before the video is watched.
 * SetSkinSettings, the last step of InitializeGift, puts up the preview or the icon;
 * GiveSkinLogic, called from Reveal, grants the skin and animates the preview's holder. Reset
 * restores the holder's scale from the value kept in Awake.
 */
#include "game/meta/UIExposedGift.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "game/meta/ISkin.h"
#include "game/meta/UIShop.h"
#include "game/services/AudioHandler.h"
#include "game/ui/UIManager.h"

using namespace engine;

STEELWIND_COMPONENT(UIExposedGift);

void UIExposedGift::Awake() {
    UIGift::Awake();
    // Read once, before any tween can change it.
    if (treasurePreviewHolder) holderScale_ = treasurePreviewHolder->localScale();
}

void UIExposedGift::Reset() {
    // The base hides the card with zero alpha and scale, so it must run before the lines that show
    // it.
    UIGift::Reset();
    if (treasureIcon) treasureIcon->gameObject()->SetActive(true);
    if (RubiesIcon) RubiesIcon->gameObject()->SetActive(false);
    if (rays) rays->gameObject()->SetActive(false);
    if (treasureCanvas) {
        treasureCanvas->alpha = 1.0f;
        treasureCanvas->transform()->SetLocalScale(glm::vec3(1.0f));
    }
    if (rubiesCountGroup) rubiesCountGroup->alpha = 0.0f;
    if (treasurePreviewHolder) {
        // A tween still running would overwrite the restored scale.
        Tweens::Kill(treasurePreviewHolder.get());
        treasurePreviewHolder->SetLocalScale(holderScale_);
    }
}

void UIExposedGift::SetSkinSettings() {
    AudioHandler::PlayClip("UI_Exposed_gift_open");
    if (treasureNameText && bestTreasure) treasureNameText->text = bestTreasure->GetName();
    if (!treasureIcon) return;
    if (InstantiatePreview()) treasureIcon->gameObject()->SetActive(false);
    else if (bestTreasure) treasureIcon->sprite = bestTreasure->GetIcon();
}

void UIExposedGift::GiveSkinLogic() {
    AudioHandler::PlayClip("UI_exposed_gift_get");
    UIShop* shop = manager() ? manager()->shop.get() : nullptr;
    if (shop && bestTreasure) shop->BuyInstant(bestTreasure->GetName(), true, "levelPassed_ads");
    opened = true;
    if (!temporalTreasurePreview || !treasurePreviewHolder) return;
    Transform* holder = treasurePreviewHolder.get();
    // A holder at scale 1 grows to 1.5 and settles back by 0.8 s, well before the shrink at 2.5 s.
    const glm::vec3 scale = holder->localScale();
    Tweens::Sequence()
        .Append(DOScale(holder, scale + glm::vec3(growBy), growTime).SetEase(Ease::OutSine))
        .Append(DOScale(holder, scale, settleTime).SetEase(Ease::InOutSine))
        .SetUpdate(true)
        .SetLink(*holder);
    Handle<Transform> shrunk(holder);
    Tweens::DelayedCall(hideDelay, [shrunk] {
        if (shrunk) DOScale(shrunk.get(), 0.0f, hideTime).SetUpdate(true);
    }).SetLink(*this);
}

void UIExposedGift::Close() {
    // Taken before the base call, whose onGiftClose listeners run in between.
    const bool wasOpen = opened;
    UIGift::Close();
    if (!wasOpen) return;
    if (itemFX) itemFX->gameObject()->SetActive(false);
    opened = false;
}
