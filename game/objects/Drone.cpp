/*
 * Takes a drone through launch, chase, dodge and fall. Start registers it with the level and the
 * boss's waypoint, spins the blades, sends it to a shoot point and builds the pivot that frames
 * its weaving. After that Update picks the target and attacks at close range, while FixedUpdate
 * turns and moves the body. Two flags decide who controls the position: isMoving switches between
 * a tween and Movement, and isDead leaves the body to physics. TakeHit leads to Dead, which takes
 * back the registrations made in Start.
 */
#include "game/objects/Drone.h"

#include <cmath>
#include <glm/geometric.hpp>
#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Mathf.h"
#include "engine/core/Objects.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "game/character/Fighter.h"
#include "game/level/Level.h"
#include "game/level/Waypoint.h"
#include "game/objects/HelicopterBoss.h"
#include "game/services/AudioHandler.h"
#include "game/session/User.h"
#include "game/session/Utilities.h"
#include "game/weapons/Shell.h"
#include "game/weapons/WeaponHandler.h"

using namespace engine;

STEELWIND_COMPONENT(Drone);

namespace {

constexpr glm::vec3 kAboveTarget{0.0f, 1.0f, 0.0f};   // drones fly at a point 1 m above their target
constexpr float kKnifePush = 150.0f;                  // × the drone's mass, along the knife's flight
constexpr float kShootPointTime = 0.4f;               // s to the shoot point
constexpr float kDodgeRollTime = 0.25f;               // s each way
constexpr float kDodgeTime = 1.0f;                    // s of the sideways step

// Gives a unit vector, or zero when there is no target or the two points coincide; LookAt relies
// on that zero to mean there is nothing to face.
glm::vec3 Direction(const glm::vec3& from, const Transform* to) {
    if (!to) return glm::vec3(0.0f);
    const glm::vec3 d = to->position() + kAboveTarget - from;
    const float length = glm::length(d);
    return length > 0.0f ? d / length : glm::vec3(0.0f);
}

// The spherical blend of two vectors: the direction turns at an even rate, the length blends.
glm::vec3 Slerp(const glm::vec3& a, const glm::vec3& b, float t) {
    t = Mathf::Clamp01(t);
    const float la = glm::length(a), lb = glm::length(b);
    // A vector of almost no length has no direction to turn, so the blend is linear. This happens
    // on a drone's first weave, because its side directions start at zero.
    if (la < 1e-6f || lb < 1e-6f) return a + (b - a) * t;
    const glm::vec3 ua = a / la, ub = b / lb;
    // Rounding can take the dot product of two unit vectors just past 1, where acos would return
    // NaN.
    const float angle = std::acos(Mathf::Clamp(glm::dot(ua, ub), -1.0f, 1.0f));
    const float length = la + (lb - la) * t;
    // For nearly parallel vectors the sine below approaches zero, so a renormalised linear blend
    // avoids dividing by it.
    if (angle < 1e-4f) return glm::normalize(ua + (ub - ua) * t) * length;
    const float s = std::sin(angle);
    return (ua * std::sin((1.0f - t) * angle) / s + ub * std::sin(t * angle) / s) * length;
}

HelicopterBoss* Boss() { return HelicopterBoss::instance.get(); }

} // namespace

void Drone::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("strenght", strenght);
    v.Field("speed", speed);
    v.Field("sideSpeed", sideSpeed);
    v.Field("fallSpeed", fallSpeed);
    v.Field("valueRotateVane", valueRotateVane);
    v.Field("speedRotateVane", speedRotateVane);
    v.Field("axisRotateVane", axisRotateVane);
    v.Field("typeRotate", typeRotate);
    v.Field("rangeRotate", rangeRotate);
    v.Field("graphic", graphic);
    v.Field("fx", fx);
    v.Field("rg", rg);
    v.Field("meshes", meshes);
    v.Field("vanes", vanes);
}

// The order matters: GetRandomSideDirection measures the drone's offset in the pivot's frame and
// its distance to target_, so both must be set before it runs.
void Drone::Start() {
    AddToList();
    RotationVanes();
    StartShoot();
    CreateFlyPivot();
    target_ = FightWaypoint();
    GetRandomSideDirection();
    if (WeaponHandler* handler = WeaponHandler::Current()) {
        // The callback holds a handle rather than a bare pointer, because the weapon handler may
        // still call it after the drone is gone. It reacts only to a throw that found this drone's
        // own collider, and not while a dodge is under way.
        Handle<Drone> self(this);
        handler->onThrow += [self](bool found, Collider* collider) {
            if (self && !self->isDead && found && !self->turned && collider && collider == self->collider_.get())
                self->RandomMove();
        };
    }
}

