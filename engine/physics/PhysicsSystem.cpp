/*
 * Keeps the physics world in step with the Rigidbody, Collider and Joint components, and runs it
 * at each fixed step. Components register here and are built into the world later, by Flush for
 * bodies and colliders and by SyncJoints for joints. Each step sends changed fields and transforms
 * in, advances the world, writes moved bodies back to their transforms and then calls the contact
 * callbacks. The applied and synced values kept on the components record what the world last
 * received, so that only differences are sent. Queries take the shorter path through SyncMoved.
 */
#include "engine/physics/PhysicsSystem.h"
#include <algorithm>
#include <cmath>
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/Assets.h"
#include "engine/data/ContentError.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

PhysicsPose WorldPose(const Transform* t) { return {t->position(), t->rotation()}; }

// A quaternion and its negative are the same rotation, so the dot product is taken without its
// sign.
bool Near(const PhysicsPose& a, const PhysicsPose& b) {
    return glm::length(a.position - b.position) < 1e-5f && std::abs(glm::dot(a.rotation, b.rotation)) > 1.0f - 1e-7f;
}

// Scale gets a tolerance because it is computed through the parents and may differ by rounding.
bool SameShape(const ColliderSettings& a, const ColliderSettings& b) {
    return a.shape == b.shape && a.center == b.center && a.size == b.size && a.radius == b.radius &&
           a.height == b.height && a.direction == b.direction && a.mesh == b.mesh &&
           glm::length(a.scale - b.scale) < 1e-6f && a.layer == b.layer && a.isTrigger == b.isTrigger &&
           a.friction == b.friction && a.bounciness == b.bounciness;
}

bool SameJoint(const JointSettings& a, const JointSettings& b) {
    return a.kind == b.kind && a.anchor == b.anchor && a.axis == b.axis && a.swingAxis == b.swingAxis &&
           a.lowTwistLimit == b.lowTwistLimit && a.highTwistLimit == b.highTwistLimit &&
           a.swing1Limit == b.swing1Limit && a.swing2Limit == b.swing2Limit && a.useLimits == b.useLimits &&
           a.minLimit == b.minLimit && a.maxLimit == b.maxLimit && a.enableCollision == b.enableCollision;
}

int Depth(const Transform* t) {
    int depth = 0;
    for (const Transform* p = t->parent(); p; p = p->parent()) ++depth;
    return depth;
}

PhysicsSettings LoadProjectSettings() {
    PhysicsSettings settings;
    const auto file = Assets::contentRoot() / "physics.json";
    if (!std::filesystem::exists(file)) {
        Log::Warning("physics.json not found in {}: every layer collides with every other", Assets::contentRoot().string());
        return settings;
    }
    std::string error;
    if (!PhysicsSettings::Load(file, settings, error)) throw ContentError("physics.json", "", "", "", error);
    return settings;
}

} // namespace

PhysicsSystem& PhysicsSystem::instance() {
    static PhysicsSystem system;
    return system;
}

PhysicsSystem::PhysicsSystem()
    : projectSettings_(LoadProjectSettings()), world_(std::make_unique<PhysicsWorld>(projectSettings_)) {
    Engine::AddHook(FramePhase::FixedStep, [this] { Simulate(Time::deltaTime); });
    // What tests or a level changed (layer collisions, gravity) goes back to the project's values.
    Engine::onReset() += [this] { world_->ApplySettings(projectSettings_); };
}

// ---- Registration ----

template <class T> void PhysicsSystem::AddTo(std::vector<T*>& list, T* item) {
    // SIZE_MAX marks an item that is in no list, so adding twice does nothing.
    if (item->systemSlot_ != SIZE_MAX) return;
    item->systemSlot_ = list.size();
    list.push_back(item);
}

template <class T> void PhysicsSystem::RemoveFrom(std::vector<T*>& list, T* item) {
    const size_t slot = item->systemSlot_;
    // The last item fills the gap, so removal takes constant time but changes the order: taking A
    // from A, B, C leaves C, B. An item that is itself the last gets its own slot written back
    // first, so SIZE_MAX has to come at the end.
    list[slot] = list.back();
    list[slot]->systemSlot_ = slot;
    list.pop_back();
    item->systemSlot_ = SIZE_MAX;
}

