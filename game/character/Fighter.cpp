/*
 * Drives the first-person fighter through a stage with coroutines, while Update turns the camera
 * rig towards a target as long as the game runs. Start subscribes to taps and to the waypoint
 * manager; InitializeFighter subscribes to the shop and to the loss. A waypoint trigger runs
 * MoveCor, whose tween clears the route's onMove flag on arrival, and a waypoint finish runs
 * FinishCor, which becomes the rocket duel on a boss stage. A loss stops the coroutines, so Revive
 * has ResumeRoute start the one that fits the route's state. Subscribed callbacks hold handles and
 * check them before use.
 */
#include "game/character/Fighter.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Mathf.h"
#include "engine/core/Objects.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "game/character/Follow.h"
#include "game/character/UserInput.h"
#include "game/enemies/Enemy.h"
#include "game/level/Level.h"
#include "game/level/Waypoint.h"
#include "game/level/WaypointsManager.h"
#include "game/meta/UIShop.h"
#include "game/objects/HelicopterBoss.h"
#include "game/objects/Helycopter.h"
#include "game/objects/IInteractable.h"
#include "game/objects/StartCursorTarget.h"
#include "game/services/AudioHandler.h"
#include "game/session/User.h"
#include "game/session/Utilities.h"
#include "game/weapons/BoostersManager.h"
#include "game/weapons/WeaponHandler.h"

using namespace engine;

STEELWIND_COMPONENT(Fighter);

namespace {

bool Running() { return User::instance && User::instance->gameIsRunning; }

bool BossStage() { return Level::instance && Level::instance->stageType == StageType::BossStage; }

// What the fighter aims at on the boss: its first child.
GameObject* BossTarget() {
    const HelicopterBoss* boss = HelicopterBoss::instance.get();
    if (!boss) return nullptr;
    const Transform* t = boss->transform();
    // A boss without children is aimed at by its own object.
    return t->childCount() > 0 ? t->GetChild(0)->gameObject() : boss->gameObject();
}

// Also false when no boss object exists, so waits on it end if the boss is destroyed rather than
// marked dead.
bool BossAlive() { return HelicopterBoss::instance && !HelicopterBoss::instance->dead; }

} // namespace

void Fighter::Fields(FieldVisitor& v) {
    Player::Fields(v);
    v.Field("weaponHandler", weaponHandler);
}

void Fighter::Start() {
    Follow* camera = GameCamera();
    if (camera && StartCursorTarget::instance && StartCursorTarget::instance->targetToHead) {
        const Transform* head = StartCursorTarget::instance->targetToHead->transform();
        // The start target is the head's parent, or the head itself when it has no parent.
        const Transform* firstTarget = head->parent() ? head->parent() : head;
        SetCameraLookAt(firstTarget->position() - transform()->position());
    }
    if (weaponHandler) {
        if (User::instance && User::instance->settings) {
            weaponHandler->speedShell = User::instance->settings->shellSpeed;
            weaponHandler->delayThrow = User::instance->settings->delayThrow;
        }
        if (auto* input = FindObjectOfType<UserInput>()) {
            // Taps are bound to the handler held now, not to the fighter; assigning another
            // handler to the field later does not redirect them.
            Handle<WeaponHandler> handler = weaponHandler;
            input->onTapPosition += [handler](glm::vec3 point, bool isHold, Collider* collider) {
                if (handler) handler->Throw(point, isHold, collider);
            };
        }
    }
    // Comes after the look direction is set, so the rig snaps to the new angles instead of
    // swinging to them over the first frames.
    if (camera) camera->ForceUpdate();
    if (WaypointsManager::instance) {
        Handle<Fighter> self(this);
        WaypointsManager::instance->OnWaypointFinish += [self](Waypoint* waypoint) {
            if (self) self->StartCoroutine(self->FinishCor(waypoint));
        };
        WaypointsManager::instance->OnWaypointTrigger += [self](Waypoint* waypoint) {
            if (self) self->StartCoroutine(self->MoveCor(waypoint));
        };
    }
}

void Fighter::Update() {
    if (Running() && !Cutscene) SearchTarget();
}

void Fighter::OnDisable() { Tweens::KillAll(); }