void Drone::OnDestroy() {
    Tweens::Kill(transform());
    if (graphic) Tweens::Kill(graphic->transform());
    tRotationVanes1.Kill();
    tRotationVanes2.Kill();
    // The pivot is created as a separate object, not as a child of the drone, so it has to be
    // removed here.
    if (dronePivot) Destroy(dronePivot->gameObject());
}

// ---- start ----

void Drone::AddToList() {
    if (Level::instance) Level::instance->allDrones.emplace_back(gameObject());
    // The waypoint is remembered at launch, so that Dead takes the collider off the same waypoint
    // even if the boss has moved on to another one.
    if (HelicopterBoss* boss = Boss()) currentWaypoint = boss->currentTriggerWaypoint;
    collider_ = GetComponentInChildren<Collider>(true);
    if (currentWaypoint && collider_) currentWaypoint->AddEnemyToWaypoint(collider_.get(), false);
}

// The two blades turn in opposite directions. A Range blade swings out and back without end;
// otherwise a blade repeats the same spin from its starting angle, which looks continuous when the
// spin is a whole turn.
void Drone::RotationVanes() {
    if (vanes.size() < 2 || !vanes[0] || !vanes[1]) return;
    Transform* first = vanes[0]->transform();
    Transform* second = vanes[1]->transform();
    if (typeRotate == TypeRotate::Range) {
        tRotationVanes1 = DOLocalRotate(first, first->localEulerAngles() + rangeRotate, speedRotateVane);
        tRotationVanes2 = DOLocalRotate(second, second->localEulerAngles() - rangeRotate, speedRotateVane);
        for (Tween* t : {&tRotationVanes1, &tRotationVanes2}) t->SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
        return;
    }
    glm::vec3 turn(0.0f);
    turn[axisRotateVane == AxisRotate::X ? 0 : axisRotateVane == AxisRotate::Y ? 1 : 2] = valueRotateVane;
    // FastBeyond360 keeps the whole angle; taking the shortest way, a turn of 360 degrees would
    // end where it began and the blade would stand still.
    tRotationVanes1 = DOLocalRotate(first, first->localEulerAngles() + turn, speedRotateVane, RotateMode::FastBeyond360);
    tRotationVanes2 = DOLocalRotate(second, second->localEulerAngles() - turn, speedRotateVane, RotateMode::FastBeyond360);
    for (Tween* t : {&tRotationVanes1, &tRotationVanes2}) t->SetEase(Ease::Linear).SetLoops(-1, LoopType::Restart);
}

// The boss has toggled its launch point for this drone already, so a drone from launch point 1
// flies to shoot point 0 and the reverse.
void Drone::StartShoot() {
    const HelicopterBoss* boss = Boss();
    const size_t index = boss && boss->changeSpawnPoint ? 0 : 1;
    // Without a boss or a usable shoot point the drone skips this leg and starts chasing at once.
    if (!boss || index >= boss->droneShootPoint.size() || !boss->droneShootPoint[index]) {
        isMoving = true;
        return;
    }
    Handle<Drone> self(this);
    // isMoving stays clear until the tween ends, so Movement does not pull the drone away from the
    // path to the shoot point.
    DOMove(transform(), boss->droneShootPoint[index]->position(), kShootPointTime).OnComplete([self] {
        if (self) self->isMoving = true;
    });
}

void Drone::CreateFlyPivot() {
    GameObject* pivot = GameObject::Create("dronePivot");
    pivot->transform()->SetPosition(transform()->position());
    if (const Transform* waypoint = FightWaypoint()) {
        glm::vec3 flat = waypoint->position() - transform()->position();
        // Only the heading counts, which keeps the pivot's y axis upright. A drone straight above
        // the waypoint has no heading, and the pivot then keeps its initial rotation.
        flat.y = 0.0f;
        if (glm::length(flat) > 1e-4f) pivot->transform()->SetRotation(Mathf::LookRotation(glm::normalize(flat)));
    }
    dronePivot = pivot->transform();
}

// ---- flight ----

void Drone::Update() {
    if (isDead) return;
    UpdateTarget();
    // Only the fighter is attacked: a drone hovering at the fight waypoint is not near anyone.
    if (target_ && target_.get() == Player() && DistanceToTarget() < killDistance) Attack();
}

// Without a target the distance is -1, which fails both tests, so the target stays empty. The
// second test measures afresh after a switch: at 3 m from the waypoint with the fighter 8 m away,
// the target becomes the fighter and goes straight back to the waypoint. The fighter therefore
// stays the target only while within switchDistance.
void Drone::UpdateTarget() {
    Transform* player = Player();
    if (DistanceToTarget() >= 0.0f && DistanceToTarget() < switchDistance && target_.get() != player && player)
        target_ = player;
    if (DistanceToTarget() >= switchDistance) target_ = FightWaypoint();
}

