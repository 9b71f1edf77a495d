/*
 * Carries a knife from the hand to whatever it strikes. LaunchShell throws it with a physics
 * impulse and CalculatedLaunch moves it along a curve with a tween; both first go through
 * LeaveHand, which switches on the collider that Awake switched off. OnCollisionEnter filters
 * contacts by layer and passes a qualifying one to Hit, which sticks or drops the knife and then
 * tells the struck IDamageable. When a wall is close behind a struck enemy, Hit also arms
 * FixedUpdate to try the nailing on each physics step.
 */
#include "game/weapons/Shell.h"

#include <glm/geometric.hpp>
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Mathf.h"
#include "engine/core/Objects.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "game/character/Fighter.h"
#include "game/enemies/AI.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/ProceduralRagdoll.h"
#include "game/enemies/RagdollMovement.h"
#include "game/services/AudioHandler.h"
#include "game/session/User.h"
#include "game/session/Utilities.h"
#include "game/weapons/IDamageable.h"
#include "game/weapons/WeaponHandler.h"

using namespace engine;

STEELWIND_COMPONENT(Shell);

namespace {

// Default settings stand in while there is no user or the user has none, so callers need no null
// check.
const Settings& Tuning() {
    static const Settings defaults;
    return User::instance && User::instance->settings ? *User::instance->settings : defaults;
}

// Bit n of the mask stands for layer n: layer 9 is tested with 1 << 9 = 512.
bool InMask(int layer, int mask) { return (mask & (1 << layer)) != 0; }

glm::vec3 AheadOfTheView() {
    const Camera* camera = Camera::main();
    return camera ? camera->transform()->forward() : glm::vec3(0, 0, 1);
}

} // namespace

void Shell::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("trail", trail);
    v.Field("model", model);
    v.Field("pierceOffset", pierceOffset);
    v.Field("pierceEulerOffset", pierceEulerOffset);
    v.Field("rotateAxis", rotateAxis);
    v.Field("rg", rg);
}

// A knife is made in the hand, where it must not collide.
void Shell::Awake() {
    if (auto* collider = GetComponentInChildren<Collider>(true)) collider->SetEnabled(false);
}

void Shell::FixedUpdate() {
    if (checkWall) CheckCollisionWall();
}

void Shell::OnCollisionEnter(const Collision& collision) {
    if (isCollision) return;
    if (!collision.contacts.empty()) conctactPoint = collision.contacts.front().point;
    GameObject* other = collision.collider ? collision.collider->gameObject() : collision.gameObject;
    // A contact outside hitMask leaves isCollision false, so the knife can still strike something
    // else later.
    if (other && InMask(other->layer, Tuning().hitMask)) Hit(other);
}

void Shell::OnDestroy() {
    deathTween.Kill();
    calculatedPathTween.Kill();
    // The spin loops without end, so it has to be stopped here for a knife that goes without
    // having pierced anything.
    if (rotateAxis) Tweens::Kill(rotateAxis.get());
}

void Shell::LaunchShell(glm::vec3 positionToWorld) {
    AudioHandler::PlayClip(Random::Range(0, 2) == 0 ? "knife_throw_1" : "knife_throw_2");
    LeaveHand();
    glm::vec3 direction = positionToWorld - transform()->position();
    if (glm::length(direction) < 1e-4f) direction = AheadOfTheView();   // a tap at the hand itself
    // Turns local z along the throw, then rolls the knife 90 degrees about that axis.
    transform()->SetRotation(Mathf::LookRotation(direction) * Mathf::AngleAxis(90.0f, {0, 0, 1}));
    knifeDirection = glm::normalize(direction);
    if (rg) {
        // The body followed the animated hand; only the throw may move it now.
        rg->isKinematic = false;
        rg->SetVelocity(glm::vec3(0.0f));
        rg->SetAngularVelocity(glm::vec3(0.0f));
        // From rest an impulse gives speed = impulse / mass: a speedShell of 40 on a 2 kg body
        // would give 20 m/s. Without a weapon handler the impulse is zero.
        rg->AddForce(knifeDirection * (WeaponHandler::Current() ? WeaponHandler::Current()->speedShell : 0.0f), ForceMode::Impulse);
    }
    EnableAutoDestroy();
}