void PhysicsSystem::Add(Rigidbody* body) {
    AddTo(bodies_, body);
    // Colliders already built on this object or below it may now belong to the new body, so the
    // next Flush looks at their owners again.
    dirty_ = recheckOwners_ = true;
}

void PhysicsSystem::Remove(Rigidbody* body) {
    if (body->systemSlot_ == SIZE_MAX) return;
    RemoveFrom(bodies_, body);
    // The world takes the body's colliders and joints along; their components build again.
    for (Collider* c : colliders_) {
        // Without an id the next Flush builds the collider anew, under a body further up or, if
        // there is none, without a body.
        if (c->owner_ != body) continue;
        c->id_ = ColliderId::None;
        c->owner_ = nullptr;
    }
    for (Joint* j : joints_)
        if (j->id_ != JointId::None && !world_->Exists(j->id_)) j->id_ = JointId::None;
    world_->DestroyBody(body->id_);
    body->id_ = BodyId::None;
    dirty_ = recheckOwners_ = true;
}

void PhysicsSystem::Add(Collider* collider) {
    AddTo(colliders_, collider);
    dirty_ = true;
}

void PhysicsSystem::Remove(Collider* collider) {
    if (collider->systemSlot_ == SIZE_MAX) return;
    RemoveFrom(colliders_, collider);
    Unbuild(collider);
}

void PhysicsSystem::Add(Joint* joint) {
    AddTo(joints_, joint);
    // dirty_ is not set because Flush does not build joints; SyncJoints does, in the next
    // Simulate.
    joint->built_ = false;
}

void PhysicsSystem::Remove(Joint* joint) {
    if (joint->systemSlot_ == SIZE_MAX) return;
    RemoveFrom(joints_, joint);
    world_->DestroyJoint(joint->id_);
    joint->id_ = JointId::None;
    joint->built_ = false;
}

// ---- Building ----

void PhysicsSystem::Flush() {
    if (!dirty_) return;
    dirty_ = false;
    // Bodies come before colliders because Build passes on the owner's body id.
    for (Rigidbody* rb : bodies_) {
        if (rb->id_ != BodyId::None) continue;
        BodySettings s;
        s.mass = rb->mass;
        s.drag = rb->drag;
        s.angularDrag = rb->angularDrag;
        s.useGravity = rb->useGravity;
        s.isKinematic = rb->isKinematic;
        s.constraints = rb->constraints;
        s.collisionDetectionMode = rb->collisionDetectionMode;
        s.userData = reinterpret_cast<uint64_t>(rb);
        rb->id_ = world_->CreateBody(s, WorldPose(rb->transform()));
        rb->syncedVersion_ = rb->transform()->worldVersion();
        rb->appliedMass_ = rb->mass;
        rb->appliedDrag_ = rb->drag;
        rb->appliedAngularDrag_ = rb->angularDrag;
        rb->appliedGravity_ = rb->useGravity;
        rb->appliedKinematic_ = rb->isKinematic;
        rb->appliedConstraints_ = rb->constraints;
        rb->appliedDetection_ = rb->collisionDetectionMode;
    }
    const bool recheck = recheckOwners_;
    recheckOwners_ = false;
    for (Collider* c : colliders_) {
        if (c->id_ == ColliderId::None) Build(c);
        else if (recheck && OwnerOf(c) != c->owner_) {
            Unbuild(c);
            Build(c);
        }
    }
}

// The nearest registered body on the object itself or above it wins; one that is not registered is
// passed over and the walk goes on. Null means that the collider has no body and is placed in
// world space.
Rigidbody* PhysicsSystem::OwnerOf(const Collider* collider) const {
    for (const Transform* t = collider->transform(); t; t = t->parent()) {
        Rigidbody* rb = t->gameObject()->GetComponent<Rigidbody>();
        if (rb && rb->systemSlot_ != SIZE_MAX) return rb;
    }
    return nullptr;
}

// With an owner the pose is relative to it: a body at (10, 0, 0) and a collider at (12, 0, 0),
// both unturned, give (2, 0, 0). Scale is not part of a pose and reaches the shape through
// Describe instead.
PhysicsPose PhysicsSystem::ColliderPose(const Collider* collider, const Rigidbody* owner) const {
    if (!owner) return WorldPose(collider->transform());
    if (owner->gameObject() == collider->gameObject()) return PhysicsPose{};
    return WorldPose(owner->transform()).Inverse() * WorldPose(collider->transform());
}