void Drone::FixedUpdate() {
    if (!rg) return;
    if (isDead) {
        // Multiplying by the mass makes drones of different mass gain the same extra fall
        // acceleration.
        rg->AddForce({0.0f, -fallSpeed * rg->mass, 0.0f});
        return;
    }
    LookAt();
    // The -1 of a missing target is also below stopDistance, so a drone without a target hovers.
    if (DistanceToTarget() > stopDistance) Movement();
}

// The drone faces the fighter even while it flies to the waypoint. With no direction to face it
// keeps its last rotation.
void Drone::LookAt() {
    const glm::vec3 direction = DirectionToPlayer();
    if (Utilities::isVectorHasNaN(direction) || direction == glm::vec3(0.0f)) return;
    rg->MoveRotation(Mathf::LookRotation(direction));
}

void Drone::Movement() {
    if (!isMoving || !rg) return;
    if (Utilities::isVectorHasNaN(targetSideDirection)) GetRandomSideDirection();
    const glm::vec3 forward = DirectionToTarget();
    glm::vec3 side = Slerp({previousSideDirection, 0.0f}, {targetSideDirection, 0.0f}, sideDirectionDamp);
    // The side directions are drawn in the pivot's frame and have to be turned into world space
    // before they are added to the position.
    if (dronePivot) side = dronePivot->TransformDirection(side);
    // Faster from afar: 0 at 6 m, 1 at 30 m, and on beyond.
    const float k = (DistanceToTarget() - 6.0f) / (30.0f - 6.0f);
    // The blend runs from 0 to 1 over one second of fixed time, then a new side direction is drawn
    // and the blend starts again.
    sideDirectionDamp += Time::fixedDeltaTime;
    if (sideDirectionDamp > 1.0f) GetRandomSideDirection();
    // The offsets are metres per physics step, not per second. With speed 1 at 18 m, k is 0.5 and
    // the forward step is 0.01 × 4.25 = 0.0425 m; at 2 m k is about -0.17 and the factor drops to
    // about 0.92. It remains positive down to stopDistance.
    const glm::vec3 next =
        rg->position() + forward * (speed / 100.0f) * (1.75f + 5.0f * k) + side * (currentSideSpeed / 100.0f);
    if (!Utilities::isVectorHasNaN(next)) rg->MovePosition(next);
}

// A new side direction in the corridor: it keeps the drone above the fighter's feet, below a
// ceiling and within a width, both of which shrink as the drone closes in.
void Drone::GetRandomSideDirection() {
    // The old goal becomes the start of the next blend, so the weave carries on from the direction
    // it had reached.
    previousSideDirection = targetSideDirection;
    targetSideDirection = Random::insideUnitCircle();
    const glm::vec3 position = transform()->position();
    // Two frames are used: a.x is the drift sideways from the pivot's line, and b.y is the height
    // above the fighter.
    const glm::vec3 a = dronePivot ? dronePivot->InverseTransformPoint(position) : glm::vec3(0.0f);
    const Transform* player = Player();
    const glm::vec3 b = player ? player->InverseTransformPoint(position) : glm::vec3(0.0f);
    // At 5 m or less the half width is 0.25 m and the ceiling 1.5 m; at 17.5 m t is 0.5, giving
    // 2.625 m and 5.75 m; from 30 m on they stay at 5 m and 10 m.
    const float t = Mathf::Clamp01((DistanceToTarget() - 5.0f) / (30.0f - 5.0f));
    const float limitX = 0.25f + (5.0f - 0.25f) * t;
    const float limitY = 1.5f + (10.0f - 1.5f) * t;
    // The corrections replace just the component that is out of bounds, with a strength of at
    // least 0.5, so the random draw cannot carry the drone further out on that axis.
    if (b.y < 1.0f) targetSideDirection.y = Random::Range(0.5f, 1.0f);
    if (b.y > limitY) targetSideDirection.y = -Random::Range(0.5f, 1.0f);
    if (a.x - limitX > 0.0f) targetSideDirection.x = -Random::Range(0.5f, 1.0f);
    if (a.x + limitX < 0.0f) targetSideDirection.x = Random::Range(0.5f, 1.0f);
    currentSideSpeed = Random::Range(sideSpeed.x, sideSpeed.y);
    sideDirectionDamp = 0.0f;
}