void Fighter::InitializeFighter() {
    Handle<Fighter> self(this);
    // The shop may still be asleep (hidden) while the session starts.
    if (auto* shop = FindObjectOfType<UIShop>(true)) {
        shop->onItemSelected += [self](ISkin* skin, int) {
            if (self && skin && self->weaponHandler) self->weaponHandler->SetKnifePrefab(skin->GetPrefab());
        };
    }
    if (User::instance) {
        User::instance->onGameFailed += [self] {
            if (!self) return;
            self->SetMovement(1);
            // Ends pending waits, the finish and the duel. A move tween that has already started
            // is not a coroutine and runs on to its end.
            self->StopAllCoroutines();
        };
    }
    RunIdle();
}

void Fighter::OnTriggerEnter(engine::Collider& other) {
    if (auto* interactable = other.GetComponentInParent<IInteractable>()) interactable->Interact(*this);
}

// Plays the idle at once and then repeats it every idleInterval seconds until the run starts. A
// second call kills the old loop first, so loops do not stack, and idleCallbackAdded keeps the
// run-start subscription single. Without a User the flag stays false, so a later call can still
// subscribe.
void Fighter::RunIdle() {
    Trigger("Idle");
    IdleLoop.Kill();
    Handle<Fighter> self(this);
    IdleLoop = Tweens::DelayedCall(idleInterval, [self] {
                   if (self) self->Trigger("Idle");
               }).SetLoops(-1);
    if (idleCallbackAdded || !User::instance) return;
    idleCallbackAdded = true;
    User::instance->onGameRunned += [self] {
        if (!self) return;
        // Clears an idle trigger the animator has not consumed yet, which could otherwise play
        // after the run has begun.
        if (self->weaponHandler && self->weaponHandler->handAnim) self->weaponHandler->handAnim->ResetTrigger("Idle");
        self->IdleLoop.Kill();
    };
}

void Fighter::SetPause(bool state) {
    Player::SetPause(state);
    if (weaponHandler) weaponHandler->canThrow = !state;
    if (state && moveCoroutine.IsRunning()) StopCoroutine(moveCoroutine);
}

void Fighter::GetKilled() {
    if (dead || Cutscene || !User::instance) return;
    Handle<Fighter> self(this);
    // The death is handed over as a callback; dead stays false until that callback runs PlayDeath.
    User::instance->ShowRevive([self] {
        if (self) self->PlayDeath();
    });
}

// Writes the direction's angles into the rig's eulerOffset, which Follow adds to its rotation
// goal, so the turn itself is smoothed there. The pitch is replaced by the constant: a target 20
// degrees above the fighter still gives x = 10, and only the other two angles follow the
// direction.
void Fighter::SetCameraLookAt(const glm::vec3& direction) {
    Follow* camera = GameCamera();
    // A zero vector has no direction to turn to, so the view stays as it is.
    if (!camera || direction == glm::vec3(0.0f)) return;
    const glm::vec3 euler = Mathf::EulerAngles(Mathf::LookRotation(direction));
    camera->eulerOffset = {cameraPitch, euler.y, euler.z};
}

void Fighter::OnFail() {
    Trigger("fail");
    isFinish = true;
}

