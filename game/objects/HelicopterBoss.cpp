/*
 * Flies a boss along a list of move points, launches drones at them and ends in an endless sway,
 * until rockets bring it down. A route event starts the first flight through OnWaypointTrigger;
 * after that MoveToPoint and LaunchDrone call each other, the routine starting the next flight
 * once its batch is out and the boss has arrived. They share `moving`, `triggered` and
 * numMovePoint. Tweens drive all motion while it lives; Death kills them and leaves the body to
 * physics.
 */
#include "game/objects/HelicopterBoss.h"

#include <glm/geometric.hpp>
#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Mathf.h"
#include "engine/core/Objects.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "game/level/Waypoint.h"
#include "game/level/WaypointsManager.h"
#include "game/objects/BossPoints.h"
#include "game/objects/Drone.h"
#include "game/services/AudioHandler.h"
#include "game/weapons/BazukaShell.h"
#include "game/weapons/Shell.h"

using namespace engine;

STEELWIND_COMPONENT(HelicopterBoss);

namespace {

constexpr float kDeathPush = 75.0f;              // × the boss's mass, along the rocket's flight
constexpr glm::vec3 kDeathTorque{2000.0f};
constexpr float kVaneBlast = 300.0f;             // explosion force on each blade
constexpr float kVaneBlastRadius = 15.0f;        // m
constexpr glm::vec3 kVaneTorque{300.0f};

} // namespace

void HelicopterBoss::Fields(FieldVisitor& v) {
    Player::Fields(v);
    v.Field("mesh", mesh);
    v.Field("graphic", graphic);
    v.Field("vanes", vanes);
    v.Field("HP", HP);
    v.Field("axisRotateVane", axisRotateVane);
    v.Field("dronePrefab", dronePrefab);
    v.Field("launchDroneFX", launchDroneFX);
    v.Field("deathFx", deathFx);
    v.Field("droneSpawnPoint", droneSpawnPoint);
    v.Field("droneShootPoint", droneShootPoint);
    v.Field("moveSpeed", moveSpeed);
    v.Field("movePoints", movePoints);
    v.Field("movePointsCutscene", movePointsCutscene);
}

void HelicopterBoss::Awake() { instance = this; }

void HelicopterBoss::Start() {
    Hovering();
    RotationVanes();
    if (WaypointsManager::instance) {
        Handle<HelicopterBoss> self(this);
        // The subscription is not removed on destruction, so the callback goes through a handle
        // and does nothing once the boss is gone.
        WaypointsManager::instance->OnWaypointTrigger += [self](Waypoint*) {
            if (self) self->OnWaypointTrigger();
        };
    }
}

void HelicopterBoss::OnDestroy() {
    // The body and the blades have tweens on their own transforms, which killing the root's does
    // not reach. MoveToPoint's first turn also captures a raw pointer to this transform, so that
    // tween must not outlive the boss.
    Tweens::Kill(transform());
    if (graphic) Tweens::Kill(graphic->transform());
    for (const auto& vane : vanes)
        if (vane) Tweens::Kill(vane->transform());
}

void HelicopterBoss::Hovering() {
    if (!graphic) return;
    Transform* body = graphic->transform();
    // Moves the visible body and not the root, so hovering and flight don't write the same
    // position.
    tHovering = DOLocalMove(body, body->localPosition() + glm::vec3(0.0f, hoverHeight, 0.0f), hoverTime)
                    .SetEase(Ease::InOutSine)
                    .SetLoops(-1, LoopType::Yoyo);
}

void HelicopterBoss::RotationVanes() {
    if (axisRotateVane == Axis::X) return;
    for (const auto& vane : vanes) {
        // Stops at the first missing or inactive blade: those after it in the list don't spin
        // either.
        if (!vane || !vane->activeSelf()) break;
        Transform* t = vane->transform();
        // The member ends up with the last blade's tween only. To stop them all, go through each
        // blade's transform, as Death does.
        tRotationVanes = axisRotateVane == Axis::Z
            ? DOLocalRotate(t, t->localEulerAngles() + glm::vec3(0, 0, 360), vaneTurnTime, RotateMode::FastBeyond360)
            : DORotate(t, t->eulerAngles() + glm::vec3(0, 360, 0), vaneTurnTime, RotateMode::FastBeyond360);
        tRotationVanes.SetEase(Ease::Linear).SetLoops(-1, LoopType::Restart);
    }
}

