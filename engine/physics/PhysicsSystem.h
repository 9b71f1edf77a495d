#pragma once
#include <memory>
#include <vector>
#include "engine/physics/PhysicsWorld.h"

namespace engine {

class Collider;
class Joint;
class Rigidbody;
class Transform;

// Joins the components to the physics world of the running scenes: builds bodies, colliders and
// joints for enabled components (lazily, so the order of enabling does not matter), carries
// transform writes into the world, steps it at each fixed step, writes poses back and delivers the
// contacts. Components use it; game code uses the components and Physics.
class PhysicsSystem {
public:
    static PhysicsSystem& instance();

    PhysicsWorld& world() { return *world_; }
    const PhysicsSettings& projectSettings() const { return projectSettings_; }

    void Add(Rigidbody* body);
    void Remove(Rigidbody* body);
    void Add(Collider* collider);
    void Remove(Collider* collider);
    void Add(Joint* joint);
    void Remove(Joint* joint);

    // Builds what was enabled since the last call.
    void Flush();
    // Flush, then hands field changes and moved transforms to the world.
    void SyncTransforms();
    // Flush, then hands only moved transforms (with the scale they carry) to the world: what a
    // query needs. Field changes wait for the next step or full sync.
    void SyncMoved();
    // Brings one body up to date (before a Rigidbody call acts on it).
    void SyncBody(Rigidbody* body);
    void Simulate(float dt);

private:
    PhysicsSystem();
    template <class T> static void AddTo(std::vector<T*>& list, T* item);
    template <class T> static void RemoveFrom(std::vector<T*>& list, T* item);
    void ApplyFields(Rigidbody* body);
    void SyncPose(Rigidbody* body);
    void SyncBodies(bool fields);
    void SyncColliders(bool fields);
    void SyncJoints();
    void Build(Collider* collider);
    void Build(Joint* joint);
    void Unbuild(Collider* collider);
    Rigidbody* OwnerOf(const Collider* collider) const;
    PhysicsPose ColliderPose(const Collider* collider, const Rigidbody* owner) const;
    void WriteBack();
    void Deliver();

    PhysicsSettings projectSettings_;
    std::unique_ptr<PhysicsWorld> world_;
    std::vector<Rigidbody*> bodies_;
    std::vector<Collider*> colliders_;
    std::vector<Joint*> joints_;
    bool dirty_ = false;        // something was enabled or lost its owner
    uint64_t syncedPlacements_ = 0;   // Transform::anyWorldVersion() when every pose was last mirrored
    bool recheckOwners_ = false;   // a body came or went: colliders may belong elsewhere now
    std::vector<std::vector<std::pair<Rigidbody*, PhysicsPose>>> writeBuckets_;   // by depth
};

} // namespace engine