void Fighter::SearchTarget() {
    // Counts down the delay set by MoveCor, during which the view chosen there stays. With 1.5 s
    // left and frames of 0.02 s, aiming resumes after about 75 frames. Update skips this method in
    // cutscenes, so the countdown stands still then.
    if (searchTargetDelay > 0.0f) {
        searchTargetDelay -= Time::deltaTime;
        return;
    }
    Follow* camera = GameCamera();
    if (camera && User::instance && User::instance->player) {
        const glm::vec3 player = User::instance->player->transform()->position();
        // Takes only y and z from the player and keeps x, so sideways movement does not shift the
        // followed point. Follow reads targetPosition only in its manual position mode.
        camera->targetPosition = {camera->targetPosition.x, player.y, player.z};
    }
    const WaypointsManager* route = WaypointsManager::instance.get();
    // A numberWaypoint equal to the list size means no next waypoint is left, as in ResumeRoute.
    // The view then holds still for the finish, except on a boss stage, where the duel still needs
    // aiming.
    if (!BossStage() && route && route->numberWaypoint == static_cast<int>(route->waypoints.size())) return;

    std::vector<GameObject*> candidates;
    if (Level::instance) {
        for (const auto& enemy : Level::instance->allEnemies)
            if (enemy) candidates.push_back(enemy->pelvis ? enemy->pelvis->gameObject() : enemy->gameObject());
        if (BossStage()) {
            for (const auto& drone : Level::instance->allDrones)
                if (drone) candidates.push_back(drone.get());
            // The boss becomes a target only once it has started. Before that, with no enemy or
            // drone left, the fallback below still turns the camera to it but leaves target
            // unchanged.
            if (BossAlive() && HelicopterBoss::instance->started)
                if (GameObject* boss = BossTarget()) candidates.push_back(boss);
        }
    }
    const glm::vec3 from = transform()->position();
    auto distance = [&](const GameObject* go) { return glm::distance(from, go->transform()->position()); };
    // Nearest first. The stable sort keeps the gathering order for equal distances, enemies before
    // drones before the boss, so a tie resolves the same way while the lists keep their order.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&](const GameObject* a, const GameObject* b) { return distance(a) < distance(b); });

    glm::vec3 lookPoint;
    if (!candidates.empty()) {
        // The nearest candidate is the target even when the camera looks at the middle of a group.
        target = candidates.front();
        std::vector<GameObject*> near;
        for (GameObject* candidate : candidates)
            if (distance(candidate) < nearDistance) near.push_back(candidate);
        // Chooses between one candidate and a group. With the nearest at 2 m, it is looked at
        // alone; with candidates at 6, 10 and 20 m, the view goes to the centre of the first two;
        // with the nearest at 18 m, nothing is within nearDistance and that one is looked at.
        if (distance(candidates.front()) < closeDistance) lookPoint = candidates.front()->transform()->position();
        else if (!near.empty()) lookPoint = Utilities::CalculateCenterPoint(near);
        else lookPoint = candidates.front()->transform()->position();
    } else if (GameObject* boss = BossStage() ? BossTarget() : nullptr) {
        lookPoint = boss->transform()->position();
    } else if (Helycopter::instance && Helycopter::instance->body) {
        lookPoint = Helycopter::instance->body->transform()->position();
    } else {
        return;   // a stage without a boss or a transport has nothing to look at
    }
    SetCameraLookAt(glm::normalize(lookPoint - from));
}

Follow* Fighter::GameCamera() {
    Camera* camera = Camera::main();
    return camera ? camera->GetComponentInParent<Follow>() : nullptr;
}

// The waypoint comes as a handle, so one destroyed during a wait reads as null: the predicates
// then end the wait and the check after them leaves without moving. The coroutine ends as soon as
// the tween is started; it does not wait for the arrival.
Routine Fighter::MoveCor(Handle<Waypoint> waypoint) {
    SetMovement(1);
    if (!waypoint) co_return;
    if (waypoint->type == Waypoint::Type::Enemy) {
        // Named predicates: GCC 12 destroys a capturing lambda written inside co_await twice.
        const auto enemiesLeft = [waypoint] { return waypoint && !waypoint->enemiesList.empty(); };
        const auto countingEnemies = [waypoint] { return waypoint && !waypoint->enemiesDone; };
        co_await WaitWhile(enemiesLeft);
        // On a boss stage an empty enemy list is not enough; the waypoint must also have set
        // enemiesDone.
        if (BossStage()) co_await WaitWhile(countingEnemies);
    }
    if (!waypoint) co_return;
    if (waypoint->delayLook != 0.0f) {
        target.Reset();
        // Holds SearchTarget off, which would otherwise replace the view set below on its next
        // run. A delayLook of zero skips this block and aiming goes on without a break.
        searchTargetDelay = waypoint->delayLook;
        Follow* camera = GameCamera();
        if (waypoint->targetWhileDelay)
            SetCameraLookAt(glm::normalize(waypoint->targetWhileDelay->transform()->position() - transform()->position()));
        else if (camera)
            SetCameraLookAt(camera->transform()->forward());
    }
    const glm::vec3 destination = waypoint->transform()->position();
    Tween move;
    if (waypoint->isJump) {
        SetMovement(1);
        move = DOJump(transform(), destination, waypoint->jumpPower, 1, waypoint->delayJump);
    } else {
        SetMovement(2);
        // Without settings the duration is zero rather than unset, so the tween still has a
        // defined length.
        const float duration = User::instance && User::instance->settings ? User::instance->settings->moveDuration : 0.0f;
        move = DOMove(transform(), destination, duration);
    }
    // Linear easing keeps the speed even along the way. Clearing onMove marks the arrival, and
    // ResumeRoute reads the flag to tell an unfinished move from a route waiting for its next
    // waypoint.
    move.SetEase(Ease::Linear).OnComplete([] {
        if (WaypointsManager::instance) WaypointsManager::instance->onMove = false;
    });
}

