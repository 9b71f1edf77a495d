/*
 * Keeps the blades turning and, when fired, speeds them up and sends a trigger volume upwards that
 * throws the enemies it meets. Spin serves both speeds: Start and the end of Run ask for the slow
 * one, ActivateTrap for the fast one. The stream's rise and Run go on side by side, each with its
 * own length. An enemy thrown gets a delayed routine for its flying state, and on the Moon a
 * second one for damage.
 */
#include "game/objects/FloorFanTrap.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "game/enemies/Condition.h"
#include "game/enemies/Enemy.h"
#include "game/level/Level.h"
#include "game/objects/FanTrap.h"
#include "game/objects/TrapActivator.h"
#include "game/services/AudioHandler.h"

STEELWIND_COMPONENT(FloorFanTrap);

using namespace engine;

void FloorFanTrap::Start() {
    Trap::Start();
    // With the default of 0.5 s a turn, idling blades take 1.5 × 0.5 = 0.75 s.
    Spin(idleSlowdown * timeRotate360);
}

void FloorFanTrap::ActivateTrap() {
    isReady = false;
    Spin(timeRotate360);
    AudioHandler::PlayClip("fan_start");
    if (trapActivator) trapActivator->StartSlowmotion(0.1f, 2.5f, true, 0.2f);
    if (FX) FX->Play();
    if (triggerTrap) {
        triggerTrap->gameObject()->SetActive(true);
        const Handle<Transform> stream = triggerTrap;
        DOLocalMoveY(stream.get(), streamTop, timeTriggerCollMove).OnComplete([stream] {
            if (!stream) return;
            // The end of the rise, not Run, switches the trigger off. Only y returns to 0, so the
            // next firing starts from the same place.
            stream->gameObject()->SetActive(false);
            glm::vec3 at = stream->localPosition();
            at.y = 0.0f;
            stream->SetLocalPosition(at);
        });
    }
    StartCoroutine(Run());
}

Routine FloorFanTrap::Run() {
    co_await WaitForSecondsRealtime(duration);
    Spin(idleSlowdown * timeRotate360);
    EndCycle();
}

// Stops the blades' tweens and turns them for good, one turn each `turnTime` of real time.
void FloorFanTrap::Spin(float turnTime) {
    if (!propeller) return;
    // Both speeds loop without end, so the old tween must go first, or two would write the same
    // rotation.
    Tweens::Kill(propeller.get());
    const glm::vec3 a = propeller->localEulerAngles();
    DOLocalRotate(propeller.get(), {a.x, 360.0f, a.z}, turnTime, RotateMode::FastBeyond360)
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Incremental)
        .SetUpdate(true);
}

void FloorFanTrap::TriggerEffect(GameObject* target) {
    if (!directionForce) return;
    // The random part acts along world y, however the fan is tilted. An upright fan with the
    // defaults gives (0, 80, 0).
    const glm::vec3 blow = directionForce->up() * forceToTarget + glm::vec3(0.0f, Random::Range(forceUpMin, forceUpMax), 0.0f);
    Enemy* victim = FanTrap::Blow(target, blow);
    if (!victim) return;
    Caught(*victim);
    StartCoroutine(Fly(victim));
    if (Level::instance && Level::instance->locationType == LocationType::Moon) StartCoroutine(MoonDamage(victim));
}

// Once airborne for a moment, the enemy dies where it lands.
Routine FloorFanTrap::Fly(Handle<Enemy> victim) {
    co_await WaitForSecondsRealtime(delayIsFly);
    if (victim && victim->condition) victim->condition->isFly = true;
}

Routine FloorFanTrap::MoonDamage(Handle<Enemy> victim) {
    co_await WaitForSecondsRealtime(delayKillSpaceMode);
    if (victim) victim->TakeDamage(moonDamage, false);
}

void FloorFanTrap::Fields(FieldVisitor& v) {
    Trap::Fields(v);
    v.Field("propeller", propeller);
    v.Field("triggerTrap", triggerTrap);
    v.Field("directionForce", directionForce);
    v.Field("FX", FX);
    v.Field("duration", duration, 0.01f, 60.0f);
    v.Field("timeRotate360", timeRotate360, 0.01f, 60.0f);
    v.Field("forceToTarget", forceToTarget, 0.0f, 1000.0f);
    v.Field("timeTriggerCollMove", timeTriggerCollMove, 0.01f, 60.0f);
    v.Field("forceUpMin", forceUpMin, -1000.0f, 1000.0f);
    v.Field("forceUpMax", forceUpMax, -1000.0f, 1000.0f);
    v.Field("delayIsFly", delayIsFly, 0.0f, 30.0f);
    v.Field("delayKillSpaceMode", delayKillSpaceMode, 0.0f, 30.0f);
    v.Field("delayStartSlowmotion", delayStartSlowmotion, 0.0f, 30.0f);
}
