#pragma once
#include <cstdint>
#include <vector>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tween.h"
#include "game/weapons/IDamageable.h"

class Waypoint;

// An enemy of a boss stage, launched by the helicopter boss. It flies to a shoot point beside the
// boss, then chases between the fighter's fight waypoint and the fighter, weaving sideways in a
// corridor that narrows as it closes in, now and then dodging a throw aimed at it; it kills the
// fighter when it reaches it. Knives knock it down; booster projectiles do nothing to it. It counts
// as an enemy of the fight waypoint and of the level's progress.
class Drone : public engine::Behaviour, public IDamageable {
public:
    enum class AxisRotate : int32_t { X = 0, Y = 1, Z = 2 };
    enum class TypeRotate : int32_t { Around360 = 0, Range = 1 };

    // Template.
    int strenght = 1;                    // knife hits it takes
    float speed = 1.0f;                  // forward speed factor (see Movement)
    glm::vec2 sideSpeed{0.0f};           // range of the sideways speed factor
    float fallSpeed = 6.0f;              // extra downward force per kg once dead
    float valueRotateVane = 360.0f;      // degrees of one blade spin
    float speedRotateVane = 0.2f;        // s of one blade spin or swing
    AxisRotate axisRotateVane = AxisRotate::Y;
    TypeRotate typeRotate = TypeRotate::Around360;
    glm::vec3 rangeRotate{0.0f};         // degrees of a blade swing (Range)
    engine::Handle<engine::GameObject> graphic;   // the body
    engine::Handle<engine::GameObject> fx;        // shown on death
    engine::Handle<engine::Rigidbody> rg;
    std::vector<engine::Handle<engine::MeshRenderer>> meshes;   // parts greyed on death
    std::vector<engine::Handle<engine::GameObject>> vanes;      // the two blades

    // State.
    engine::Tween tRotationVanes1, tRotationVanes2;
    bool isAttacking = false;
    bool isDead = false;
    bool isMoving = false;               // chasing; clear while flying to the shoot point or dodging

    static constexpr float switchDistance = 5.0f;   // m: nearer the waypoint it goes for the fighter
    static constexpr float killDistance = 1.0f;     // m from the fighter that kills it
    static constexpr float stopDistance = 0.5f;     // m from the target at which it stops moving
    static constexpr int dodgeChance = 35;          // a draw in [0, 100] up to this dodges
    static constexpr float dodgeRoll = 25.0f;       // degrees
    static constexpr float dodgeStep = 1.0f;        // m sideways
    static constexpr float deadLifetime = 6.0f;     // s a downed drone stays before it is cleared

    void Fields(engine::FieldVisitor& v) override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    // IDamageable.
    void TakeHit(engine::Transform* targetHit, Shell* shell) override;
    void TakeHitBuster(engine::Transform*, engine::GameObject*, IShell*) override {}

    void Dead();
    void Attack();
    void Movement();
    void GetRandomSideDirection();
    void MoveLeft() { Dodge(-1.0f); }
    void MoveRight() { Dodge(1.0f); }
    void RandomMove();
    void StartShoot();
    void CreateFlyPivot();
    void AddToList();
    void RotationVanes();
    void LookAt();
    void Move(bool state) { isMoving = state; }
    // m to the target's point (1 m above it); −1 without a target.
    float DistanceToTarget() const;
    glm::vec3 DirectionToTarget() const;
    glm::vec3 DirectionToPlayer() const;

    // What it flies at now: the fight waypoint or the fighter; none before its start.
    engine::Transform* target() const { return target_.get(); }
    engine::Collider* ownCollider() const { return collider_.get(); }

private:
    void UpdateTarget();
    void Dodge(float side);
    engine::Transform* Player() const;
    engine::Transform* FightWaypoint() const;

    engine::Handle<engine::Transform> target_;
    float currentSideSpeed = 0.0f;
    bool turned = false;                  // a dodge is under way
    engine::Handle<Waypoint> currentWaypoint;   // the fight waypoint it is counted on
    engine::Handle<engine::Transform> dronePivot;   // frame of the corridor, facing the fight waypoint
    float sideDirectionDamp = 0.0f;       // 0..1 blend between the side directions
    glm::vec2 previousSideDirection{0.0f};
    glm::vec2 targetSideDirection{0.0f};
    engine::Handle<engine::Collider> collider_;
};
