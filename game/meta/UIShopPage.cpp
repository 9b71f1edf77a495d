/*
 * Replays the slots' pop-in each time the page is enabled: every slot found is collapsed to zero
 * scale and grown back, with a start delay that builds up along the list.
 */
#include "game/meta/UIShopPage.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "game/meta/UIShopSlot.h"

using namespace engine;

STEELWIND_COMPONENT(UIShopPage);

void UIShopPage::OnEnable() {
    float delay = 0.0f;
    for (const auto& slot : slots) {
        if (!slot) continue;
        Transform* t = slot->transform();
        // A pop still running from an earlier showing would fight the new one over the same scale.
        Tweens::Kill(t);
        t->SetLocalScale(glm::vec3(0.0f));
        DOScale(t, 1.0f, slotPopTime).SetEase(Ease::OutBack).SetDelay(delay).SetUpdate(true).SetLink(*slot);
        // Null slots add no delay, so the third slot present starts at 0.10 s.
        delay += slotPopStagger;
    }
}

void UIShopPage::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("pagePosition", pagePosition);
    v.Field("pageName", pageName);
    v.Field("pageImage", pageImage);
    v.Field("pageColor", pageColor);
    v.Field("slots", slots);
}