// Moves the knife by setting its transform, not by a force on its body. The tween runs t from 0 to
// 1 in length / curvedSpeed seconds, so a face 5 m away takes 0.5 s however far the path bends.
// `targetEnemy` must not be null; an enemy without a face is aimed at by its own transform.
void Shell::CalculatedLaunch(Enemy* targetEnemy) {
    AudioHandler::PlayClip(Random::Range(0, 2) == 0 ? "knife_throw_1" : "knife_throw_2");
    autoAim = true;
    nailToWalls = false;
    LeaveHand();
    Handle<Transform> face = targetEnemy->face ? targetEnemy->face->transform() : targetEnemy->transform();
    const glm::vec3 startPosition = transform()->position();
    knifeDirection = face->position() - startPosition;
    const int randomPathAngle = Random::Range(-90, 90);
    // Tilts the up vector about world z by the random angle: 0 arches the path upwards, while -90
    // turns (0, 1, 0) into (1, 0, 0) and bends it sideways.
    const glm::vec3 bend = Mathf::AngleAxis(static_cast<float>(randomPathAngle), {0, 0, 1}) * glm::vec3(0, 1, 0);
    const glm::vec3 middlePoint = (startPosition + face->position()) * 0.5f + bend * curveHeight;
    // At a random angle of 0 this is the same 90 degree roll as in a straight throw; other angles
    // tilt the knife with the bend.
    const glm::quat roll = Mathf::AngleAxis(static_cast<float>(randomPathAngle) + 90.0f, {0, 0, 1});
    Handle<Transform> self(transform());
    // The lambda keeps its own copy, so the last known position stays the end of the path if the
    // face is destroyed in flight.
    glm::vec3 end = face->position();
    calculatedPathTween =
        Tweens::Float(0.0f, 1.0f, glm::length(knifeDirection) / curvedSpeed,
                      [=](float t) mutable {
                          if (!self) return;
                          if (face) end = face->position();   // the path's end follows the face
                          const glm::vec3 p = Utilities::GetQuadraticCoordinates(startPosition, middlePoint, end, t);
                          // A sample slightly further along gives the direction of flight. When
                          // both samples coincide there is no direction to look along, and the
                          // rotation is left as it was.
                          const glm::vec3 q = Utilities::GetQuadraticCoordinates(startPosition, middlePoint, end, t + 0.01f);
                          if (q != p) self->SetRotation(Mathf::LookRotation(glm::normalize(q - p)) * roll);
                          self->SetPosition(p);
                      })
            .SetEase(Ease::Linear)
            .SetLink(*gameObject());
}

void Shell::EnableMagicFire() {
    const auto& fire = Tuning().BoosterOnlyHeadshotsFire;
    if (!fire || !fire->root()) return;
    GameObject* effect = Instantiate(fire->root(), transform(), false);
    magicFire = effect->GetComponent<ParticleSystem>();
    MeshRenderer* knifeMesh = GetComponentInChildren<MeshRenderer>(true);
    if (!knifeMesh) return;   // there are no skinned knives: a knife without a mesh gets plain fire
    ParticleSystem* inner = effect->transform()->childCount() > 0
        ? effect->transform()->GetChild(0)->gameObject()->GetComponent<ParticleSystem>()
        : nullptr;
    // Both the effect's own system and the one on its first child, if there is one, emit from the
    // knife's mesh.
    for (ParticleSystem* system : {magicFire.get(), inner}) {
        if (!system) continue;
        system->shape.shapeType = ParticleSystemShapeType::MeshRenderer;
        system->shape.meshRenderer = knifeMesh;
    }
}

void Shell::Hit(GameObject* target) {
    isCollision = true;
    // Otherwise the tween would go on setting the position of a knife that has already struck.
    calculatedPathTween.Kill();
    if (target->layer == 9 || target->layer == 10) AudioHandler::PlayClip("hit_platform");
    Enemy* struckEnemy = target->GetComponentInParent<Enemy>();
    // Tested before Pierce, which moves the knife to the contact point: the probe starts from
    // where the knife is now.
    if (DetectedHitWall() && struckEnemy && nailToWalls) {
        enemy = struckEnemy;
        hitPart = target->GetComponent<Rigidbody>();
        checkWall = true;
    }
    if (magicFire) magicFire->Stop();
    if (InMask(target->layer, Tuning().pierceMask)) Pierce(target->transform());
    else if (rg) {
        // A loose knife drops from where it struck.
        rg->isKinematic = false;
        rg->useGravity = true;
    }
    // Comes last, so that the implementer gets a knife already stuck or dropped and may then move
    // or destroy it.
    if (auto* damageable = target->GetComponentInParent<IDamageable>()) damageable->TakeHit(target->transform(), this);
}

