#pragma once
#include <memory>
#include <vector>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/character/Player.h"
#include "game/enemies/EnemyType.h"
#include "game/weapons/IDamageable.h"

class AI;
class Condition;
class ProceduralRagdoll;
class RagdollMovement;

// The face and body materials of an enemy's moods.
struct EnemyMaterials {
    engine::Asset<engine::Material> defaultFace;
    engine::Asset<engine::Material> knockFace;
    engine::Asset<engine::Material> deadFace;
    bool onDeadChangeMaterial = false;    // the body takes `dead` on death (else it turns grey)
    engine::Asset<engine::Material> dead; // body material on death

    void Fields(engine::FieldVisitor& v);
};

// What an enemy needs to know of a knife that struck it.
struct KnifeHit {
    glm::vec3 knifeDirection{0.0f};   // the knife's flight direction
    glm::vec3 position{0.0f};         // where the knife is, m
    bool autoAim = false;             // a homing knife
    bool checkWall = false;           // the knife is about to nail the enemy to a wall
};

// A hostile ragdoll character. It stands where the stage placed it, chases the fighter once near,
// and kills it if it stays within reach long enough. Knives and boosters knock it down, push its
// parts and take its hit points; it gets up again unless it died. On death it changes its face and
// body, leaves the route's waypoints and is counted by the level. `AI` drives it each physics step.
class Enemy : public Player, public IDamageable {
public:
    // Template.
    EnemyType enemyType = EnemyType::classic;                // size class
    engine::Handle<engine::MeshRenderer> mesh;               // the body's main renderer
    std::vector<engine::Handle<engine::MeshRenderer>> bodyRenderers;   // every renderer of the body
    engine::Handle<engine::MeshRenderer> face;               // shows the mood; may be absent
    engine::Handle<engine::GameObject> checkGround;          // origin of the ground ray
    engine::Handle<engine::GameObject> skelet;               // skeleton shown by the shock condition
    engine::Handle<engine::Rigidbody> pelvis;                // main body part of the ragdoll
    engine::Handle<engine::GameObject> weapon;               // the hand weapon
    std::vector<engine::Handle<engine::Rigidbody>> rgSegments;   // every body part
    EnemyMaterials enemyMaterials;
    engine::Handle<Condition> condition;
    engine::Handle<ProceduralRagdoll> proceduralRagdoll;
    engine::Handle<RagdollMovement> ragdollMovement;
    engine::Handle<AI> aiScript;
    int drag = 0;                    // 1/s, linear drag of the body parts while standing
    bool failEnemy = false;          // exempt from the fall-below-the-floor death

    // State.
    engine::Handle<engine::GameObject> currentTarget;   // the fighter, once found
    float HP = 4.0f;                 // hit points
    float speedRgMove = 1.0f;        // set from the tuning at start; not read
    float speedEnemyMove = 0.0f;     // N, pull of the pelvis towards the root
    bool isGround = false;           // the last ground ray hit (CheckGround)
    bool knockDown = false;          // limp after a hit, until it has stood up again
    bool isAttacking = false;
    bool isNail = false;             // nailed to a wall by a knife
    std::vector<engine::Handle<engine::GameObject>> waypoints;   // route waypoints that count this enemy
    std::vector<glm::quat> rgRotateValue;   // standing world rotation of each body part
    float highMainFloor = 0.0f;      // m, height of the floor under the pelvis at start
    float timerTakeDamage = 0.0f;    // s of airborne time gathered
    engine::Coroutine WakingUpCoroutine;
    engine::Coroutine attackCoroutine;

    void Awake() override;

    // IDamageable.
    void TakeHit(engine::Transform* targetHit, Shell* shell) override;
    void TakeHitBuster(engine::Transform* targetHit, engine::GameObject* shellObj, IShell* shell) override;
    // A knife struck the part `targetHit`.
    void TakeKnifeHit(engine::Transform* targetHit, const KnifeHit& knife);

    // Knocks the enemy down and takes damage (all of its hit points with oneShot); true when this
    // hit killed it.
    bool TakeDamage(float damage, bool oneShot);
    void Dead() override;
    // Dies at once and hides; leaves the books and is destroyed after clearDataDelay s (unscaled).
    void InstantDead(float clearDataDelay);

    void ShakeRagdoll(float damage);
    void DropWeapon();
    void SetLayerRgSegments(int layer);
    void SetRgGravityState(bool state);
    void AddWaypoint(engine::GameObject* waypoint);
    void SetMoveSpeed(float speed) { speedEnemyMove = speed; }
    void SetTarget(engine::GameObject* target) { currentTarget = target; }

    // Movement operations used by the AI. Falling and CountTimeFalling read isGround as the AI's
    // last ground ray left it.
    void StartRgSettings();
    void StartSpeedSettings();
    void GetGroundPosition();
    // Casts the ground ray; isGround keeps the answer until the next cast.
    bool CheckGround();
    float DistanceToPlayer() const;
    void CheckToDestroy();
    void Falling();
    void Gravity();
    void MovementRg();
    void LookToTargetRotation(engine::GameObject* target);
    void StopMove();
    void CountTimeFalling(float time);
    void Attack();
    void StopAttack();

    // Where the enemy is: its pelvis, or its object without one.
    glm::vec3 PelvisPosition() const;
    // The collider that waypoints and hostages detect (on the enemy's own object), or null.
    engine::Collider* MainCollider() const;
    // The body's material as drawn now, and one material for every body renderer.
    engine::Material* BodyMaterial() const;
    void SetBodyMaterial(const std::shared_ptr<engine::Material>& material);

    void Fields(engine::FieldVisitor& v) override;

private:
    engine::Routine WakeUp(float time);
    engine::Routine BalanceRg();
    engine::Routine AttackRoutine();
    void SetFace(const engine::Asset<engine::Material>& material);
    void TurnBodyGrey();
    void LeaveWaypoints();
    void RequestSlowMotion();

    glm::quat pelvisFacing_{1.0f, 0.0f, 0.0f, 0.0f};   // the pelvis's standing rotation in the facing frame
};
