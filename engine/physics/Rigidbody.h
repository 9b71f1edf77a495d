#pragma once
#include <glm/vec3.hpp>
#include <glm/gtc/quaternion.hpp>
#include "engine/core/Component.h"
#include "engine/physics/CollisionDetectionMode.h"
#include "engine/physics/ForceMode.h"
#include "engine/physics/PhysicsIds.h"
#include "engine/physics/RigidbodyConstraints.h"

namespace engine {

// Makes its object a simulated body. Colliders on the object and on children without a body of
// their own form its shape. Writing the transform moves the body; after each physics step the body
// writes its pose back to the transform. Field changes take effect at the next use or step.
class Rigidbody final : public Component {
public:
    float mass = 1.0f;                 // kg
    float drag = 0.0f;                 // linear drag, 1/s: each step v /= 1 + drag·dt
    float angularDrag = 0.05f;         // angular drag, 1/s
    bool useGravity = true;
    bool isKinematic = false;          // moved only by script; pushes dynamic bodies
    RigidbodyConstraints constraints = RigidbodyConstraints::None;   // world axes
    CollisionDetectionMode collisionDetectionMode = CollisionDetectionMode::Discrete;

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    glm::vec3 velocity() const;                 // m/s
    void SetVelocity(const glm::vec3& v);
    glm::vec3 angularVelocity() const;          // rad/s, world axes
    void SetAngularVelocity(const glm::vec3& w);
    glm::vec3 position() const;                 // of the body's object, as the physics has it
    glm::quat rotation() const;
    glm::vec3 centerOfMass() const;             // in the object's frame, m
    void SetCenterOfMass(const glm::vec3& local);
    void ResetCenterOfMass();                   // back to the centre of the colliders
    glm::vec3 worldCenterOfMass() const;

    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);   // in the body's axes
    void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const glm::vec3& force, const glm::vec3& position, ForceMode mode = ForceMode::Force);
    // Full force at the centre falling linearly to none at `radius` (0: everywhere full), pushing
    // away from a centre lowered by `upwardsModifier` so that the blast also lifts.
    void AddExplosionForce(float explosionForce, const glm::vec3& explosionPosition, float explosionRadius,
                           float upwardsModifier = 0.0f, ForceMode mode = ForceMode::Force);
    // Moves the body over the next step (kinematic: pushing what it meets); the transform follows
    // after the step.
    void MovePosition(const glm::vec3& position);
    void MoveRotation(const glm::quat& rotation);
    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    BodyId id() const;   // the body in the physics world, None while disabled

private:
    friend class PhysicsSystem;
    BodyId Ensure() const;
    BodyId id_ = BodyId::None;
    size_t systemSlot_ = SIZE_MAX;
    uint64_t syncedVersion_ = 0;     // transform version the body last matched
    // Values last handed to the physics world, to notice field writes.
    float appliedMass_ = 0.0f, appliedDrag_ = 0.0f, appliedAngularDrag_ = 0.0f;
    bool appliedGravity_ = true, appliedKinematic_ = false;
    RigidbodyConstraints appliedConstraints_ = RigidbodyConstraints::None;
    CollisionDetectionMode appliedDetection_ = CollisionDetectionMode::Discrete;
};

} // namespace engine