// The owner must have its body id already, which holds after the body loop in Flush. Version and
// parent are noted so that SyncColliders can tell later moves and reparenting.
void PhysicsSystem::Build(Collider* c) {
    Rigidbody* owner = OwnerOf(c);
    c->applied_ = c->Describe(c->transform()->lossyScale());
    c->appliedPose_ = ColliderPose(c, owner);
    c->owner_ = owner;
    c->id_ = world_->CreateCollider(c->applied_, owner ? owner->id_ : BodyId::None, c->appliedPose_);
    c->syncedVersion_ = c->transform()->worldVersion();
    c->syncedParent_ = c->transform()->parent();
}

void PhysicsSystem::Unbuild(Collider* c) {
    world_->DestroyCollider(c->id_);
    c->id_ = ColliderId::None;
    c->owner_ = nullptr;
}

// A new joint that has to wait keeps built_ false, and SyncJoints tries it again at the next step.
// Having no connected body at all is valid and is passed on as BodyId::None.
void PhysicsSystem::Build(Joint* j) {
    Rigidbody* own = j->GetComponent<Rigidbody>();
    Rigidbody* connected = j->connectedBody.get();
    if (!own || own->id_ == BodyId::None) return;                 // waits for its body
    if (connected && connected->id_ == BodyId::None) return;      // and for the other one
    JointSettings s = j->Describe();
    s.body = own->id_;
    s.connectedBody = connected ? connected->id_ : BodyId::None;
    j->id_ = world_->CreateJoint(s);
    j->applied_ = s;
    j->appliedConnected_ = connected;
    j->built_ = true;
}

// ---- Sync ----

void PhysicsSystem::ApplyFields(Rigidbody* rb) {
    const BodyId id = rb->id_;
    // Each line compares with what the world last got; the assignment yields the new value, so one
    // expression both records and sends it.
    if (rb->mass != rb->appliedMass_) world_->SetMass(id, rb->appliedMass_ = rb->mass);
    if (rb->drag != rb->appliedDrag_) world_->SetDrag(id, rb->appliedDrag_ = rb->drag);
    if (rb->angularDrag != rb->appliedAngularDrag_) world_->SetAngularDrag(id, rb->appliedAngularDrag_ = rb->angularDrag);
    if (rb->useGravity != rb->appliedGravity_) world_->SetUseGravity(id, rb->appliedGravity_ = rb->useGravity);
    if (rb->isKinematic != rb->appliedKinematic_) world_->SetKinematic(id, rb->appliedKinematic_ = rb->isKinematic);
    if (rb->constraints != rb->appliedConstraints_) world_->SetConstraints(id, rb->appliedConstraints_ = rb->constraints);
    if (rb->collisionDetectionMode != rb->appliedDetection_)
        world_->SetCollisionDetectionMode(id, rb->appliedDetection_ = rb->collisionDetectionMode);
}

void PhysicsSystem::SyncPose(Rigidbody* rb) {
    const uint64_t version = rb->transform()->worldVersion();
    // WriteBack notes the version after its own writes, so a body moved only by the simulation
    // stops here and is not sent its own pose again.
    if (version == rb->syncedVersion_) return;
    world_->SetBodyPose(rb->id_, WorldPose(rb->transform()));
    rb->syncedVersion_ = version;
}

void PhysicsSystem::SyncBody(Rigidbody* rb) {
    Flush();
    if (rb->id_ == BodyId::None) return;
    ApplyFields(rb);
    SyncPose(rb);
}

void PhysicsSystem::SyncBodies(bool fields) {
    for (Rigidbody* rb : bodies_) {
        if (rb->id_ == BodyId::None) continue;
        if (fields) ApplyFields(rb);
        SyncPose(rb);
    }
}

