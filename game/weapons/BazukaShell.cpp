/*
 * Flies and explodes a homing rocket. LaunchShell frees it from its parent, gives it a physics
 * push and starts two clocks: the auto-destroy timer and the FlyToTarget coroutine, which after
 * its delay swaps the push for a tween that sets the position along a curve ending at the boss. A
 * contact reaches Hit through OnCollisionEnter, and Hit stops the tween, leaves the effects
 * behind, deals the damage and removes the rocket. The isLaunch flag lets a rocket be launched
 * once, and isCollision lets one contact count and also stops a homing flight that has not begun.
 */
#include "game/weapons/BazukaShell.h"

#include <glm/geometric.hpp>
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Mathf.h"
#include "engine/core/Objects.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/tween/Tweens.h"
#include "game/character/Fighter.h"
#include "game/character/Follow.h"
#include "game/enemies/Enemy.h"
#include "game/objects/HelicopterBoss.h"
#include "game/objects/Interactable.h"
#include "game/services/AudioHandler.h"
#include "game/session/User.h"
#include "game/session/Utilities.h"
#include "game/weapons/BoostersManager.h"
#include "game/weapons/IDamageable.h"
#include "game/weapons/WeaponHandler.h"

using namespace engine;

STEELWIND_COMPONENT(BazukaShell);

namespace {

const glm::quat identity(1, 0, 0, 0);

// Without a user or settings every layer counts as a hit layer, so the rocket still explodes on
// contact.
int HitMask() {
    return User::instance && User::instance->settings ? User::instance->settings->hitMask.value : Physics::AllLayers;
}

void ShakeCamera(float strength) {
    if (Follow* camera = Fighter::GameCamera()) camera->Shake(strength, 0.4f, 10, 0.0f);
}

} // namespace

void BazukaShell::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("trail", trail);
    v.Field("launchEffect", launchEffect);
    v.Field("HitFX", HitFX);
    v.Field("graphic", graphic);
    v.Field("model", model);
    v.Field("rg", rg);
}

// A rocket is made in the bazooka, where it must not collide.
void BazukaShell::Awake() {
    if (auto* collider = GetComponentInChildren<Collider>(true)) collider->SetEnabled(false);
}

void BazukaShell::OnCollisionEnter(const Collision& collision) {
    if (isCollision) return;
    // The collider's own object is preferred because its layer may differ from that of the body it
    // belongs to. An object on layer 9 qualifies when bit 1 << 9 = 512 is set in the mask; a
    // contact outside the mask leaves isCollision false, so a later one can still count.
    GameObject* other = collision.collider ? collision.collider->gameObject() : collision.gameObject;
    if (other && (HitMask() & (1 << other->layer)) != 0) Hit(other);
}

void BazukaShell::OnDestroy() {
    calculatedPathTween.Kill();
    if (graphic) Tweens::Kill(graphic->transform());
    deathTween.Kill();
}

void BazukaShell::LaunchShell(glm::vec3 positionToWorld) {
    if (isLaunch) return;
    ShakeCamera(0.15f);
    isLaunch = true;
    AudioHandler::PlayClip("RPG_shoot");
    if (HelicopterBoss::instance) target = HelicopterBoss::instance->gameObject();
    // The booster's offset is local to the current parent, so it has to be set before the rocket
    // is unparented; afterwards the same numbers would be a world position.
    if (BoostersManager::instance && BoostersManager::instance->activeBooster)
        transform()->SetLocalPosition(BoostersManager::instance->activeBooster->shellPosition);
    transform()->SetParent(nullptr, true);

    glm::vec3 direction = positionToWorld - transform()->position();
    // A point practically at the rocket gives no direction, and normalizing a zero vector would
    // yield NaN, so the rocket's own forward stands in.
    if (glm::length(direction) < 1e-4f) direction = transform()->forward();
    transform()->SetRotation(Mathf::LookRotation(direction) * Mathf::AngleAxis(90.0f, {0, 0, 1}));
    knifeDirection = glm::normalize(direction);
    if (rg) {
        // A kinematic body ignores forces, so this comes before the impulse. The push is half the
        // handler's speedShell: 30 gives an impulse of 15, and no handler gives none.
        rg->isKinematic = false;
        rg->SetVelocity(glm::vec3(0.0f));
        rg->AddForce(knifeDirection * (WeaponHandler::Current() ? WeaponHandler::Current()->speedShell : 0.0f) * 0.5f, ForceMode::Impulse);
    }
    if (auto* collider = GetComponentInChildren<Collider>(true)) collider->SetEnabled(true);
    EnableAutoDestroy();
    if (trail) trail->SetActive(true);
    if (launchEffect) {
        // Unparented so that the blast stays at the muzzle instead of flying along, which also
        // means it needs its own timed removal.
        launchEffect->transform()->SetParent(nullptr, true);
        launchEffect->Play();
        Destroy(launchEffect->gameObject(), hitFxLife);
    }
    RotateShell();
    StartCoroutine(FlyToTarget(homingDelay));
}