void Drone::RandomMove() {
    // The integer draw excludes its upper bound, so it yields 0 to 100; 0 to 35 dodge, which is 36
    // of 101 values.
    if (Random::Range(0, 101) > dodgeChance) return;
    turned = true;
    if (Random::Range(0, 2) == 0) MoveRight();
    else MoveLeft();
}

// The roll plays on the body, so that the turn towards the fighter each step does not undo it.
void Drone::Dodge(float side) {
    if (isAttacking && isDead) return;
    // Movement has to pause, or its MovePosition calls would compete with the sideways tween.
    isMoving = false;
    if (graphic) {
        const glm::vec3 euler = graphic->transform()->localEulerAngles();
        // Two yoyo loops roll the body out and back in 0.5 s, while the sideways step takes 1 s.
        DOLocalRotate(graphic->transform(), {euler.x, euler.y, side * dodgeRoll}, kDodgeRollTime)
            .SetLoops(2, LoopType::Yoyo);
    }
    Handle<Drone> self(this);
    // The step is relative and runs along the world x axis, not the drone's own. Its end resumes
    // the chase and allows the next dodge.
    DOMoveX(transform(), side * dodgeStep, kDodgeTime).SetRelative().OnComplete([self] {
        if (!self) return;
        self->isMoving = true;
        self->turned = false;
    });
}

// Update calls this on each frame the drone is within killDistance, so GetKilled can be called
// repeatedly.
void Drone::Attack() {
    isAttacking = true;
    if (User::instance && User::instance->fighter) User::instance->fighter->GetKilled();
}

// ---- damage ----

// A knife knocks the drone back and sets it spinning. Only a downed drone falls: with gravity on, a
// drone that survives the hit would sink below the stage while still alive, and its fight would
// never end.
void Drone::TakeHit(Transform*, Shell* shell) {
    // With strenght 2 the first hit leaves 1 and only knocks the drone about; the second brings it
    // to 0 and downs it.
    const bool downed = --strenght <= 0;
    if (rg) {
        if (downed) rg->useGravity = true;
        rg->constraints = RigidbodyConstraints::None;
        if (shell) rg->AddForce(shell->knifeDirection * kKnifePush * rg->mass);
        rg->AddTorque(glm::vec3(Random::Range(-360, 360), Random::Range(-360, 360), Random::Range(-360, 360)));
    }
    if (downed) Dead();
}

void Drone::Dead() {
    // A falling drone can still be hit, and this guard keeps it from being counted as a kill
    // twice.
    if (isDead) return;
    isDead = true;
    StopAllCoroutines();
    // A running flight or dodge tween would keep steering the body, so it is stopped before
    // physics takes over.
    Tweens::Kill(transform());
    tRotationVanes1.Kill();
    tRotationVanes2.Kill();
    if (fx) fx->SetActive(true);
    if (rg) rg->drag = 0.0f;
    if (auto* audio = GetComponent<AudioSource>()) audio->SetEnabled(false);
    if (Level::instance) Level::instance->CountEnemyKill();
    AudioHandler::PlayClip("drone_dead", Random::Range(0.65f, 0.9f), Random::Range(0.8f, 1.1f));
    if (graphic)
        if (auto* body = graphic->GetComponent<MeshRenderer>())
            if (Material* m = body->material()) m->SetFloat("_Grayscale", 4.0f);
    for (const auto& renderer : meshes)
        if (renderer)
            if (Material* m = renderer->material()) m->SetFloat("_Grayscale", 4.0f);
    if (currentWaypoint && collider_) currentWaypoint->RemoveFromWaypoint(collider_.get());
    if (Level::instance)
        std::erase_if(Level::instance->allDrones,
                      [this](const Handle<GameObject>& d) { return !d || d.get() == gameObject(); });
    // A downed drone falls out of the fight; it is cleared before it piles up under the stage.
    Destroy(gameObject(), deadLifetime);
}

// ---- helpers ----

float Drone::DistanceToTarget() const {
    if (!target_) return -1.0f;
    return glm::distance(transform()->position(), target_->position() + kAboveTarget);
}

glm::vec3 Drone::DirectionToTarget() const { return Direction(transform()->position(), target_.get()); }

glm::vec3 Drone::DirectionToPlayer() const { return Direction(transform()->position(), Player()); }

Transform* Drone::Player() const {
    return User::instance && User::instance->player ? User::instance->player->transform() : nullptr;
}

// This reads the boss's present waypoint on each call, unlike currentWaypoint, which is fixed at
// launch.
Transform* Drone::FightWaypoint() const {
    const HelicopterBoss* boss = Boss();
    return boss && boss->currentTriggerWaypoint ? boss->currentTriggerWaypoint->transform() : nullptr;
}
