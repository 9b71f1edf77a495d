/*
 * Runs one burn of flame at a time and damages the enemies its trigger meets. ActivateTrap starts
 * the flames, the trigger's sweep and Burn side by side; Burn ends the cycle after `duration`,
 * whether or not the sweep is over. Contacts come in separately through TriggerEffect.
 */
#include "game/objects/FireTrap.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/tween/TransformTweens.h"
#include "game/enemies/Enemy.h"
#include "game/objects/TrapActivator.h"

STEELWIND_COMPONENT(FireTrap);

using namespace engine;

void FireTrap::ActivateTrap() {
    isReady = false;
    if (trapActivator) trapActivator->PlayTrapClip("fire_start");
    for (const auto& flame : FX)
        if (flame) flame->Play();
    if (trapTrigger) {
        trapTrigger->gameObject()->SetActive(true);
        // The tween finishes long after this call returns, so it keeps its own handle and checks
        // it before parking the trigger.
        const Handle<Transform> sweep = trapTrigger;
        DOLocalMoveY(sweep.get(), 0.0f, timeMoveTrigger).OnComplete([sweep] {
            if (sweep) sweep->SetLocalPosition({0.0f, parkedDepth, 0.0f});
        });
    }
    StartCoroutine(Burn());
}

Routine FireTrap::Burn() {
    co_await WaitForSecondsRealtime(duration);
    if (trapTrigger) trapTrigger->gameObject()->SetActive(false);
    isReady = true;
    if (trapActivator) trapActivator->FadeSoundOut(0.4f, 0.2f);
    for (const auto& flame : FX)
        if (flame) flame->Stop();
    EndCycle();
}

void FireTrap::TriggerEffect(GameObject* target) {
    Enemy* victim = Victim(target);
    if (!victim) return;
    // The flag is not cleared anywhere in this class, so the slow motion comes with the first
    // enemy caught, even one already dead.
    if (!isActive) {
        if (trapActivator) {
            trapActivator->UsePitch(0.6f, 0.7f);
            trapActivator->StartSlowmotion(0.1f, 2.0f, true, 0.0f);
        }
        isActive = true;
    }
    if (victim->dead) return;
    Caught(*victim);
    victim->TakeDamage(1.0f, true);
}

void FireTrap::Fields(FieldVisitor& v) {
    Trap::Fields(v);
    v.Field("trapTrigger", trapTrigger);
    v.Field("FX", FX);
    v.Field("timeMoveTrigger", timeMoveTrigger, 0.01f, 60.0f);
    v.Field("duration", duration, 0.01f, 60.0f);
    v.Field("isOnePlay", isOnePlay);
}