void Shell::Pierce(Transform* target) {
    deathTween.Kill();
    transform()->SetParent(target, true);
    if (rotateAxis) {
        Tweens::Kill(rotateAxis.get());
        // Back to rest, so that the stuck pose set on the model below doesn't depend on how far
        // the spin had got.
        rotateAxis->SetLocalRotation(glm::quat(1, 0, 0, 0));
    }
    if (trail) trail->SetActive(false);
    if (rg) {
        rg->SetVelocity(glm::vec3(0.0f));
        rg->isKinematic = true;   // until the removal at the end of the frame
        Destroy(rg.get());
        rg.Reset();
    }
    // A stuck knife is part of what it pierced and no longer collides on its own.
    if (auto* collider = GetComponentInChildren<Collider>(true)) collider->SetEnabled(false);
    transform()->SetPosition(conctactPoint);
    if (model) {
        model->transform()->SetLocalPosition({0.0f, 0.0f, pierceOffset});
        model->transform()->SetLocalEulerAngles(pierceEulerOffset);
    }
}

void Shell::RotateKnife() { Spin(model.get(), rotateAxis.get()); }

void Shell::Spin(GameObject* model, Transform* rotateAxis) {
    if (model) model->transform()->SetLocalPositionAndRotation(glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    if (!rotateAxis) return;
    // FastBeyond360 keeps the full turn, which a shortest-path rotation would reduce to none.
    // Relative, linear and incremental loops join up without a pause or a jump.
    DOLocalRotate(rotateAxis, {0.0f, -360.0f, 0.0f}, Tuning().shellRotateSpeed, RotateMode::FastBeyond360)
        .SetRelative()
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Incremental);
}

// Pierce kills this timer, so a stuck knife stays, while one thrown straight that misses or drops
// goes after autoDestroyTime.
void Shell::EnableAutoDestroy() {
    Handle<GameObject> self(gameObject());
    deathTween = Tweens::DelayedCall(autoDestroyTime, [self] {
        if (self) Destroy(self.get());
    });
}

bool Shell::DetectedHitWall() const {
    return WallAhead(transform()->position(), knifeDirection, wallAheadDistance);
}

void Shell::CheckCollisionWall() {
    if (enemy) NailWhenAtWall(*enemy, hitPart.get(), transform()->position(), knifeDirection);
}

void Shell::NailWhenAtWall(Enemy& enemy, Rigidbody* hitPart, glm::vec3 from, glm::vec3 direction) {
    // CheckCollisionWall may call this on every physics step; the flag makes the damage and the
    // joint happen once.
    if (enemy.isNail) return;
    RaycastHit hit;
    // With the wall 0.5 m along the probe a big enemy is nailed (0.65), while another has to come
    // closer (0.45).
    if (!WallAhead(from, direction, enemy.enemyType == EnemyType::big ? nailReachBig : nailReachClassic, &hit)) return;
    enemy.isNail = true;
    enemy.TakeDamage(3, true);
    // Constraints are lifted and the components that drive the enemy are switched off, so that
    // they don't work against the joint.
    for (const auto& segment : enemy.rgSegments)
        if (segment) segment->constraints = RigidbodyConstraints::None;
    if (enemy.ragdollMovement) enemy.ragdollMovement->SetEnabled(false);
    if (enemy.proceduralRagdoll) enemy.proceduralRagdoll->SetEnabled(false);
    if (enemy.aiScript) enemy.aiScript->SetEnabled(false);
    // Without a body on the struck part the enemy still counts as nailed and has taken the damage,
    // but gets no joint.
    if (!hitPart) return;
    auto* joint = hitPart->gameObject()->AddComponent<HingeJoint>();
    joint->connectedBody = hit.collider ? hit.collider->GetComponentInParent<Rigidbody>() : nullptr;
    // Set after the loop above, which would clear it again if this part is one of the segments.
    hitPart->constraints = RigidbodyConstraints::FreezeRotation;
}

void Shell::LeaveHand() {
    transform()->SetParent(nullptr, true);
    if (WeaponHandler* handler = WeaponHandler::Current(); handler && handler->shellSpawnPoint)
        transform()->SetPosition(handler->shellSpawnPoint->transform()->position());
    if (auto* collider = GetComponentInChildren<Collider>(true)) collider->SetEnabled(true);
    RotateKnife();
    if (trail) {
        // Cleared after the move to the spawn point, so that no streak is drawn from the knife's
        // earlier position.
        if (auto* ribbon = trail->GetComponent<TrailRenderer>()) ribbon->Clear();
        trail->SetActive(true);
    }
}

bool Shell::WallAhead(glm::vec3 from, glm::vec3 direction, float distance, RaycastHit* hit) {
    // A zero vector can't be normalized, so no direction counts as no wall.
    if (direction == glm::vec3(0.0f)) return false;
    RaycastHit found;
    const bool any = Physics::SphereCast(from, wallProbeRadius, glm::normalize(direction), found, distance, Tuning().wallMask);
    if (hit) *hit = found;
    return any;
}
