/*
 * Starts the coin flight when both of its ends exist and, on a separate timer, the count of the
 * coin label.
 */
#include "game/ui/UIFlyCoin.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/UIEffects.h"
#include "game/ui/UIManager.h"

using namespace engine;

STEELWIND_COMPONENT(UIFlyCoin);

void UIFlyCoin::FlyCoins(int coins) {
    UIManager* ui = UIManager::instance.get();
    if (UIEffects::instance && image && ui && ui->coinsIcon) {
        UIEffects::instance->FlyCoins(image->GetComponent<RectTransform>(), ui->coinsIcon->GetComponent<RectTransform>(),
                                      coins, flyTime, image->sprite, midPoint);
    }
    // Kept outside the check above, so the label is updated even when nothing can fly. At 0.85 s
    // the count begins before the first coin reaches the counter.
    Tweens::DelayedCall(countAt, [] {
        if (UIManager::instance) UIManager::instance->UpdateMoneyText(true, false, -1, 1.0f);
    }).SetLink(*this);
}

void UIFlyCoin::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("image", image);
}
