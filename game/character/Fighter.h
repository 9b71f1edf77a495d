#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/tween/Tween.h"
#include "game/character/Player.h"

class Follow;
class Waypoint;
class WeaponHandler;

// The player's character, seen in first person: it walks or jumps along the route, fights at enemy
// waypoints, keeps the game camera turned towards the most relevant target, and plays the finish
// and the death. Taps reach the weapon handler directly.
class Fighter : public Player {
public:
    engine::Handle<WeaponHandler> weaponHandler;   // the weapon and the arm animator
    engine::Handle<engine::GameObject> target;     // what is aimed at; the level clears it
    bool isFinish = false;                         // reached the finish or died: no more throws
    float angleTarget = 0.0f;                      // held, not used
    float searchTargetDelay = 0.0f;                // s left before aiming resumes
    engine::Tween IdleLoop;                        // the idle animation's repeating call
    bool idleCallbackAdded = false;                // the run start stops the idle loop
    engine::Coroutine moveCoroutine;               // the move started by the finish

    static constexpr float nearDistance = 14.0f;   // m: candidates whose mean is looked at
    static constexpr float closeDistance = 2.8f;   // m: a candidate this close is looked at alone
    static constexpr float cameraPitch = 10.0f;    // degrees the view looks down
    static constexpr float idleInterval = 15.0f;   // s of unscaled time between idle fidgets
    static constexpr float finishDelay = 0.5f;     // s of unscaled time from the last move to the win
    static constexpr glm::vec3 rocketPosition{-0.106f, 0.071f, 0.077f};   // m, a rocket under the bazooka's spawn point
    static constexpr glm::vec3 rocketEuler{13.0f, -80.0f, 0.0f};          // degrees

    void Fields(engine::FieldVisitor& v) override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    // Walking into a trigger uses the interactable on its object or above.
    void OnTriggerEnter(engine::Collider& other) override;

    // Called by the session's start-up.
    void InitializeFighter();
    void RunIdle();
    void SetPause(bool state) override;
    // An attack reached the fighter: the revive offer opens, and the death plays if it fails.
    void GetKilled();
    // Turns the game camera along the direction, keeping the view's pitch.
    void SetCameraLookAt(const glm::vec3& direction);
    void OnFail();
    // A revive after the loss: the death, if it played, is undone (the hands back in view, the
    // camera back at the fighter's eyes) and the routines the loss stopped start again, the stage
    // going on from where it stood.
    void Revive();
    void SearchTarget();

    // The game camera rig: the follow component of the main camera or of its parents.
    static Follow* GameCamera();

private:
    engine::Routine MoveCor(engine::Handle<Waypoint> waypoint);
    engine::Routine FinishCor(engine::Handle<Waypoint> waypoint);
    engine::Routine BossFinishCor();
    engine::Routine LoadRocket();
    void PlayDeath();
    engine::Routine ResumeRoute();
    void SetMovement(int movement);
    void Trigger(const char* name);

    engine::Handle<engine::GameObject> rocket_;   // the rocket loaded last, until it is gone
    // Where the hands were held before the death dropped them, to put them back on a revive.
    engine::Handle<engine::Transform> handsParent_;
    glm::vec3 handsPosition_{0.0f};
    glm::quat handsRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    float cameraSmoothBeforeDeath_ = 0.0f;        // s, the camera's rotation smoothing
    engine::Tween deathLook_;                     // the turn of the view to the sky
};
