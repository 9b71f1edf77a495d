#pragma once
#include <cstdint>
#include <glm/vec3.hpp>
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"

// The hand that holds the weapon.
enum class ActiveHand : int32_t { Right = 0, Left = 1 };

// Animates an enemy's limbs without clips: while walking it swings the legs, the free arm, the
// weapon forearm and the upper spine by small angle steps every physics step; while attacking it
// swings the weapon arm down and back; on demand it holds a T-pose or trembles. It writes local
// Euler angles (degrees) straight onto the ragdoll's bones; the balance and the physics keep the
// body upright. Working angles live here and are never read back from the bones while moving.
class RagdollMovement : public engine::Behaviour {
public:
    // Limits (degrees, from the reference angles) and working angles of the legs.
    struct LegParts {
        float minUpAngle = -35.0f;   // how far the back upper leg falls
        float maxUpAngle = 30.0f;    // how far the forward upper leg rises
        float minLowerAngle = 0.0f;  // knee of the back leg
        float maxLowerAngle = 15.0f; // knee of the forward leg
        bool isInvertAxis = true;    // the forward knee bends positive (false: negative)
        glm::vec3 upRightRotate{0.0f};
        glm::vec3 lowerRightRotate{0.0f};
        glm::vec3 upLeftRotate{0.0f};
        glm::vec3 lowerLeftRotate{0.0f};

        void Fields(engine::FieldVisitor& v);
    };

    // Limits and working angles of the arms.
    struct HandParts {
        float minBatAngle = -15.0f;    // not used by the motion
        float maxBatAngle = 15.0f;     // not used by the motion
        float minEmptyAngle = -15.0f;  // not used by the motion
        float maxEmptyAngle = 15.0f;   // not used by the motion
        float minAttackAngle = 55.0f;  // degrees the weapon arm strikes past its rest angle
        float maxAttackAngle = 25.0f;  // degrees it swings back past it on the return
        bool isBack = false;           // the attack is on its way back
        glm::vec3 batHandRotate{0.0f};           // activeForeArm
        glm::vec3 emptyHandRotate{0.0f};         // secondArm
        glm::vec3 emptyHandRotate2{0.0f};        // secondForeArm
        glm::vec3 attackHandRotate{0.0f};        // activeArm
        glm::vec3 attackHandStartRotation{0.0f}; // activeArm at rest

        void Fields(engine::FieldVisitor& v);
    };

    // The pose of the shock condition (local Euler angles, degrees).
    struct TPoseSettings {
        float legLocalEulerZ = 21.0f;
        float headLocalEulerZ = -22.0f;
        glm::vec3 rightHandLocalEuler{10.0f, -67.0f, 16.0f};
        glm::vec3 leftHandLocalEuler{19.0f, 6.7f, -16.0f};

        void Fields(engine::FieldVisitor& v);
    };

    // Step sizes, degrees per standard 0.02 s step at simulation speed 1.
    static constexpr float speedLeg = 1.6f;
    static constexpr float speedHand = 0.4f;
    static constexpr float speedAttack = 2.5f;
    static constexpr float speedSpine = 0.2f;

    // Bones of the ragdoll (template).
    engine::Handle<engine::Transform> head;
    engine::Handle<engine::Transform> middleSpine;
    engine::Handle<engine::Transform> hips;
    engine::Handle<engine::Transform> activeArm;      // upper arm of the weapon hand
    engine::Handle<engine::Transform> activeForeArm;
    engine::Handle<engine::Transform> secondArm;      // the free arm
    engine::Handle<engine::Transform> secondForeArm;
    engine::Handle<engine::Transform> leftUpLeg;
    engine::Handle<engine::Transform> leftLeg;
    engine::Handle<engine::Transform> rightUpLeg;
    engine::Handle<engine::Transform> rightLeg;

    ActiveHand activeHand = ActiveHand::Right;
    float minAngleSpine = -3.0f;    // not used by the motion
    float maxAngleSpine = 3.0f;     // not used by the motion
    glm::vec3 spineRotate{0.0f};    // working local Euler angles of middleSpine
    bool isMovement = false;        // walking motion on (see MovementState)
    bool isTPose = false;           // T-pose held: walking suspended
    LegParts legParts;
    HandParts handParts;
    TPoseSettings TposeSettings;
    float simulationSpeed = 1.0f;   // scales all motion; conditions lower it to 0
    bool rightStep = true;          // the right leg is the one swinging forward
    bool isAttack = false;          // attack swing on

    // Reference angles captured at creation.
    glm::vec3 upRStart{0.0f}, upLStart{0.0f}, lowerRStart{0.0f}, lowerLStart{0.0f};
    glm::vec3 hAttackStart{0.0f}, hBatStart{0.0f}, hEmptyStart{0.0f}, hEmpty2Start{0.0f};

    void Awake() override;
    void FixedUpdate() override;

    bool MovementState() const { return isMovement; }
    // Ignored (with a diagnostic) while the T-pose is held.
    void SetMovementState(bool state);

    // Working angles from the bones' current local angles.
    void SaveCurrentRotation();
    // Reference angles from the bones' current local angles.
    void GetStartRotation();

    // One step of the attack swing; ResetAttackHand puts the arm back to rest.
    void Attack();
    void ResetAttackHand();

    // One walking step each.
    void MovementLegs();
    void MovementHands();
    void MovementSpine();

    // Turns the legs apart, the head aside and the forearms out over `speed` s.
    void SetTPose(float speed);
    void ResetPose() { isTPose = false; }
    // Endless back-and-forth of legs, arms and head, `force` degrees, `speed` s per swing.
    void ShakeParts(float speed, float force);
    // Stops the rotation animations of the posing bones (the arms' trembling goes on).
    void TweensKill();

    // The step scale k: simulationSpeed × physics step (s) × 50.
    float GetAnimationSpeed() const;

    void Fields(engine::FieldVisitor& v) override;

private:
    // One leg's swing forward (`up`, `lower`) while the other falls back (`otherUp`, `otherLower`);
    // true once the forward leg has reached its limit.
    bool SwingLegs(glm::vec3& up, const glm::vec3& upStart, glm::vec3& lower, const glm::vec3& lowerStart,
                   glm::vec3& otherUp, const glm::vec3& otherUpStart, glm::vec3& otherLower,
                   const glm::vec3& otherLowerStart, float step) const;
};