void HelicopterBoss::OnWaypointTrigger() {
    const WaypointsManager* route = WaypointsManager::instance.get();
    if (!route || route->numberWaypoint >= static_cast<int>(route->waypoints.size())) return;
    // The waypoint passed with the event is ignored; the route's current number picks the one to
    // look at.
    const Waypoint* waypoint = route->waypoints[route->numberWaypoint].get();
    if (!waypoint || !waypoint->trigger) return;
    triggered = true;
    currentTriggerWaypoint = waypoint->triggerWaypoint;
    // Only the first flight starts here. `started` is set on arrival, and until then MoveToPoint's
    // own check on `moving` turns repeated events away.
    if (!started && numMovePoint < static_cast<int>(movePoints.size()) && movePoints[numMovePoint])
        MoveToPoint(movePoints[numMovePoint]->position());
}

// ---- flight ----

void HelicopterBoss::MoveToPoint(glm::vec3 point) {
    if (moving || numMovePoint >= static_cast<int>(movePoints.size()) || !movePoints[numMovePoint]) return;
    const Transform* target = movePoints[numMovePoint].get();
    BossPoints* p = target->GetComponent<BossPoints>();
    moving = true;
    // A point without a speed keeps the last one: a flight of infinite length would never end.
    if (p && p->speed > 0) moveSpeed = static_cast<float>(p->speed);
    // 20 m at 5 m/s take 4 s: 2 s for each of the two turns below.
    const float duration = glm::distance(transform()->position(), point) / moveSpeed;

    const glm::vec3 from = transform()->eulerAngles();
    const glm::vec3 to = target->eulerAngles();
    Transform* self = transform();
    // The first half takes on the target's pitch and roll and keeps the heading; the second half
    // goes back to the old pitch and roll and takes on the target's heading.
    DORotate(self, {to.x, from.y, to.z}, duration * 0.5f).OnComplete([self, from, to, duration] {
        DORotate(self, {from.x, to.y, from.z}, duration * 0.5f);
    });
    // `moving` is already set, so the routine can wait for this arrival. It is also what starts
    // the next flight, so a point without BossPoints ends the journey.
    if (p) StartCoroutine(LaunchDrone(p));

    const bool last = numMovePoint == static_cast<int>(movePoints.size()) - 1;
    Handle<HelicopterBoss> handle(this);
    tMoveToPoint = DOMove(self, point, duration).SetEase(Ease::InOutSine).OnComplete([handle, last] {
        if (!handle) return;
        handle->moving = false;
        // The index stays on the last point and so never runs past the list; lastPoint tells
        // LaunchDrone to begin the sway instead.
        if (last) handle->lastPoint = true;
        else ++handle->numMovePoint;
        handle->started = true;
    });
}

Routine HelicopterBoss::LaunchDrone(Handle<BossPoints> p) {
    // Named predicates: GCC 12 destroys a capturing lambda written inside co_await twice.
    const auto isTriggered = [this] { return triggered; };
    const auto isMoving = [this] { return moving; };
    if (p->waitForNextWaypointTrigger) {
        // Reports from before this moment don't count: the batch waits for a fresh one.
        triggered = false;
        co_await WaitUntil(isTriggered);
    }
    if (!p) co_return;
    shooting = true;
    // Read after the wait, so the drones are booked on the newly reported waypoint. The whole
    // batch is counted before the first launch.
    if (currentTriggerWaypoint) currentTriggerWaypoint->enemiesCount += p->dronesToSpawn;
    if (!p->spawnDronesWhileMove) co_await WaitWhile(isMoving);
    co_await WaitForSeconds(p->startShootDelay);
    if (!p) co_return;
    currentDronesWaypoint = p;
    // Each batch starts at launch point 1 and alternates: three drones leave from 1, 0 and 1.
    changeSpawnPoint = false;
    for (int i = 0; i < p->dronesToSpawn; ++i) {
        LaunchOneDrone(*p);
        // The pause falls only between drones, so three of them need two pauses. The point may
        // vanish during it, hence the check that follows.
        if (i + 1 < p->dronesToSpawn) co_await WaitForSeconds(p->shootDelay);
        if (!p) co_return;
    }
    // A batch launched in flight can be out before the boss arrives, and numMovePoint moves on
    // only at arrival.
    co_await WaitWhile(isMoving);
    if (lastPoint) LastMove();
    else if (numMovePoint < static_cast<int>(movePoints.size()) && movePoints[numMovePoint])
        MoveToPoint(movePoints[numMovePoint]->position());
    shooting = false;
}