Routine Fighter::FinishCor(Handle<Waypoint> waypoint) {
    if (BossStage()) {
        co_await BossFinishCor();
        co_return;
    }
    isFinish = true;
    if (Level::instance) Level::instance->StartCoroutine(Level::instance->MoveHostages());
    Trigger("finish");
    // Runs as its own coroutine beside this one, so the delay below counts from the start of the
    // move, not from the arrival. The handle is kept so that SetPause can stop it.
    moveCoroutine = StartCoroutine(MoveCor(waypoint));
    // Counted in real time, so a changed time scale does not stretch the wait before the win.
    co_await WaitForSecondsRealtime(finishDelay);
    if (User::instance) User::instance->Finish(true);
}

// The bazooka duel: once no drone is left the fighter takes the bazooka, and the player fires
// rockets at the boss, one loaded at a time, until it goes down.
Routine Fighter::BossFinishCor() {
    const auto dronesLeft = [] { return Level::instance && !Level::instance->allDrones.empty(); };
    const auto bossAlive = [] { return BossAlive(); };
    co_await WaitWhile(dronesLeft);
    if (!weaponHandler) co_return;
    // Throwing stays off while the bazooka is taken out and loaded; LoadRocket turns it on again
    // once the rocket is ready.
    weaponHandler->canThrow = false;
    if (BoostersManager::instance) BoostersManager::instance->SetBooster(weaponHandler->bazukaWeapon, true);
    AudioHandler::PlayClip("RPG_load");
    co_await WaitForSeconds(0.5);
    while (BossAlive() && weaponHandler) {
        co_await LoadRocket();
        // Holds the loop while the shell is still in the weapon or the launched rocket still
        // exists, so rockets never overlap. A dead boss or a lost weapon handler ends the wait
        // early.
        const auto rocketInFlight = [this] {
            return BossAlive() && weaponHandler && (weaponHandler->currentShellBooster || rocket_);
        };
        co_await WaitWhile(rocketInFlight);
    }
    // The loop also ends when the weapon handler is gone, so this wait makes sure the victory
    // plays only after the boss is down.
    co_await WaitWhile(bossAlive);
    // The three real-time waits put the win 1.5 s after the boss goes down, with the finish
    // animation at 0.5 s and the idle at 1.0 s.
    co_await WaitForSecondsRealtime(0.5);
    Trigger("finish");
    co_await WaitForSecondsRealtime(0.5);
    Trigger("Idle");
    co_await WaitForSecondsRealtime(0.5);
    if (User::instance) User::instance->Finish(true);
    isFinish = true;
}

// Puts a rocket in the bazooka and hands the trigger to the player. The booster throw leaves the
// weapon unready after a bazooka rocket; a new rocket makes it ready again.
Routine Fighter::LoadRocket() {
    // Loading takes 0.25 + 0.35 + 0.3 = 0.9 s before the player can fire. The handler is checked
    // again after each wait, as it may have been destroyed meanwhile.
    Trigger("weapon_off");
    co_await WaitForSeconds(0.25);
    if (!weaponHandler) co_return;
    Transform* spawn = weaponHandler->bazukaShellSpawnPoint ? weaponHandler->bazukaShellSpawnPoint->transform() : nullptr;
    weaponHandler->SpawnBoosterShell(rocketPosition, spawn, Mathf::Euler(rocketEuler));
    co_await WaitForSeconds(0.35);
    if (!weaponHandler) co_return;
    // Remembered separately so that BossFinishCor can follow the rocket after it has left
    // currentShellBooster.
    rocket_ = weaponHandler->currentShellBooster;
    if (rocket_) rocket_->transform()->SetParent(weaponHandler->weaponsHolder.get(), true);
    co_await WaitForSeconds(0.3);
    if (!weaponHandler) co_return;
    weaponHandler->readyToThrow = true;
    weaponHandler->canThrow = true;
}

