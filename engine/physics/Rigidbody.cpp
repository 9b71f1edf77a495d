/*
 * Forwards a body component's calls to the physics world, which holds the simulated state under
 * the component's id. Almost every call goes through Ensure first, so transform and field writes
 * made since the last sync reach the world before it is read or changed. While the component is
 * disabled the id is None, for which the world ignores writes and reads as zero.
 */
#include "engine/physics/Rigidbody.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

STEELWIND_COMPONENT(Rigidbody);

namespace {
PhysicsWorld& World() { return PhysicsSystem::instance().world(); }
} // namespace

void Rigidbody::Fields(FieldVisitor& v) {
    v.Field("mass", mass);
    v.Field("drag", drag);
    v.Field("angularDrag", angularDrag);
    v.Field("useGravity", useGravity);
    v.Field("isKinematic", isKinematic);
    // The constraints are flags that combine, so the bounds are 0 and 126; FreezePositionY with
    // FreezeRotationX, 4 + 16 = 20, lies between.
    v.Field("constraints", constraints, RigidbodyConstraints::None, RigidbodyConstraints::FreezeAll);
    v.Field("collisionDetectionMode", collisionDetectionMode, CollisionDetectionMode::Discrete, CollisionDetectionMode::ContinuousSpeculative);
}

void Rigidbody::OnEnable() { PhysicsSystem::instance().Add(this); }
void Rigidbody::OnDisable() { PhysicsSystem::instance().Remove(this); }

// The cast lets const getters sync too. The id is read only after SyncBody, which as a friend has
// access to it.
BodyId Rigidbody::Ensure() const {
    PhysicsSystem::instance().SyncBody(const_cast<Rigidbody*>(this));
    return id_;
}

// Does not sync, so field writes may still be waiting when this returns.
BodyId Rigidbody::id() const { return id_; }

glm::vec3 Rigidbody::velocity() const { return World().Velocity(Ensure()); }
void Rigidbody::SetVelocity(const glm::vec3& v) { World().SetVelocity(Ensure(), v); }
glm::vec3 Rigidbody::angularVelocity() const { return World().AngularVelocity(Ensure()); }
void Rigidbody::SetAngularVelocity(const glm::vec3& w) { World().SetAngularVelocity(Ensure(), w); }

glm::vec3 Rigidbody::position() const {
    const BodyId id = Ensure();
    // Without a body the world would read as zero, so the transform answers instead.
    return id == BodyId::None ? transform()->position() : World().BodyPose(id).position;
}

glm::quat Rigidbody::rotation() const {
    const BodyId id = Ensure();
    return id == BodyId::None ? transform()->rotation() : World().BodyPose(id).rotation;
}

glm::vec3 Rigidbody::centerOfMass() const { return World().CenterOfMass(Ensure()); }
void Rigidbody::SetCenterOfMass(const glm::vec3& local) { World().SetCenterOfMass(Ensure(), local); }
// An empty optional differs from a zero vector, which would fix the centre at the object's origin.
void Rigidbody::ResetCenterOfMass() { World().SetCenterOfMass(Ensure(), std::nullopt); }
glm::vec3 Rigidbody::worldCenterOfMass() const { return World().WorldCenterOfMass(Ensure()); }

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) { World().AddForce(Ensure(), force, mode); }

void Rigidbody::AddRelativeForce(const glm::vec3& force, ForceMode mode) {
    // Turned into world axes once, now: with the body turned 90 degrees about Y, a force of (0, 0,
    // 1) is applied as (1, 0, 0).
    AddForce(rotation() * force, mode);
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) { World().AddTorque(Ensure(), torque, mode); }

void Rigidbody::AddRelativeTorque(const glm::vec3& torque, ForceMode mode) {
    AddTorque(rotation() * torque, mode);
}

void Rigidbody::AddForceAtPosition(const glm::vec3& force, const glm::vec3& position, ForceMode mode) {
    World().AddForceAtPosition(Ensure(), force, position, mode);
}

void Rigidbody::AddExplosionForce(float explosionForce, const glm::vec3& explosionPosition, float explosionRadius,
                                  float upwardsModifier, ForceMode mode) {
    World().AddExplosionForce(Ensure(), explosionForce, explosionPosition, explosionRadius, upwardsModifier, mode);
}

void Rigidbody::MovePosition(const glm::vec3& p) {
    const BodyId id = Ensure();
    // MoveBody takes a whole pose, so the world's current rotation is passed along.
    World().MoveBody(id, {p, World().BodyPose(id).rotation});
}

void Rigidbody::MoveRotation(const glm::quat& q) {
    const BodyId id = Ensure();
    // Scaled to unit length, so a q of (2, 0, 0, 0) is passed as (1, 0, 0, 0).
    World().MoveBody(id, {World().BodyPose(id).position, glm::normalize(q)});
}

void Rigidbody::Sleep() { World().Sleep(Ensure()); }
void Rigidbody::WakeUp() { World().WakeUp(Ensure()); }
bool Rigidbody::IsSleeping() const { return World().IsSleeping(Ensure()); }

} // namespace engine
