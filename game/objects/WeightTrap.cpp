/*
 * Decides what a falling weight does to an object handed to TriggerEffect. Glass is broken first,
 * then the object is taken as an enemy, an explosive or a floor, in that order and as at most one
 * of them. The floor clears isActive, after which TriggerEffect ignores its targets; nothing here
 * sets it again. FixedUpdate adds the optional extra pull independently of that flag.
 */
#include "game/objects/WeightTrap.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "game/character/Fighter.h"
#include "game/character/Follow.h"
#include "game/enemies/Enemy.h"
#include "game/objects/ExplosionItem.h"
#include "game/objects/Interactable.h"
#include "game/services/AudioHandler.h"
#include "game/session/User.h"
#include "game/weapons/Shell.h"

STEELWIND_COMPONENT(WeightTrap);

using namespace engine;

namespace {

void ShakeCamera() {
    if (Follow* camera = Fighter::GameCamera()) camera->Shake(0.15f, 0.1f, 10, 0.05f);
}

} // namespace

void WeightTrap::GetSettings() { onlyOneUse = true; }

void WeightTrap::FixedUpdate() {
    // Acceleration mode leaves the mass out, so a force of 20 adds 20 m/s² downward to a weight of
    // any mass.
    if (addForce && rg) rg->AddForce({0.0f, -force, 0.0f}, ForceMode::Acceleration);
}

void WeightTrap::TriggerEffect(GameObject* target) {
    if (!isActive || !target) return;
    // BreakGlass reads this box, so it is set before the glass test.
    radiusShakeEnemy = shakeBox;
    // No return follows: a glass object still goes through the tests below and can also count as a
    // floor.
    if (target->CompareTag("Glass")) BreakGlass(*target);
    if (Enemy* victim = Victim(target)) {
        if (ignoreEnemy || victim->dead) return;
        Caught(*victim);
        ShakeCamera();
        victim->TakeDamage(onKill ? 8.0f : static_cast<float>(damage), false);
        AudioHandler::PlayClip("hit_ball");
    } else if (target->GetComponent<ExplosionItem>()) {
        if (auto* item = target->GetComponentInParent<ExplosionItem>(true))
            item->OnExplosionItem(target->transform()->position());
    } else if (target->layer == floorLayer) {
        isActive = false;
    }
}

// The weight crashes through: the enemies around the pane stagger, and time slows for the moment.
void WeightTrap::BreakGlass(GameObject& glass) {
    static const int heads = LayerMask::GetMask({"EnemyHead"});
    Transform* at = glass.transform();
    // The box is centred on the pane and turns with it; half extents of 3.5, 8 and 3.5 span 7 by
    // 16 by 7 m.
    for (Collider* head : Physics::OverlapBox(at->position(), radiusShakeEnemy, at->rotation(), heads))
        if (Enemy* enemy = head->GetComponentInParent<Enemy>(true)) enemy->ShakeRagdoll(0.0f);
    if (auto* pane = glass.GetComponentInParent<Interactable>(true)) pane->BreakObject(true);
    if (User::instance) User::instance->ChangeTimeScale(0.1f, 1.0f, true, 0.0f);
    ShakeCamera();
}

void WeightTrap::TakeHit(Transform*, Shell* shell) {
    if (shell) Destroy(shell->gameObject());
}

void WeightTrap::TakeHitBuster(Transform*, GameObject* shellObj, IShell*) {
    if (shellObj) Destroy(shellObj);
}

void WeightTrap::Fields(FieldVisitor& v) {
    Trap::Fields(v);
    v.Field("rg", rg);
    v.Field("onKill", onKill);
    v.Field("damage", damage, 0, 100);
    v.Field("ignoreEnemy", ignoreEnemy);
    v.Field("addForce", addForce);
    v.Field("force", force, 0.0f, 1000.0f);
}
