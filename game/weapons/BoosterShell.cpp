/*
 * Carries the flight that the element shells share. Awake keeps the collider off, Launch aims and
 * pushes the shell, turns the collider on and starts the removal timer, and the first contact on a
 * hit layer goes to the derived shell's Hit. Hit has to set isCollision itself, since the contact
 * handler here just reads it.
 */
#include "game/weapons/BoosterShell.h"

#include <glm/geometric.hpp>
#include "engine/core/Mathf.h"
#include "engine/core/Objects.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"
#include "game/character/Fighter.h"
#include "game/session/User.h"
#include "game/weapons/IDamageable.h"
#include "game/weapons/WeaponHandler.h"

using namespace engine;

namespace {

// Without settings the mask is empty, so no contact counts and the shell flies on until its timer
// removes it.
int HitMask() { return User::instance && User::instance->settings ? User::instance->settings->hitMask.value : 0; }

} // namespace

void BoosterShell::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("rg", rg);
}

// A shell waits in the hand or at the muzzle, where it must not collide.
void BoosterShell::Awake() {
    if (auto* collider = GetComponentInChildren<Collider>(true)) collider->SetEnabled(false);
}

void BoosterShell::OnCollisionEnter(const Collision& collision) {
    if (isCollision) return;
    GameObject* other = collision.collider ? collision.collider->gameObject() : collision.gameObject;
    if (other && (HitMask() & (1 << other->layer)) != 0) Hit(other);
}

void BoosterShell::OnDestroy() { deathTween.Kill(); }

void BoosterShell::EnableAutoDestroy() {
    Handle<GameObject> self(gameObject());
    deathTween = Tweens::DelayedCall(autoDestroyTime, [self] {
        if (self) Destroy(self.get());
    });
}

void BoosterShell::Launch(glm::vec3 positionToWorld, bool fromSpawnPoint, float impulse) {
    transform()->SetParent(nullptr, true);
    // The move comes before the direction is worked out, so that the aim runs from the spawn point
    // to the tapped point.
    if (WeaponHandler* handler = WeaponHandler::Current(); fromSpawnPoint && handler && handler->shellSpawnPoint)
        transform()->SetPosition(handler->shellSpawnPoint->transform()->position());
    glm::vec3 direction = positionToWorld - transform()->position();
    // A point on top of the shell gives no direction to normalize; the camera's forward is used,
    // or +z without a camera.
    if (glm::length(direction) < 1e-4f) direction = Camera::main() ? Camera::main()->transform()->forward() : glm::vec3(0, 0, 1);
    knifeDirection = glm::normalize(direction);
    transform()->SetRotation(Mathf::LookRotation(knifeDirection) * Mathf::AngleAxis(90.0f, {0, 0, 1}));
    if (rg) {
        // Forces do not act on a kinematic body. Clearing both velocities leaves the impulse alone
        // to set the speed: 30 on a 2 kg body gives 15 m/s.
        rg->isKinematic = false;
        rg->SetVelocity(glm::vec3(0.0f));
        rg->SetAngularVelocity(glm::vec3(0.0f));
        rg->AddForce(knifeDirection * impulse, ForceMode::Impulse);
    }
    if (auto* collider = GetComponentInChildren<Collider>(true)) collider->SetEnabled(true);
    EnableAutoDestroy();
}

void BoosterShell::DamageTarget(GameObject* target) {
    if (auto* damageable = target->GetComponentInParent<IDamageable>())
        damageable->TakeHitBuster(target->transform(), gameObject(), this);
}

void BoosterShell::Detach(GameObject* effect) {
    if (effect) effect->transform()->SetParent(nullptr, true);
}
