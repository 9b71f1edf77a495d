#pragma once
#include <cstdint>
#include <vector>
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/data/Template.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tween.h"
#include "game/character/Player.h"
#include "game/weapons/IDamageable.h"

class BossPoints;
class Waypoint;

// The helicopter of a boss stage. It hovers ahead of the fighter and, once the fighter sets off
// towards a trigger waypoint, flies from move point to move point, launching each point's batch of
// drones at the fighter's fight waypoint. Knives and element shells do nothing to it; each bazooka
// rocket takes one hit point, and at none it tumbles down, shedding its rotor blades.
class HelicopterBoss : public Player, public IDamageable {
public:
    enum class Axis : int32_t { Y = 0, X = 1, Z = 2 };

    static inline engine::Handle<HelicopterBoss> instance;   // the stage's boss

    // Template and stage.
    engine::Handle<engine::MeshRenderer> mesh;        // the body; its "_Grayscale" flashes on a hit
    engine::Handle<engine::GameObject> graphic;       // the visible body, which hovers
    std::vector<engine::Handle<engine::GameObject>> vanes;   // rotor blades, each with a kinematic body
    int HP = 5;                                       // rocket hits left
    Axis axisRotateVane = Axis::Y;                    // the blades' spin axis; X does not spin
    engine::Asset<engine::Template> dronePrefab;      // the drone to launch
    engine::Asset<engine::Template> launchDroneFX;    // the flash at a launch point
    engine::Handle<engine::GameObject> deathFx;       // shown when the boss goes down (smoke), if any
    std::vector<engine::Handle<engine::Transform>> droneSpawnPoint;   // the two launch points
    std::vector<engine::Handle<engine::Transform>> droneShootPoint;   // where new drones fly first
    float moveSpeed = 5.0f;                           // m/s; each move point's speed replaces it
    std::vector<engine::Handle<engine::Transform>> movePoints;        // in order, each with BossPoints
    std::vector<engine::Handle<engine::Transform>> movePointsCutscene;   // held; nothing reads it

    // State.
    bool shooting = false;             // a drone batch is under way
    bool moving = false;               // flying to a point
    engine::Tween tHovering, tRotationVanes, tMoveToPoint, tLastMoveRight, tLastMoveLeft;
    engine::Handle<BossPoints> currentDronesWaypoint;   // the point whose batch is being launched
    engine::Handle<Waypoint> currentTriggerWaypoint;    // the fighter's waypoint the drones are fought at
    bool started = false;              // the first point has been reached
    bool changeSpawnPoint = false;     // next launch point: clear → 1, set → 0

    static constexpr float hoverHeight = 1.0f;      // m the body bobs
    static constexpr float hoverTime = 2.0f;        // s each way
    static constexpr float vaneTurnTime = 0.5f;     // s per rotor turn
    static constexpr float flashTime = 0.2f;        // s of unscaled time a hit greys the body
    static constexpr float launchFlashScale = 0.3f;
    static constexpr float launchFlashLife = 7.0f;  // s
    static constexpr float droneGrowTime = 0.5f;    // s from a tenth of its size to full
    static constexpr float swayTilt = 10.0f;        // degrees
    static constexpr float swayTime = 3.0f;         // s per sideways swing

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // IDamageable: a knife on the living boss vanishes; only a bazooka rocket hurts it.
    void TakeHit(engine::Transform* targetHit, Shell* shell) override;
    void TakeHitBuster(engine::Transform* targetHit, engine::GameObject* shellObj, IShell* shell) override;

    // Flies to the point (of the current move point); ignored while flying.
    void MoveToPoint(glm::vec3 point);
    engine::Routine LaunchDrone(engine::Handle<BossPoints> p);
    // The endless sideways sway after the last point.
    void LastMove();
    void Death();
    void Hovering();
    void RotationVanes();

    void Fields(engine::FieldVisitor& v) override;

private:
    void OnWaypointTrigger();
    void LaunchOneDrone(const BossPoints& p);
    void Sway(float tilt, engine::Space tiltSpace, float distance);
    void Flash();

    bool triggered = false;   // a trigger waypoint was reported since the last reset
    bool lastPoint = false;   // the last move point has been reached
    int numMovePoint = 0;     // index of the current move point
    int turnValue = 5;        // m of the next sideways swing
};
