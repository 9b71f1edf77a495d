#pragma once
#include <memory>
#include <optional>
#include <vector>
#include <glm/vec3.hpp>
#include <glm/gtc/quaternion.hpp>
#include "engine/physics/BodySettings.h"
#include "engine/physics/ColliderSettings.h"
#include "engine/physics/ContactEvent.h"
#include "engine/physics/ForceMode.h"
#include "engine/physics/JointSettings.h"
#include "engine/physics/PhysicsIds.h"
#include "engine/physics/PhysicsPose.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/QueryHit.h"

namespace engine {

// A dynamic body whose pose the last step changed (or a kinematic one moved by MoveBody).
struct MovedBody {
    BodyId body = BodyId::None;
    uint64_t userData = 0;
    PhysicsPose pose;   // of the body's object
};

// The physics server: rigid bodies, colliders and joints by opaque id, stepped on demand. Poses
// are those of the owning objects (not of centres of mass). A collider is static, or belongs to a
// body with a pose relative to the body's object; a body's colliders form one compound. Calls with
// an id that is no longer valid do nothing and read as zero.
class PhysicsWorld {
public:
    explicit PhysicsWorld(const PhysicsSettings& settings = {});
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // World.
    const PhysicsSettings& settings() const;
    // Takes new layer names, matrix, gravity and solver settings; pairs are filtered again.
    void ApplySettings(const PhysicsSettings& settings);
    void SetGravity(const glm::vec3& gravity);
    void SetLayersCollide(int a, int b, bool collide);
    bool LayersCollide(int a, int b) const;

    // Bodies.
    BodyId CreateBody(const BodySettings& settings, const PhysicsPose& pose);
    // Destroys the body with its colliders and joints.
    void DestroyBody(BodyId body);
    bool Exists(BodyId body) const;
    PhysicsPose BodyPose(BodyId body) const;
    // Puts the body where its object now is: a teleport for a dynamic body (velocity kept), a move
    // over the next step for a kinematic one, so that it pushes what it meets.
    void SetBodyPose(BodyId body, const PhysicsPose& pose);
    // As SetBodyPose, and the body is listed as moved after the next step (MovePosition).
    void MoveBody(BodyId body, const PhysicsPose& pose);
    void SetMass(BodyId body, float mass);
    void SetDrag(BodyId body, float drag);
    void SetAngularDrag(BodyId body, float angularDrag);
    void SetUseGravity(BodyId body, bool useGravity);
    void SetKinematic(BodyId body, bool isKinematic);
    void SetConstraints(BodyId body, RigidbodyConstraints constraints);
    void SetCollisionDetectionMode(BodyId body, CollisionDetectionMode mode);
    void SetCenterOfMass(BodyId body, std::optional<glm::vec3> centerOfMass);
    glm::vec3 CenterOfMass(BodyId body) const;        // in the body object's frame
    glm::vec3 WorldCenterOfMass(BodyId body) const;
    glm::vec3 Velocity(BodyId body) const;            // m/s
    void SetVelocity(BodyId body, const glm::vec3& velocity);
    glm::vec3 AngularVelocity(BodyId body) const;     // rad/s
    void SetAngularVelocity(BodyId body, const glm::vec3& angularVelocity);
    // Forces and torques wake the body and act in the next step; instant modes add to the velocity
    // at that step too, after any velocity set now.
    void AddForce(BodyId body, const glm::vec3& force, ForceMode mode);
    void AddTorque(BodyId body, const glm::vec3& torque, ForceMode mode);
    void AddForceAtPosition(BodyId body, const glm::vec3& force, const glm::vec3& position, ForceMode mode);
    // A push away from `center` (lowered by `upwardsModifier` for the direction, which lifts what it
    // throws) that falls linearly from full at the centre to none at `radius` (0: no falloff),
    // measured to the body's centre of mass.
    void AddExplosionForce(BodyId body, float force, const glm::vec3& center, float radius,
                           float upwardsModifier, ForceMode mode);
    void Sleep(BodyId body);
    void WakeUp(BodyId body);
    bool IsSleeping(BodyId body) const;

    // Colliders. `pose` is the world pose of the collider's object when `body` is None, else the
    // pose of that object relative to the body's object.
    ColliderId CreateCollider(const ColliderSettings& settings, BodyId body, const PhysicsPose& pose);
    void DestroyCollider(ColliderId collider);
    bool Exists(ColliderId collider) const;
    void SetColliderPose(ColliderId collider, const PhysicsPose& pose);
    PhysicsPose ColliderPose(ColliderId collider) const;   // as given to Create or Set
    // Rebuilds the collider's shape, layer and flags (a new size or scale, a layer change).
    void SetColliderSettings(ColliderId collider, const ColliderSettings& settings);
    const ColliderSettings* GetColliderSettings(ColliderId collider) const;
    BodyId ColliderBody(ColliderId collider) const;
    // The point of the collider nearest to `point`; `point` itself when inside (and for triangle
    // meshes, which have no inside).
    glm::vec3 ClosestPoint(ColliderId collider, const glm::vec3& point) const;
    // World-space bounding box.
    void Bounds(ColliderId collider, glm::vec3& min, glm::vec3& max) const;

    // Joints.
    JointId CreateJoint(const JointSettings& settings);
    void DestroyJoint(JointId joint);
    bool Exists(JointId joint) const;

    // Whether queries first rebuild the bodies whose colliders changed (true unless set), which
    // an onlooker's must not: a rebuild now rather than at the step changes the step.
    void SetQueriesRebuild(bool rebuild);

    // One step of `dt` seconds, then the contacts of the step and the bodies it moved.
    void Step(float dt);
    const std::vector<ContactEvent>& contactEvents() const;
    const std::vector<MovedBody>& movedBodies() const;

    // Queries. A mask has bit n for layer n; `hitTriggers` says whether trigger colliders count.
    // Hits of the "All" queries come nearest first; overlaps in the order the colliders were made.
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, uint32_t mask,
                 bool hitTriggers, QueryHit& hit) const;
    std::vector<QueryHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                     uint32_t mask, bool hitTriggers) const;
    // A sphere swept along the direction. The first-hit form ignores colliders the sphere already
    // overlaps where it starts; the All form reports them at distance 0, at the origin, with the
    // normal against the direction.
    bool SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, float maxDistance,
                    uint32_t mask, bool hitTriggers, QueryHit& hit) const;
    std::vector<QueryHit> SphereCastAll(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                        float maxDistance, uint32_t mask, bool hitTriggers) const;
    std::vector<ColliderId> OverlapSphere(const glm::vec3& center, float radius, uint32_t mask,
                                          bool hitTriggers) const;
    std::vector<ColliderId> OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                                       const glm::quat& rotation, uint32_t mask, bool hitTriggers) const;
    uint64_t ColliderUserData(ColliderId collider) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