void PhysicsSystem::SyncColliders(bool fields) {
    for (size_t i = 0; i < colliders_.size(); ++i) {
        Collider* c = colliders_[i];
        if (c->id_ == ColliderId::None) continue;
        Transform* t = c->transform();
        const uint64_t version = t->worldVersion();
        // The scale changes only with the version: an unmoved collider keeps the one applied.
        const bool moved = version != c->syncedVersion_;
        const glm::vec3 scale = moved ? t->lossyScale() : c->applied_.scale;
        if (moved) {
            c->syncedVersion_ = version;
            if (t->parent() != c->syncedParent_) {
                c->syncedParent_ = t->parent();
                // A collider is created for one particular body, so a new owner means building it
                // again, pose and settings included.
                if (OwnerOf(c) != c->owner_) {
                    Unbuild(c);
                    Build(c);
                    continue;
                }
            }
            // On the body's own object the relative pose is the identity and cannot change.
            if (c->owner_ == nullptr || c->owner_->gameObject() != c->gameObject()) {
                const PhysicsPose pose = ColliderPose(c, c->owner_);
                // A child carried along by its body gets a new version but nearly the same
                // relative pose, so nothing is sent. The comparison is with the last pose sent, so
                // small drifts add up until they count.
                if (!Near(pose, c->appliedPose_)) world_->SetColliderPose(c->id_, c->appliedPose_ = pose);
            }
        }
        // A moved collider goes on even without fields, as its scale may have changed.
        if (!moved && !fields) continue;
        ColliderSettings s = c->Describe(scale);
        if (!SameShape(s, c->applied_)) {
            c->applied_ = std::move(s);
            world_->SetColliderSettings(c->id_, c->applied_);
        }
    }
}

void PhysicsSystem::SyncJoints() {
    for (Joint* j : joints_) {
        if (!j->built_) {
            Build(j);
            continue;
        }
        if (!world_->Exists(j->id_)) continue;   // one of its bodies went: the joint is broken
        const JointSettings s = j->Describe();
        if (!SameJoint(s, j->applied_) || j->connectedBody.get() != j->appliedConnected_) {
            world_->DestroyJoint(j->id_);
            j->id_ = JointId::None;
            Build(j);
        }
    }
}

void PhysicsSystem::SyncTransforms() {
    Flush();
    SyncBodies(true);
    SyncColliders(true);
    syncedPlacements_ = Transform::anyWorldVersion();
}

// Queries call this: when no transform moved since the last sync there is nothing to look at.
void PhysicsSystem::SyncMoved() {
    // A new body or collider sets dirty_ without any transform having to move, so the version
    // alone is not enough.
    if (!dirty_ && syncedPlacements_ == Transform::anyWorldVersion()) return;
    Flush();
    SyncBodies(false);
    SyncColliders(false);
    syncedPlacements_ = Transform::anyWorldVersion();
}

// ---- Steps ----

void PhysicsSystem::Simulate(float dt) {
    // The order matters: joints need the body ids made by SyncTransforms, and transforms are
    // written back before the callbacks, which then see the objects where the step left them.
    SyncTransforms();
    SyncJoints();
    world_->Step(dt);
    WriteBack();
    Deliver();
}

// Parents first, so that a child's pose is not moved again by its parent's.
void PhysicsSystem::WriteBack() {
    const auto& moved = world_->movedBodies();
    if (moved.empty()) return;
    for (auto& bucket : writeBuckets_) bucket.clear();
    for (const MovedBody& m : moved) {
        auto* rb = reinterpret_cast<Rigidbody*>(m.userData);
        const size_t depth = static_cast<size_t>(Depth(rb->transform()));
        // A root body goes in bucket 0 and one two levels down in bucket 2, with bucket 1 perhaps
        // empty.
        if (depth >= writeBuckets_.size()) writeBuckets_.resize(depth + 1);
        writeBuckets_[depth].push_back({rb, m.pose});
    }
    for (const auto& bucket : writeBuckets_)
        for (const auto& [rb, pose] : bucket) rb->transform()->SetPositionAndRotation(pose.position, pose.rotation);
    for (const auto& bucket : writeBuckets_)
        for (const auto& [rb, pose] : bucket) rb->syncedVersion_ = rb->transform()->worldVersion();
}