void Fighter::PlayDeath() {
    dead = true;
    target.Reset();
    if (weaponHandler && weaponHandler->handAnim) {
        Transform* hands = weaponHandler->handAnim->transform();
        // The parent and the local pose are saved before detaching, because afterwards the local
        // values no longer refer to that parent.
        handsParent_ = hands->parent();
        handsPosition_ = hands->localPosition();
        handsRotation_ = hands->localRotation();
        hands->SetParent(nullptr, true);
    }
    if (Follow* camera = GameCamera()) {
        camera->Shake(0.3f, 1.0f, 10, 0.0f);
        // Saved before it is overwritten, for Revive to put back.
        cameraSmoothBeforeDeath_ = camera->rotationSmoothDamp;
        camera->rotationSmoothDamp = 0.3f;
        Handle<Follow> handle(camera);
        // Kept in deathLook_ so that a revive within the 0.2 s can cancel it; otherwise the view
        // would turn up to the sky after the fighter is back.
        deathLook_ = Tweens::DelayedCall(0.2f, [handle] {
            if (handle) handle->eulerOffset.x = -65.0f;   // the view turns up to the sky
        });
    }
    OnFail();
}

void Fighter::Revive() {
    // A loss can be revived without the death having played. Then there is nothing to undo, and
    // only the finish flag and the route are handled.
    if (dead) {
        dead = false;
        deathLook_.Kill();
        if (weaponHandler && weaponHandler->handAnim && handsParent_) {
            Transform* hands = weaponHandler->handAnim->transform();
            // Reparented first, since the saved pose is relative to this parent.
            hands->SetParent(handsParent_.get(), false);
            hands->SetLocalPositionAndRotation(handsPosition_, handsRotation_);
        }
        Trigger("take_weapon");   // the hands come up again from below
        if (Follow* camera = GameCamera()) {
            camera->eulerOffset.x = cameraPitch;
            camera->rotationSmoothDamp = cameraSmoothBeforeDeath_;
        }
    }
    isFinish = false;
    StartCoroutine(ResumeRoute());
}

// Once the fighter is let go again: the move to the waypoint the route is on starts again, or the
// route's next waypoint comes when it stopped for the dead fighter; at the last one, the finish.
Routine Fighter::ResumeRoute() {
    const auto paused = [this] { return Cutscene; };
    co_await WaitWhile(paused);
    // Looked up after the wait, so a route that went away during the cutscene is noticed.
    WaypointsManager* route = WaypointsManager::instance.get();
    if (!route || route->waypoints.empty()) co_return;
    const Handle<Waypoint> last = route->waypoints.back();
    // Picks what to restart from the route's state. With five waypoints, onMove set means a move
    // is still owed; onMove clear with numberWaypoint 3 asks for the next waypoint; onMove clear
    // with numberWaypoint 5 leaves only the finish.
    if (route->onMove) {
        // A move already under way ends by itself and clears the route's flag.
        if (!Tweens::IsTweening(transform())) StartCoroutine(MoveCor(route->currentWaypoint));
        // The loss stopped the finish routine as well, so without this the stage could not be won
        // after a revive on the last move.
        if (route->currentWaypoint == last) StartCoroutine(FinishCor(last));
    } else if (route->numberWaypoint < static_cast<int>(route->waypoints.size())) {
        route->GetNextWaypoint();
    } else {
        StartCoroutine(FinishCor(last));   // the boss duel the loss broke off
    }
}

// MoveCor sets 1 while waiting or jumping and 2 for a straight move; a loss sets 1 again. Without
// an animator the call does nothing, so callers need no check, and the same holds for Trigger.
void Fighter::SetMovement(int movement) {
    if (weaponHandler && weaponHandler->handAnim) weaponHandler->handAnim->SetInteger("Movement", movement);
}

void Fighter::Trigger(const char* name) {
    if (weaponHandler && weaponHandler->handAnim) weaponHandler->handAnim->SetTrigger(name);
}
