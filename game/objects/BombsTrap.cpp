/*
 * Sets off a row of bombs from whichever one is struck. TriggerEffect finds that bomb's index,
 * explodes it at once and starts two coroutines that walk outwards from it in opposite directions.
 */
#include "game/objects/BombsTrap.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

STEELWIND_COMPONENT(BombsTrap);

using namespace engine;

void BombsTrap::TriggerEffect(GameObject* bomb) {
    if (isDetected_ || !bomb) return;
    const ExplosionItem* hit = bomb->GetComponent<ExplosionItem>();
    int index = -1;
    for (size_t i = 0; i < bombs.size(); ++i)
        if (bombs[i].get() == hit) index = static_cast<int>(i);
    if (index < 0) return;
    isDetected_ = true;
    Log::Info("bomb row '{}' set off from bomb {}", gameObject()->name, index);
    Explode(index);
    // With five bombs and a hit on index 2, one walk takes 3 then 4, the other 1 then 0. A walk
    // that starts past an end stops at once.
    StartCoroutine(Chain(index + 1, 1));
    StartCoroutine(Chain(index - 1, -1));
}

Routine BombsTrap::Chain(int from, int step) {
    for (int i = from; i >= 0 && i < static_cast<int>(bombs.size()); i += step) {
        // Each blast changes the time scale, so a wait in game time would stretch.
        co_await WaitForSecondsRealtime(delayExplosion);
        Explode(i);
    }
}

void BombsTrap::Explode(int index) {
    ExplosionItem* bomb = bombs[index].get();
    // A bomb that is already gone is skipped, but Chain has still spent its delay on it.
    if (!bomb || bomb->gameObject()->IsDestroying()) return;
    bomb->SetEnabled(true);
    bomb->OnExplosionItem(bomb->transform()->position());
}

void BombsTrap::Fields(FieldVisitor& v) {
    Trap::Fields(v);
    v.Field("delayExplosion", delayExplosion, 0.0f, 10.0f);
    v.Field("bombs", bombs);
}