namespace {

// A contact event with its colliders held weakly: callbacks may destroy anything.
struct Delivery {
    ContactEventKind kind;
    Handle<Collider> a, b;
    const ContactEvent* event;
};

// Lends a list kept between deliveries, so that steady frames allocate nothing; a nested delivery
// (a callback that steps the physics) gets a list of its own.
template <class T> struct Borrowed {
    static inline std::vector<T> spare;
    std::vector<T> list;
    Borrowed() : list(std::move(spare)) { list.clear(); }
    ~Borrowed() {
        // The larger buffer is kept: if a nested list of capacity 8 came back first, an outer one
        // of 64 replaces it on its own return.
        if (list.capacity() > spare.capacity()) spare = std::move(list);
    }
    Borrowed(const Borrowed&) = delete;
    Borrowed& operator=(const Borrowed&) = delete;
};

// Calls `call` on each enabled behaviour of the objects that own `self` and its body.
template <class F> void SendTo(Collider* self, F call, const Handle<Collider>& selfHandle,
                               const Handle<Collider>& otherHandle) {
    GameObject* targets[2] = {self->gameObject(), nullptr};
    // A collider on a child object also reports to its body's object; when both are the same
    // object it is called once.
    if (Rigidbody* rb = self->attachedRigidbody(); rb && rb->gameObject() != targets[0]) targets[1] = rb->gameObject();
    for (GameObject* target : targets) {
        if (!target) continue;
        Handle<GameObject> object(target);
        Borrowed<Handle<Behaviour>> borrowed;
        std::vector<Handle<Behaviour>>& receivers = borrowed.list;
        // The receivers are collected before the first call because a callback may add or remove
        // components.
        for (const auto& component : target->components())
            if (auto* b = dynamic_cast<Behaviour*>(component.get())) receivers.emplace_back(b);
        for (const Handle<Behaviour>& receiver : receivers) {
            // Checked before each call, since the one before may have destroyed something; a lost
            // collider or object also ends the delivery to the body's object.
            if (!object || object->IsDestroying() || !selfHandle || !otherHandle) return;
            Behaviour* b = receiver.get();
            if (!b || b->IsDestroying() || !b->isActiveAndEnabled()) continue;
            call(*b);
        }
    }
}

Collision Describe(const ContactEvent& e, Collider* self, Collider* other, bool selfIsA) {
    Collision c;
    c.collider = other;
    c.rigidbody = other->attachedRigidbody();
    c.gameObject = c.rigidbody ? c.rigidbody->gameObject() : other->gameObject();
    c.transform = c.gameObject->transform();
    // The event is told from A's side and mirrored for B: a normal of (0, 1, 0) becomes (0, -1,
    // 0), and the impulse turns likewise. Relative velocity is negated once more, so (0, -3, 0) in
    // the event reads (0, 3, 0) for A and stays as it is for B.
    const float sign = selfIsA ? 1.0f : -1.0f;
    for (const ContactSample& s : e.contacts)
        c.contacts.push_back({s.point, s.normal * sign, s.separation, self, other});
    c.relativeVelocity = -e.relativeVelocity * sign;
    c.impulse = e.impulse * sign;
    return c;
}

} // namespace

void PhysicsSystem::Deliver() {
    const auto& events = world_->contactEvents();
    if (events.empty()) return;
    Borrowed<Delivery> borrowed;
    std::vector<Delivery>& deliveries = borrowed.list;
    // All addresses are turned into handles before the first callback runs; afterwards a destroyed
    // collider shows as a null handle instead of a stale pointer.
    for (const ContactEvent& e : events)
        deliveries.push_back({e.kind, reinterpret_cast<Collider*>(e.userA), reinterpret_cast<Collider*>(e.userB), &e});
    // The world's list stays untouched until the next step, whatever the callbacks do.
    for (const Delivery& d : deliveries) {
        for (bool selfIsA : {true, false}) {
            const Handle<Collider>& selfHandle = selfIsA ? d.a : d.b;
            const Handle<Collider>& otherHandle = selfIsA ? d.b : d.a;
            Collider* self = selfHandle.get();
            Collider* other = otherHandle.get();
            // If either collider is gone, the sides still to come hear nothing of this contact.
            if (!self || !other) break;
            switch (d.kind) {
            case ContactEventKind::CollisionEnter: {
                const Collision collision = Describe(*d.event, self, other, selfIsA);
                SendTo(self, [&](Behaviour& b) { b.OnCollisionEnter(collision); }, selfHandle, otherHandle);
                break;
            }
            case ContactEventKind::TriggerEnter:
                // SendTo has tested otherHandle just before the call, so it can be dereferenced
                // here.
                SendTo(self, [&](Behaviour& b) { b.OnTriggerEnter(*otherHandle.get()); }, selfHandle, otherHandle);
                break;
            case ContactEventKind::TriggerExit:
                SendTo(self, [&](Behaviour& b) { b.OnTriggerExit(*otherHandle.get()); }, selfHandle, otherHandle);
                break;
            }
        }
    }
}

} // namespace engine
