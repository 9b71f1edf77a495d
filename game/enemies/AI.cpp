/*
 * Runs one enemy's decisions on each physics step: ground check, walking, deaths by falling, then
 * attack or chase by distance to the player. The enemy component does the work and keeps the
 * state; this code only orders the calls. Frame updates just count time in the air.
 */
#include "game/enemies/AI.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "game/enemies/Condition.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/RagdollMovement.h"
#include "game/session/User.h"

STEELWIND_COMPONENT(AI);

void AI::Awake() {
    host = GetComponent<Enemy>();
    if (host) host->StartRgSettings();
}

void AI::Start() {
    if (!host) return;
    host->StartSpeedSettings();
    if (host->ragdollMovement) host->ragdollMovement->SaveCurrentRotation();
    host->GetGroundPosition();
}

void AI::FixedUpdate() {
    Enemy* enemy = host.get();
    if (!enemy) return;
    // Comes before the early return because it also stores isGround, which Falling and the frame
    // update read.
    const bool grounded = enemy->CheckGround();
    if (!User::instance || !User::instance->gameIsRunning) {
        enemy->Gravity();
        return;
    }
    const float pull = User::instance->settings ? User::instance->settings->speedEnemyMove : 0.0f;
    // A standing enemy in the air gets no pull towards its root body.
    enemy->speedEnemyMove = grounded || enemy->knockDown ? pull : 0.0f;
    if (!enemy->knockDown && !isStatic) enemy->Movement();
    enemy->CheckToDestroy();
    if (!enemy->dead) {
        // The one-shot flag empties the hit points, so the amount of 10 does not matter.
        if (grounded && enemy->condition && enemy->condition->isFly) enemy->TakeDamage(10.0f, true);
        // With the start floor at 5 m, the enemy dies once its pelvis is below 4.1 m.
        if (enemy->PelvisPosition().y < enemy->highMainFloor - kFallBelowFloor && !enemy->failEnemy) enemy->TakeDamage(0.0f, true);
        enemy->Falling();
    }
    const float distance = enemy->DistanceToPlayer();
    if (distance <= kAttackReach) {
        enemy->Attack();
        enemy->StopMove();
        return;
    }
    if (enemy->knockDown || enemy->Cutscene || isStatic) return;
    // Once it has a target, the enemy keeps chasing even when the player gets out of the radius.
    if (distance < distanceFindPlayer || enemy->currentTarget) {
        Player* player = User::instance->player.get();
        enemy->currentTarget = player ? player->gameObject() : nullptr;
        if (enemy->ragdollMovement) enemy->ragdollMovement->SetMovementState(true);
        enemy->LookToTargetRotation(enemy->currentTarget.get());
        enemy->MovementRg();
    }
}

void AI::Update() {
    Enemy* enemy = host.get();
    // The ground ray of the last physics step tells; a frame without a step changes nothing under it.
    if (enemy && !enemy->knockDown && !enemy->isGround) enemy->CountTimeFalling(kFallingDamageTime);
}

void AI::Fields(engine::FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("isStatic", isStatic);
    v.Field("distanceFindPlayer", distanceFindPlayer);
}
