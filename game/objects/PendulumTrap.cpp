/*
 * Keeps a one-use trap inactive until it is fired, then hands its ball to physics and lets
 * contacts do the damage. ActivateTrap starts the motion; TriggerEffect takes a reported contact,
 * strikes the enemy behind it and starts a delayed sweep for others near the ball. Both routes
 * hurt through Strike. Nothing here calls EndCycle, so isReady stays false after firing.
 */
#include "game/objects/PendulumTrap.h"

#include <glm/geometric.hpp>
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/tween/TransformTweens.h"
#include "game/enemies/Enemy.h"
#include "game/objects/TrapActivator.h"
#include "game/services/AudioHandler.h"

STEELWIND_COMPONENT(PendulumTrap);

using namespace engine;

void PendulumTrap::Awake() {
    if (hideStart) gameObject()->SetActive(false);
}

void PendulumTrap::GetSettings() { onlyOneUse = true; }

void PendulumTrap::ActivateTrap() {
    isReady = false;
    if (hideStart) gameObject()->SetActive(true);
    if (ball) ball->isKinematic = false;
    if (mainBlock) {
        // Only x turns to 90 degrees; y and z keep the block's present angles.
        const glm::vec3 angles = mainBlock->localEulerAngles();
        DOLocalRotate(mainBlock.get(), {90.0f, angles.y, angles.z}, tipTime);
    }
}

void PendulumTrap::TriggerEffect(GameObject* target) {
    Enemy* victim = Victim(target);
    // A contact without an enemy still starts the sweep; a dead enemy stops here.
    if (victim && victim->dead) return;
    if (victim) {
        if (trapActivator) trapActivator->StartShake(0.15f, 0.3f, 10, 0.05f);
        AudioHandler::PlayClip("hit_ball");
        Strike(*victim);
    }
    StartCoroutine(SweepAroundBall());
}

void PendulumTrap::Strike(Enemy& victim) {
    Caught(victim);
    victim.TakeDamage(8.0f, false);
    if (directionForce) Push(victim, directionForce->forward() * forceToTarget);
}

// The ball also fells those standing close to where it struck, until it meets one already dead.
Routine PendulumTrap::SweepAroundBall() {
    co_await WaitForSecondsRealtime(sweepDelay);
    if (!ball) co_return;
    static const int heads = LayerMask::GetMask({"EnemyHead"});
    // Read after the wait, so the sweep centres on where the ball has swung to by then.
    const glm::vec3 at = ball->transform()->position();
    for (Collider* head : Physics::OverlapSphere(at, sweepQuery, heads)) {
        Enemy* enemy = head->GetComponentInParent<Enemy>(true);
        // Reach is measured to the head's own position: 1.9 m is struck, 2.0 m is spared. As this
        // test comes first, a dead enemy out of reach does not end the sweep.
        if (!enemy || glm::distance(head->transform()->position(), at) >= sweepReach) continue;
        if (enemy->dead) co_return;
        Strike(*enemy);
    }
}

void PendulumTrap::Fields(FieldVisitor& v) {
    Trap::Fields(v);
    v.Field("ball", ball);
    v.Field("mainBlock", mainBlock);
    v.Field("directionForce", directionForce);
    v.Field("forceToTarget", forceToTarget, 0.0f, 1000.0f);
    v.Field("hideStart", hideStart);
}