void HelicopterBoss::LaunchOneDrone(const BossPoints& p) {
    const size_t index = changeSpawnPoint ? 0 : 1;
    if (index < droneSpawnPoint.size() && droneSpawnPoint[index]) {
        Transform* launch = droneSpawnPoint[index].get();
        if (launchDroneFX && launchDroneFX->root()) {
            GameObject* flash = Instantiate(launchDroneFX->root(), launch->position(), Mathf::Euler({0, 0, 90}), launch);
            flash->transform()->SetLocalScale(glm::vec3(launchFlashScale));
            Destroy(flash, launchFlashLife);
        }
        if (dronePrefab && dronePrefab->root()) {
            const float heading = 2.0f * transform()->localEulerAngles().y;
            GameObject* drone = Instantiate(dronePrefab->root(), launch->position(), Mathf::Euler({0, heading, 0}));
            drone->transform()->SetLocalScale(glm::vec3(0.1f));
            DOScale(drone->transform(), 1.0f, droneGrowTime);
            if (auto* d = drone->GetComponent<Drone>()) d->speed *= p.dronesSpeedCoeff;
        }
    }
    // Switches sides even when this launch point was missing, so the alternation keeps its beat.
    changeSpawnPoint = !changeSpawnPoint;
    AudioHandler::PlayClip("boss_shot");
}

void HelicopterBoss::LastMove() {
    if (dead) return;
    Sway(-swayTilt, Space::Self, static_cast<float>(turnValue));
}

// One swing of the final sway: a tilt there and back while sliding sideways, then the swing back.
void HelicopterBoss::Sway(float tilt, Space tiltSpace, float distance) {
    Transform* self = transform();
    DORotate(self, {tilt, 0.0f, 0.0f}, 1.0f, tiltSpace == Space::Self ? RotateMode::LocalAxisAdd : RotateMode::WorldAxisAdd)
        .SetLoops(2, LoopType::Yoyo);
    Handle<HelicopterBoss> handle(this);
    Tween& swing = distance > 0.0f ? tLastMoveRight : tLastMoveLeft;
    swing = DOLocalMoveX(self, distance, swayTime).SetRelative().SetEase(Ease::InOutQuad).OnComplete([handle, distance] {
        if (!handle || handle->dead) return;
        // The first slide is 5 m and later ones are 10 m, so from x = 0 the boss goes to 5, then
        // -5, then 5 again, swinging evenly about the place where it began.
        if (distance > 0.0f) {
            handle->turnValue = 10;
            handle->Sway(swayTilt, Space::World, -static_cast<float>(handle->turnValue));
        } else {
            handle->LastMove();
        }
    });
}

// ---- damage ----

void HelicopterBoss::TakeHit(Transform*, Shell* shell) {
    if (!dead && shell) Destroy(shell->gameObject());
}

void HelicopterBoss::TakeHitBuster(Transform*, GameObject*, IShell* shell) {
    // Any other kind of shell gives null here and costs no hit point.
    auto* rocket = dynamic_cast<BazukaShell*>(shell);
    if (dead || !rocket) return;
    --HP;
    Flash();
    // With the default HP of 5, the fifth rocket goes on to the fall.
    if (HP > 0) return;
    if (rg) {
        // A kinematic body ignores forces, so it is released before the push. The force grows with
        // the mass, so a heavier boss is sped up just as much.
        rg->isKinematic = false;
        rg->constraints = RigidbodyConstraints::None;
        rg->AddForce(rocket->knifeDirection * kDeathPush * rg->mass);
        rg->AddTorque(kDeathTorque);
    }
    Death();
}

void HelicopterBoss::Flash() {
    if (!mesh) return;
    Material* body = mesh->material();
    if (!body) return;
    body->SetFloat("_Grayscale", 1.2f);
    // The renderer may be destroyed within the flash time, so the callback holds a handle and
    // fetches the material again.
    Handle<MeshRenderer> renderer = mesh;
    Tweens::DelayedCall(flashTime, [renderer] {
        if (renderer)
            if (Material* m = renderer->material()) m->SetFloat("_Grayscale", 1.0f);
    });
}

void HelicopterBoss::Death() {
    dead = true;
    // Every flight, turn and sway stops: from now on the body falls as physics has it.
    Tweens::Kill(transform());
    if (auto* audio = GetComponent<AudioSource>()) audio->SetEnabled(false);
    const glm::vec3 centre = transform()->position();
    for (const auto& vane : vanes) {
        if (!vane) continue;
        // Detached with its world pose kept, so the blade flies off by itself instead of following
        // the falling body. Its spin tween has to stop too, or it would keep overwriting the
        // rotation physics gives it.
        vane->transform()->SetParent(nullptr, true);
        Tweens::Kill(vane->transform());
        if (auto* body = vane->GetComponent<Rigidbody>()) {
            body->isKinematic = false;
            body->AddExplosionForce(kVaneBlast, centre, kVaneBlastRadius);
            body->AddTorque(kVaneTorque);
        }
    }
    // This tween runs on the body's transform, so the kill on the root above did not stop it.
    tHovering.Kill();
    if (deathFx) deathFx->SetActive(true);
    // TakeHitBuster has already done this for a rocket kill; it is repeated for a direct call to
    // Death.
    if (rg) rg->isKinematic = false;
}
