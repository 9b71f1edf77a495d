/*
 * Runs a fan for one timed cycle and blows away the enemies it catches. ActivateTrap starts the
 * effects and tweens, and Run waits out the duration, stops them and ends the cycle. TriggerEffect
 * throws a target through Blow, and HurtLater deals the damage after a delay.
 */
#include "game/objects/FanTrap.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "game/enemies/Condition.h"
#include "game/enemies/Enemy.h"
#include "game/objects/TrapActivator.h"
#include "game/services/AudioHandler.h"

STEELWIND_COMPONENT(FanTrap);

using namespace engine;

void FanTrap::ActivateTrap() {
    isReady = false;
    AudioHandler::PlayClip("fan_start");
    if (trapActivator) trapActivator->StartSlowmotion(0.1f, 1.0f, true, 0.0f);
    if (FX) FX->Play();
    if (propeller) {
        const glm::vec3 a = propeller->localEulerAngles();
        // Incremental loops carry on from the angle where the last one ended, so the propeller
        // keeps turning without snapping back.
        DOLocalRotate(propeller.get(), {a.x, a.y, 360.0f}, timeRotate360, RotateMode::FastBeyond360)
            .SetEase(Ease::Linear)
            .SetLoops(-1, LoopType::Incremental);
    }
    if (triggerTrap) {
        triggerTrap->gameObject()->SetActive(true);
        DOLocalMoveX(triggerTrap.get(), 0.0f, timeTriggerCollMove);
    }
    if (bodyPropeller) {
        const glm::vec3 a = bodyPropeller->localEulerAngles();
        // The yoyo swings the body between its starting yaw and that yaw less the offset: from 90
        // with an offset of 30 it goes to 60 and back.
        DOLocalRotate(bodyPropeller.get(), {a.x, a.y - angleRotateOffset, a.z}, angleRotateSpeed)
            .SetEase(Ease::Linear)
            .SetLoops(-1, LoopType::Yoyo);
    }
    StartCoroutine(Run());
}

Routine FanTrap::Run() {
    co_await WaitForSeconds(duration);
    if (FX) FX->Stop();
    // The propeller and body tweens loop without end, so they run until they are killed here.
    Tweens::Kill(propeller.get());
    Tweens::Kill(bodyPropeller.get());
    if (triggerTrap) {
        Tweens::Kill(triggerTrap.get());
        triggerTrap->gameObject()->SetActive(false);
    }
    EndCycle();
}

void FanTrap::TriggerEffect(GameObject* target) {
    if (!directionForce) return;
    // The upward part is in world space, whatever way the fan points: forward (0, 0, 1) with
    // forces 10 and 3 gives (0, 3, 10).
    if (Enemy* victim = Blow(target, directionForce->forward() * forceToTarget + glm::vec3(0.0f, forceUp, 0.0f))) {
        Caught(*victim);
        StartCoroutine(HurtLater(victim));
    }
}

Enemy* FanTrap::Blow(GameObject* target, const glm::vec3& blow) {
    Enemy* victim = Victim(target);
    // isStartFly marks an enemy already thrown; without this test a second trigger would push it
    // again and schedule the damage twice.
    if (!victim || !victim->condition || victim->condition->isStartFly) return nullptr;
    victim->condition->isStartFly = true;
    victim->TakeDamage(0.0f, false);
    Push(*victim, blow);
    return victim;
}

// The handle is checked after the wait, since the enemy may have been destroyed in the meantime.
Routine FanTrap::HurtLater(Handle<Enemy> victim) {
    co_await WaitForSeconds(delayDeadEnemy);
    Log::Debug("isFly");
    if (victim) victim->TakeDamage(8.0f, false);
}

void FanTrap::Fields(FieldVisitor& v) {
    Trap::Fields(v);
    v.Field("bodyPropeller", bodyPropeller);
    v.Field("propeller", propeller);
    v.Field("triggerTrap", triggerTrap);
    v.Field("directionForce", directionForce);
    v.Field("FX", FX);
    // The times start at 0.01 so that a wait or tween is given a length above zero.
    v.Field("duration", duration, 0.01f, 60.0f);
    v.Field("timeRotate360", timeRotate360, 0.01f, 60.0f);
    v.Field("angleRotateOffset", angleRotateOffset, 0.0f, 180.0f);
    v.Field("angleRotateSpeed", angleRotateSpeed, 0.01f, 60.0f);
    v.Field("forceToTarget", forceToTarget, 0.0f, 1000.0f);
    v.Field("forceUp", forceUp, -1000.0f, 1000.0f);
    v.Field("delayDeadEnemy", delayDeadEnemy, 0.0f, 30.0f);
    v.Field("timeTriggerCollMove", timeTriggerCollMove, 0.01f, 60.0f);
}
