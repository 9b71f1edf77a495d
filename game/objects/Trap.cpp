/*
 * Gives the traps their common steps: finding the enemy behind a contact, logging it once, pushing
 * it and closing a cycle. Start calls GetSettings, where a derived trap prepares itself.
 */
#include "game/objects/Trap.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/enemies/Enemy.h"
#include "game/objects/TrapActivator.h"

using namespace engine;

void Trap::Start() { GetSettings(); }

Enemy* Trap::Victim(GameObject* target) { return target ? target->GetComponentInParent<Enemy>(true) : nullptr; }

void Trap::Caught(Enemy& victim) {
    // The list is not cleared between cycles, so an enemy is logged once per trap, not once per
    // cycle.
    for (const auto& enemy : caught_)
        if (enemy.get() == &victim) return;
    caught_.emplace_back(&victim);
    Log::Info("trap '{}' caught '{}'", gameObject()->name, victim.gameObject()->name);
}

void Trap::Push(Enemy& enemy, const glm::vec3& impulse) {
    if (enemy.pelvis) enemy.pelvis->AddForce(impulse, ForceMode::Impulse);
}

void Trap::EndCycle(bool stayUsed) {
    // Must come before the button's check, which reads isReady.
    if (!stayUsed) isReady = true;
    if (trapActivator) trapActivator->CheckReadyTraps();
}

void Trap::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("delayStart", delayStart, 0.0f, 60.0f);
    v.Field("onlyOneUse", onlyOneUse);
    v.Field("isReady", isReady);
}
