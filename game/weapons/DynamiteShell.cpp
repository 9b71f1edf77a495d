/*
 * Throws a spinning stick that explodes on its first qualifying contact. The base class supplies
 * the flight, the contact rule and the removal timer; LaunchShell adds the sound, spin and trail,
 * and Hit plays the explosion, damages the struck object, then what lies around it, and finally
 * removes the stick.
 */
#include "game/weapons/DynamiteShell.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Objects.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/tween/Tweens.h"
#include "game/enemies/Enemy.h"
#include "game/objects/Interactable.h"
#include "game/services/AudioHandler.h"
#include "game/session/User.h"
#include "game/weapons/Shell.h"
#include "game/weapons/WeaponHandler.h"
#include "game/character/Fighter.h"

using namespace engine;

STEELWIND_COMPONENT(DynamiteShell);

void DynamiteShell::Fields(FieldVisitor& v) {
    BoosterShell::Fields(v);
    v.Field("trail", trail);
    v.Field("HitFX", HitFX);
    v.Field("model", model);
    v.Field("rotateAxis", rotateAxis);
}

void DynamiteShell::FixedUpdate() {
    if (checkWall) CheckCollisionWall();
}

void DynamiteShell::OnDestroy() {
    // The base call stops the auto-destroy timer; the spin runs on the pivot's transform and has
    // to be stopped separately.
    BoosterShell::OnDestroy();
    if (rotateAxis) Tweens::Kill(rotateAxis.get());
}

void DynamiteShell::LaunchShell(glm::vec3 positionToWorld) {
    AudioHandler::PlayClip("dynamite_shoot");
    const WeaponHandler* handler = WeaponHandler::Current();
    // Takes the handler's full speedShell as the impulse, from its spawn point. Without a handler
    // the stick leaves from where it is, with no push.
    Launch(positionToWorld, true, handler ? handler->speedShell : 0.0f);
    RotateKnife();
    if (trail) trail->SetActive(true);
}

void DynamiteShell::Hit(GameObject* target) {
    isCollision = true;
    // Taken once, so that the explosion effect and the blast share one centre even if the damage
    // calls move something.
    const glm::vec3 at = transform()->position();
    if (HitFX && HitFX->root()) Destroy(Instantiate(HitFX->root(), at, glm::quat(1, 0, 0, 0)), hitFXLife);
    AudioHandler::PlayClip("dynamite_death");
    if (Enemy* struck = target->GetComponentInParent<Enemy>(); struck && DetectedHitWall()) {
        enemy = struck;
        hitPart = target->GetComponent<Rigidbody>();
        checkWall = true;
    }
    DamageTarget(target);
    BlastAround(at);
    // Comes after the damage calls because they hand this shell and its object to the targets.
    Destroy(gameObject());
}

// Glass panes near the blast break, the first with its sound; enemy heads near it take the blast
// too, so an enemy struck directly whose head is this near takes it twice.
void DynamiteShell::BlastAround(glm::vec3 at) {
    // The layer lookups by name run on the first blast and are kept for later ones.
    static const int headLayer = LayerMask::NameToLayer("EnemyHead");
    static const int mask = LayerMask::GetMask({"Destructible", "Glass", "EnemyHead"});
    bool firstPane = true;
    for (Collider* near : Physics::OverlapSphere(at, blastRadius, mask)) {
        GameObject* object = near->gameObject();
        if (object->CompareTag("Glass")) {
            if (auto* pane = near->GetComponentInParent<Interactable>()) {
                pane->BreakObject(firstPane);
                // The first pane found uses up the sound, whatever its BreakObject call does;
                // colliders tagged Glass without an Interactable do not.
                firstPane = false;
            }
        } else if (object->layer == headLayer) {
            // Each head is passed its own transform as the struck part, not that of the object hit
            // directly.
            if (Enemy* head = near->GetComponentInParent<Enemy>()) head->TakeHitBuster(near->transform(), gameObject(), this);
        }
    }
}

void DynamiteShell::RotateKnife() { Shell::Spin(model.get(), rotateAxis.get()); }

// Looks along the launch direction, which Launch sets, so the answer has meaning after a launch.
bool DynamiteShell::DetectedHitWall() const {
    return Shell::WallAhead(transform()->position(), knifeDirection, Shell::wallAheadDistance);
}

void DynamiteShell::CheckCollisionWall() {
    if (enemy) Shell::NailWhenAtWall(*enemy, hitPart.get(), transform()->position(), knifeDirection);
}
