#pragma once
#include <glm/vec3.hpp>
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tween.h"
#include "game/weapons/IShell.h"

class Enemy;

// The thrown knife. In hand its collider is off; launched, it flies straight on one impulse or on
// a curved path to an enemy's face, spinning; its first contact on a hit layer is reported to the
// struck object, and it sticks into pierceable parts, possibly nailing an enemy to the wall behind.
class Shell : public engine::Behaviour, public IShell {
public:
    // Template.
    engine::Handle<engine::GameObject> trail;          // shown in flight, hidden once stuck
    engine::Handle<engine::GameObject> model;          // the visible knife, offset once stuck
    float pierceOffset = 0.0f;                         // m, model's local z once stuck
    glm::vec3 pierceEulerOffset{0.0f};                 // degrees, model's local angles once stuck
    engine::Handle<engine::Transform> rotateAxis;      // pivot that spins in flight
    engine::Handle<engine::Rigidbody> rg;

    // State.
    engine::Handle<engine::ParticleSystem> magicFire;  // fire of the headshot booster, else none
    bool isCollision = false;        // the first qualifying contact happened
    glm::vec3 knifeDirection{0.0f};  // straight: unit launch direction; curved: knife to face, unnormalized
    bool autoAim = false;            // curved homing launch
    bool nailToWalls = true;         // false for a curved launch
    engine::Tween calculatedPathTween;
    glm::vec3 conctactPoint{0.0f};   // world point of the first contact of the last collision
    engine::Tween deathTween;        // the auto-destroy timer
    engine::Handle<Enemy> enemy;     // to nail to a wall, else none
    engine::Handle<engine::Rigidbody> hitPart;   // the enemy part struck, for nailing
    bool checkWall = false;          // the wall-nailing check runs

    static constexpr float autoDestroyTime = 7.0f;   // s of unscaled time
    static constexpr float wallProbeRadius = 0.1f;   // m
    static constexpr float wallAheadDistance = 2.0f; // m
    static constexpr float nailReachClassic = 0.45f; // m from the wall at which an enemy is nailed
    static constexpr float nailReachBig = 0.65f;
    static constexpr float curvedSpeed = 10.0f;      // m/s along the straight line to the face
    static constexpr float curveHeight = 2.0f;       // m, bend of the curved path

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnDestroy() override;

    void LaunchShell(glm::vec3 positionToWorld) override;
    void Hit(engine::GameObject* target) override;
    // Flies on a curved path that ends on the enemy's face, following it while it moves.
    void CalculatedLaunch(Enemy* targetEnemy);
    // Attaches the headshot booster's fire.
    void EnableMagicFire();
    // Sticks the knife into `target` at the last contact point.
    void Pierce(engine::Transform* target);
    void RotateKnife();
    void EnableAutoDestroy();
    // A wall within 2 m ahead.
    bool DetectedHitWall() const;
    // Nails the struck enemy once the knife is within reach of a wall.
    void CheckCollisionWall();

    // What the dynamite shares with the knife. The spin: `model` back to its rest, then
    // `rotateAxis` turning for good about its local y, one turn per Settings::shellRotateSpeed s.
    static void Spin(engine::GameObject* model, engine::Transform* rotateAxis);
    // A wall (Settings::wallMask) within `distance` m along `direction` from `from`.
    static bool WallAhead(glm::vec3 from, glm::vec3 direction, float distance, engine::RaycastHit* hit = nullptr);
    // Once `enemy` is within its reach of a wall along `direction`, nails it there by `hitPart`
    // and kills it; nothing when it is already nailed or no wall is near enough.
    static void NailWhenAtWall(Enemy& enemy, engine::Rigidbody* hitPart, glm::vec3 from, glm::vec3 direction);

private:
    // Leaves the hand at the weapon handler's spawn point, collider on, trail shown, spinning.
    void LeaveHand();
};