// Without a boss there is nothing to home on: the rocket keeps its push.
Routine BazukaShell::FlyToTarget(float delay) {
    co_await WaitForSecondsRealtime(delay);
    // The rocket may have exploded during the delay; homing then would move a rocket that is
    // already being removed.
    if (!target || isCollision) co_return;
    // From here the tween sets the position, and leftover velocity would pull against it.
    if (rg) rg->SetVelocity(glm::vec3(0.0f));
    const glm::vec3 startPosition = transform()->position();
    const float distance = glm::distance(startPosition, target->transform()->position());
    // With the boss 20 m away on level ground, this point lies 3 m along the line and 3 m above
    // it.
    const glm::vec3 middlePoint =
        startPosition + (target->transform()->position() - startPosition) * curveBend + glm::vec3(0, curveLift, 0);
    const Transform* fighter = User::instance && User::instance->fighter ? User::instance->fighter->transform() : nullptr;
    const float x = transform()->position().x;
    const float fighterX = fighter ? fighter->position().x : x;
    // The roll depends on the side of the fighter the rocket is on: with the quarter turn added
    // below it is 20 degrees at greater x, 160 at smaller x and 90 when level or without a
    // fighter, the same as at launch.
    const float roll = x > fighterX ? -70.0f : x < fighterX ? 70.0f : 0.0f;
    const glm::quat rollRotation = Mathf::AngleAxis(roll + 90.0f, {0, 0, 1});
    Handle<Transform> self(transform());
    Handle<GameObject> boss = target;
    glm::vec3 end = boss->transform()->position();
    float blend = 0.0f;
    // The duration is fixed from the distance at the start, 30 m taking 1.5 s, so a boss that
    // moves away makes the rocket cover more ground in the same time.
    calculatedPathTween =
        Tweens::Float(0.0f, 1.0f, distance / homingSpeed,
                      [=](float t) mutable {
                          if (!self) return;
                          if (boss) end = boss->transform()->position();   // the path ends where the boss is now
                          const glm::vec3 p = Utilities::GetQuadraticCoordinates(startPosition, middlePoint, end, t);
                          // A point slightly further along the curve gives the heading. When both
                          // points coincide there is no heading, and the rotation is left as it
                          // was.
                          const glm::vec3 q = Utilities::GetQuadraticCoordinates(startPosition, middlePoint, end, t + 0.01f);
                          if (q != p) {
                              const glm::quat look = Mathf::LookRotation(glm::normalize(q - p)) * rollRotation;
                              self->SetRotation(glm::normalize(glm::lerp(self->rotation(), look, blend)));
                          }
                          self->SetPosition(p);
                          // The weight of the path's heading grows by the frame time, from 0 at
                          // the first update to about 0.5 after half a second, so the nose eases
                          // out of its launch pose instead of snapping.
                          if (blend < 1.0f) blend += static_cast<float>(Time::deltaTime);
                      })
            .SetEase(Ease::Linear)
            .SetLink(*gameObject());
}

// Puts the visible rocket back to a zero local pose, so that it follows the root's rotation
// exactly; it starts no spin.
void BazukaShell::RotateShell() {
    if (graphic) graphic->transform()->SetLocalPositionAndRotation(glm::vec3(0.0f), identity);
}

void BazukaShell::EnableAutoDestroy() {
    // The timer holds a handle, not a bare pointer, so firing after the rocket is gone does
    // nothing.
    Handle<GameObject> self(gameObject());
    deathTween = Tweens::DelayedCall(autoDestroyTime, [self] {
        if (self) Destroy(self.get());
    });
}

void BazukaShell::Hit(GameObject* hitTarget) {
    // Set before anything else, so that further contacts are ignored while the damage is dealt.
    isCollision = true;
    calculatedPathTween.Kill();
    if (HitFX && HitFX->root()) {
        GameObject* blast = Instantiate(HitFX->root(), transform()->position(), identity);
        blast->transform()->SetLocalScale(blast->transform()->localScale() * hitFxScale);
        Destroy(blast, hitFxLife);
    }
    if (trail) {
        // Destroying the rocket would take its child trail along. Detached and stopped, the smoke
        // emits no more and the puffs already out can fade.
        trail->transform()->SetParent(nullptr, true);
        if (auto* smoke = trail->GetComponent<ParticleSystem>()) smoke->Stop();
        Destroy(trail.get(), hitFxLife);
    }
    ShakeCamera(0.35f);
    AudioHandler::PlayClip("boss_dead");
    if (auto* damageable = hitTarget->GetComponentInParent<IDamageable>())
        damageable->TakeHitBuster(hitTarget->transform(), gameObject(), this);
    Blast(hitTarget);
    // Last, because the damage calls above pass this object on and the blast is centred on its
    // transform.
    Destroy(gameObject());
}

// Glass panes in the blast break (only the first to break plays its sound); enemy heads take it
// as a booster hit.
void BazukaShell::Blast(GameObject* hitTarget) {
    static const int headLayer = LayerMask::NameToLayer("EnemyHead");
    static const int mask = LayerMask::GetMask({"Destructible", "Glass", "EnemyHead"});
    bool paneBroken = false;
    // An enemy is hit once for each of its head-layer colliders in the sphere. Objects found
    // through the mask that are neither tagged Glass nor on the head layer are passed over.
    for (Collider* collider : Physics::OverlapSphere(transform()->position(), blastRadius, mask)) {
        GameObject* struck = collider->gameObject();
        if (struck->tag == "Glass") {
            if (auto* pane = collider->GetComponentInParent<Interactable>(); pane && pane->BreakObject(!paneBroken))
                paneBroken = true;
        } else if (struck->layer == headLayer) {
            if (auto* enemy = collider->GetComponentInParent<Enemy>())
                enemy->TakeHitBuster(hitTarget->transform(), gameObject(), this);
        }
    }
}
