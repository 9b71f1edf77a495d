/*
 * Runs a Bullet dynamics world behind ids that stop resolving once their record is destroyed.
 * Bodies, colliders and joints live in slot arrays, and the Bullet objects carry slot numbers back
 * to them. Changes to a body's colliders, mass or centre of mass mostly just mark it dirty; a
 * flush then rebuilds its shape and inertia in one go, before a step, a teleport or a read that
 * needs them. A step applies the gathered forces, runs Bullet once, moves attached triggers along,
 * compares the contact manifolds with the remembered pairs to make events, and lists the bodies
 * that moved. Queries run between steps and share scratch lists.
 */
#include "engine/physics/PhysicsWorld.h"
#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <tuple>
#include <unordered_map>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {

namespace {

// Stands for "no slot": a collider or joint side with this value belongs to the fixed world
// instead of a body.
constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();
// User index 2 says which array the slot in user index 1 points into. An object with neither
// value, such as a query's probe, resolves to no collider and has no layers.
constexpr int kBodyObject = 1;      // btCollisionObject user index 2: a body's rigid body
constexpr int kColliderObject = 2;  // a static or trigger collider's own object
constexpr float kTouchDistance = 0.02f;   // a contact this close begins a collision (Bullet keeps
                                          // points up to about this far, so the solver can stop the
                                          // bodies before they touch), m
constexpr float kTriggerSlack = 0.01f;    // an overlap ends once this far apart, m
// An infinite distance is cut to this, in the units of the poses, so that the far end of a ray or
// sweep stays a finite point.
constexpr float kMaxQueryDistance = 10000.0f;
constexpr float kMinJointSpan = 1.0f;     // degrees; tighter cones make the solver shiver

btVector3 Bt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
btQuaternion Bt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
btTransform Bt(const PhysicsPose& p) { return btTransform(Bt(p.rotation), Bt(p.position)); }
glm::vec3 Glm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
glm::quat Glm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }
// The rotation is read back from Bullet's matrix, so it is normalized to keep rounding from
// building up as poses are passed back and forth.
PhysicsPose Pose(const btTransform& t) { return {Glm(t.getOrigin()), glm::normalize(Glm(t.getRotation()))}; }
PhysicsPose Offset(const glm::vec3& p) { return {p, glm::quat(1, 0, 0, 0)}; }

// The low half of an id is slot + 1 and the high half the generation, so 0 can never name a
// record. Slot 0 in generation 1 gives 0x100000001, and SlotOf takes the 1 off again.
uint32_t SlotOf(uint64_t id) { return static_cast<uint32_t>(id & 0xFFFFFFFFu) - 1u; }
uint32_t GenerationOf(uint64_t id) { return static_cast<uint32_t>(id >> 32); }
uint64_t MakeId(uint32_t slot, uint32_t generation) { return (uint64_t(generation) << 32) | (slot + 1u); }

// Drag as "v /= 1 + drag·dt each step", turned into Bullet's "v *= (1 - d)^dt".
float BulletDamping(float drag, float dt) {
    // Setting (1 - d)^dt equal to 1 / (1 + drag·dt) gives d = 1 - (1 + drag·dt)^(-1/dt). With drag
    // 1 and dt 0.02 that is 1 - 1.02^-50, about 0.63, and one step then scales the velocity by
    // 1/1.02. The result depends on dt, so Step works it out again when the step length changes.
    if (drag <= 0.0f || dt <= 0.0f) return 0.0f;
    return std::clamp(1.0f - std::pow(1.0f + drag * dt, -1.0f / dt), 0.0f, 1.0f);
}

glm::vec3 AbsScale(const glm::vec3& s) { return glm::abs(s); }

// Only a weight: RebuildBody uses it to place the centre of mass and to split the mass among a
// body's colliders. The shapes follow the same scaling rules as BuildShape.
float Volume(const ColliderSettings& s) {
    const glm::vec3 k = AbsScale(s.scale);
    switch (s.shape) {
    case ColliderShape::Box: return std::abs(s.size.x * s.size.y * s.size.z) * k.x * k.y * k.z;
    case ColliderShape::Sphere: {
        const float r = s.radius * std::max({k.x, k.y, k.z});
        return 4.18879f * r * r * r;
    }
    case ColliderShape::Capsule: {
        const int a = std::clamp(s.direction, 0, 2);
        const float r = s.radius * std::max(k[(a + 1) % 3], k[(a + 2) % 3]);
        // The height includes both round caps, so they are taken off first. Height 2 and radius
        // 0.5 at scale 1 leave a cylinder of 1 and a volume of about 0.785 + 0.524 = 1.31; a
        // height below the diameter leaves a sphere.
        const float cylinder = std::max(0.0f, s.height * k[a] - 2.0f * r);
        return 3.14159f * r * r * cylinder + 4.18879f * r * r * r;
    }
    default: {
        if (!s.mesh || s.mesh->vertices.empty()) return 0.0f;
        // A mesh is weighed by its bounding box, not by its real volume. The signed scale may
        // mirror vertices, which min and max take in their stride. A flat mesh gives 0, which the
        // caller raises to a tiny weight.
        glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
        for (const glm::vec3& v : s.mesh->vertices) {
            lo = glm::min(lo, v * s.scale);
            hi = glm::max(hi, v * s.scale);
        }
        const glm::vec3 d = hi - lo;
        return d.x * d.y * d.z;
    }
    }
}

// Bullet keeps a body's transform at its centre of mass, while callers speak of the object's own
// origin; `com` is the bridge between the two and has to change together with the Bullet
// transform. Joints and colliders are held by slot and point back to the body the same way.
struct BodyRecord {
    uint32_t generation = 0;
    bool alive = false;
    uint64_t serial = 0;
    BodySettings settings;
    glm::vec3 com{0.0f};                    // centre of mass in the object's frame
    std::unique_ptr<btRigidBody> rb;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<uint32_t> solids;           // collider slots, in compound child order
    std::vector<uint32_t> triggers;         // attached trigger colliders (own objects)
    std::vector<uint32_t> joints;
    // These two are unions over the solids, so they only answer whether some collider of the body
    // might collide. ChildPairFilter settles it for the single colliders.
    uint32_t layerBits = 0;                 // layers of its solid colliders
    uint32_t collideBits = 0;               // layers those collide with
    bool shapeDirty = false;
    bool moved = false;                     // MoveBody since the last step
    // Lets CollectMoved report a body once more in the step in which it falls asleep, so its final
    // pose is not lost.
    bool activeBeforeStep = false;
    // Sums of the AddForce calls since the last step, one for each mode, because force and
    // acceleration still have to be multiplied by the step length while the other two do not.
    glm::vec3 force{0.0f}, impulse{0.0f}, acceleration{0.0f}, velocityChange{0.0f};
    glm::vec3 torque{0.0f}, torqueImpulse{0.0f}, angularAcceleration{0.0f}, angularVelocityChange{0.0f};
    bool pending = false;
    // Taken before the solver runs, because by the time contacts are gathered the collision has
    // already changed the velocities.
    glm::vec3 velocityBeforeStep{0.0f};

    bool dynamic() const { return !settings.isKinematic; }
};

// Bullet's triangle array points into these vectors instead of copying them, so they have to live
// as long as the mesh shape and must not grow after the array is made.
struct MeshStorage {
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
};

struct ColliderRecord {
    uint32_t generation = 0;
    bool alive = false;
    uint64_t serial = 0;
    ColliderSettings settings;
    uint32_t body = kNone;
    PhysicsPose pose;                         // world, or relative to the body's object
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<MeshStorage> mesh;
    std::unique_ptr<btCollisionObject> object;   // static colliders and triggers

    // A trigger keeps its own object even on a body, since it must report overlaps without taking
    // part in the response. A solid collider on a body exists only as part of the body's shape and
    // leaves `object` null.
    bool ownObject() const { return body == kNone || settings.isTrigger; }
};

// The frames are kept in object space, so Bullet's frames can be worked out again whenever a
// body's centre of mass shifts.
struct JointRecord {
    uint32_t generation = 0;
    bool alive = false;
    JointSettings settings;
    uint32_t body = kNone;          // the joint's own body (Bullet's B)
    uint32_t connected = kNone;     // the other body (Bullet's A), or the world
    PhysicsPose frameOwn;           // in the own body's object frame
    PhysicsPose frameConnected;     // in the connected body's object frame, or the world
    std::unique_ptr<btTypedConstraint> constraint;
};

// Serials are handed out once and slots are reused, so a new collider in an old slot can't be
// taken for the partner of a remembered pair.
struct PairKey {
    uint64_t a = 0, b = 0;   // collider serials, a < b
    bool operator==(const PairKey&) const = default;
};
struct PairKeyHash {
    // One side is multiplied before the xor to spread neighbouring serials: with a plain a ^ b the
    // pairs (1, 2) and (5, 6) would both give 3.
    size_t operator()(const PairKey& k) const { return std::hash<uint64_t>()(k.a * 0x9E3779B97F4A7C15ull ^ k.b); }
};
// What is remembered about a pair between steps. The slots are kept so that an exit event can name
// both colliders after Bullet has dropped the manifold.
struct PairState {
    uint64_t lastStep = 0;
    bool trigger = false;
    uint32_t slotA = 0, slotB = 0;   // the colliders of the key's serials a and b
};

// One pair of colliders seen in a manifold this step.
struct PairSighting {
    uint32_t colliderA = kNone, colliderB = kNone;   // in the manifold's body order
    float minDistance = std::numeric_limits<float>::max();
    const btPersistentManifold* manifold = nullptr;
    // The child indices of the pair's first point, used by PushCollisionEnter to pick this pair's
    // points out of a manifold that several children share.
    int index0 = -1, index1 = -1;
};

// Bullet wants a shape on every rigid body, so bodies without colliders share this one. It holds
// no state of its own and is never freed with a body.
btEmptyShape& EmptyShape() {
    static btEmptyShape empty;
    return empty;
}

} // namespace

// Member order matters: the Bullet world is declared after the parts it points to and so is
// destroyed before them. The records come later still and go first, which is why the destructor
// empties the world by hand.
struct PhysicsWorld::Impl {
    PhysicsSettings settings;
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};

    // Bullet asks this when two bounding boxes begin to overlap. It reads the user indices, so an
    // object needs them before it is added to the world.
    struct Filter final : btOverlapFilterCallback {
        const Impl* impl = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            return impl->ShouldPair(static_cast<const btCollisionObject*>(p0->m_clientObject),
                                    static_cast<const btCollisionObject*>(p1->m_clientObject));
        }
    } filter;

    // Deques, because growing at the end leaves references to existing records valid; the methods
    // hold such references while they call each other.
    std::deque<BodyRecord> bodies;
    std::deque<ColliderRecord> colliders;
    std::deque<JointRecord> joints;
    std::vector<uint32_t> freeBodies, freeColliders, freeJoints;
    // Holds a slot when its body has been marked; shapeDirty keeps further marks from adding it
    // again.
    std::vector<uint32_t> dirtyBodies;
    // The triggers that Step has to move after their bodies, kept apart so it need not look
    // through all colliders.
    std::vector<uint32_t> attachedTriggers;
    // Shared by bodies and colliders. It starts at 1 so that Serial can use 0 for a collider that
    // no longer exists.
    uint64_t nextSerial = 1;
    // The step length for which the bodies' present damping values were worked out.
    float dampingDt = 0.02f;
    uint64_t stepIndex = 0;

    std::unordered_map<PairKey, PairState, PairKeyHash> pairs;
    std::vector<PairSighting> sightings;
    std::vector<ContactEvent> events;
    std::vector<MovedBody> moved;

    explicit Impl(const PhysicsSettings& s) : settings(s) {
        filter.impl = this;
        world.getPairCache()->setOverlapFilterCallback(&filter);
        world.setGravity(Bt(settings.gravity));
        // Bullet then refreshes bounding boxes of active objects only, which saves work for
        // resting ones. In return, code here that moves an object itself has to call
        // updateSingleAabb, or the broadphase would go on using the old place.
        world.setForceUpdateAllAabbs(false);
        world.getSolverInfo().m_numIterations = settings.solverIterations;
        // These two are global to the process, not to one world. ChildPairFilter is therefore
        // static and finds its world through the shapes' user pointer.
        gCompoundChildShapePairCallback = &Impl::ChildPairFilter;
        gCompoundCompoundChildShapePairCallback = &Impl::ChildPairFilter;
    }

    // Constraints go first because they point at the rigid bodies. Everything has to leave the
    // world here, since the records are freed before it and Bullet would otherwise walk over dead
    // objects.
    ~Impl() {
        for (auto& j : joints)
            if (j.alive) world.removeConstraint(j.constraint.get());
        for (auto& b : bodies)
            if (b.alive) world.removeRigidBody(b.rb.get());
        for (auto& c : colliders)
            if (c.alive && c.object) world.removeCollisionObject(c.object.get());
    }

    // ---- Records by id ----

    template <class R> static R* Find(std::deque<R>& d, uint64_t id) {
        // Gives null for 0, a slot past the end, a free slot or another generation. If slot 4 is
        // freed in generation 1 and used again, it holds generation 2, and the old id no longer
        // matches.
        if (id == 0) return nullptr;
        const uint32_t slot = SlotOf(id);
        if (slot >= d.size() || !d[slot].alive || d[slot].generation != GenerationOf(id)) return nullptr;
        return &d[slot];
    }
    BodyRecord* Body(BodyId id) { return Find(bodies, uint64_t(id)); }
    const BodyRecord* Body(BodyId id) const { return const_cast<Impl*>(this)->Body(id); }
    ColliderRecord* Collider(ColliderId id) { return Find(colliders, uint64_t(id)); }
    const ColliderRecord* Collider(ColliderId id) const { return const_cast<Impl*>(this)->Collider(id); }
    JointRecord* Joint(JointId id) { return Find(joints, uint64_t(id)); }

    template <class R> static uint32_t Allocate(std::deque<R>& d, std::vector<uint32_t>& freeList) {
        uint32_t slot;
        // The slot freed last is taken first. Its record is reset to defaults except for the
        // generation, which goes up by one so that ids of the former owner go stale.
        if (!freeList.empty()) {
            slot = freeList.back();
            freeList.pop_back();
            const uint32_t generation = d[slot].generation + 1;
            d[slot] = R{};
            d[slot].generation = generation;
        } else {
            slot = static_cast<uint32_t>(d.size());
            d.emplace_back();
            d[slot].generation = 1;
        }
        d[slot].alive = true;
        return slot;
    }
    uint32_t SlotOfBody(const BodyRecord& b) const {
        for (uint32_t i = 0; i < bodies.size(); ++i)
            if (&bodies[i] == &b) return i;
        return kNone;
    }
    BodyId IdOfBody(uint32_t slot) const { return BodyId(MakeId(slot, bodies[slot].generation)); }
    ColliderId IdOfCollider(uint32_t slot) const { return ColliderId(MakeId(slot, colliders[slot].generation)); }

    // ---- Poses ----

    PhysicsPose ObjectPose(const BodyRecord& b) const {
        // Steps back from the centre of mass to the object's origin. With com (0, 1, 0) and no
        // rotation, a Bullet position of (5, 1, 0) means the object is at (5, 0, 0).
        return Pose(b.rb->getWorldTransform()) * Offset(-b.com);
    }
    btTransform BulletPose(const BodyRecord& b, const PhysicsPose& objectPose) const {
        // The inverse of ObjectPose: anything that writes a pose into Bullet goes through here, so
        // the centre of mass offset is applied exactly once.
        return Bt(objectPose * Offset(b.com));
    }
    // The centre scales with the object, sign included, so a mirrored object has its collider on
    // the mirrored side.
    static glm::vec3 ScaledCenter(const ColliderSettings& s) { return s.center * s.scale; }
    // Where the collider's shape sits in the world.
    PhysicsPose ShapeWorldPose(const ColliderRecord& c) const {
        // The stored pose is already a world pose for a static collider but relative to the object
        // for one on a body, hence the two cases.
        const PhysicsPose object = c.body == kNone ? c.pose : ObjectPose(bodies[c.body]) * c.pose;
        return object * Offset(ScaledCenter(c.settings));
    }

    // ---- Filtering ----

    struct ObjectInfo {
        uint32_t body = kNone;
        bool trigger = false;
        bool dynamic = false;
        uint32_t layerBits = 0, collideBits = 0;
    };
    // Gives filters and queries one view of both kinds of object. A body answers with its union of
    // layers, a static or trigger collider with its own layer; a trigger counts as dynamic when
    // its body is.
    ObjectInfo Info(const btCollisionObject* o) const {
        ObjectInfo info;
        const int slot = o->getUserIndex();
        if (o->getUserIndex2() == kBodyObject) {
            const BodyRecord& b = bodies[slot];
            info.body = static_cast<uint32_t>(slot);
            info.dynamic = b.dynamic();
            info.layerBits = b.layerBits;
            info.collideBits = b.collideBits;
        } else if (o->getUserIndex2() == kColliderObject) {
            const ColliderRecord& c = colliders[slot];
            info.body = c.body;
            info.trigger = c.settings.isTrigger;
            info.dynamic = c.body != kNone && bodies[c.body].dynamic();
            info.layerBits = 1u << c.settings.layer;
            info.collideBits = settings.collisionMatrix[c.settings.layer];
        }
        return info;
    }

    // A first, coarse answer for whole objects. Two solids need a dynamic body between them, while
    // a trigger also meets kinematic bodies. Something static never pairs with something static,
    // so a static trigger doesn't report static colliders.
    bool ShouldPair(const btCollisionObject* o0, const btCollisionObject* o1) const {
        const ObjectInfo a = Info(o0), b = Info(o1);
        if (a.body == kNone && b.body == kNone) return false;   // static against static
        if (a.body == b.body) return false;                     // parts of one body
        if (!a.trigger && !b.trigger && !a.dynamic && !b.dynamic) return false;
        // One direction is tested, which relies on the collision matrix being symmetric. As the
        // bits are unions, a pair may pass here although some of its children must not touch.
        return (a.layerBits & b.collideBits) != 0;
    }

    // The collider behind a collision object and a child index reported with it.
    uint32_t ColliderOf(const btCollisionObject* o, int childIndex) const {
        // The child index counts only for a compound, where it is a position in `solids`. Static
        // meshes report triangle numbers there, which the first return ignores. Solids are
        // appended at the end, so indices in a compound not yet rebuilt still name the right
        // colliders.
        const int slot = o->getUserIndex();
        if (o->getUserIndex2() == kColliderObject) return static_cast<uint32_t>(slot);
        if (o->getUserIndex2() != kBodyObject) return kNone;
        const BodyRecord& b = bodies[slot];
        if (b.solids.empty()) return kNone;
        if (!b.compound) return b.solids[0];
        return childIndex >= 0 && childIndex < int(b.solids.size()) ? b.solids[childIndex] : kNone;
    }

    // Whether a query with this mask can find anything on the object.
    bool QueryMayHit(const btCollisionObject* o, uint32_t mask, bool hitTriggers) const {
        // Spares Bullet the exact test for objects that can't match. A body passes if one of its
        // layers fits, so QueryHits has to check the collider that was actually hit.
        const ObjectInfo info = Info(o);
        if (info.trigger && !hitTriggers) return false;
        return (info.layerBits & mask) != 0;
    }
    bool QueryHits(uint32_t collider, uint32_t mask, bool hitTriggers) const {
        if (collider == kNone) return false;
        const ColliderSettings& s = colliders[collider].settings;
        if (s.isTrigger && !hitTriggers) return false;
        return ((1u << s.layer) & mask) != 0;
    }

    // Drops a changed object's pairs and finds them again under the current rules.
    void Refilter(btCollisionObject* o) {
        // Bullet asks the filter when a pair is made and keeps the pair afterwards, so a change of
        // rules has no effect on existing pairs until the proxy is refreshed. An object without a
        // handle is not in the world and has no pairs.
        if (o->getBroadphaseHandle()) world.refreshBroadphaseProxy(o);
    }
    void RefilterAll() {
        for (auto& b : bodies)
            if (b.alive) Refilter(b.rb.get());
        for (auto& c : colliders)
            if (c.alive && c.object) Refilter(c.object.get());
    }

    // ---- Shapes ----

    std::unique_ptr<btCollisionShape> BuildShape(ColliderRecord& c, bool dynamicOwner) {
        // dynamicOwner is true for a collider on a body of either kind, kinematic included: a
        // triangle mesh then becomes a convex hull. Sizes are made positive and kept above a tiny
        // minimum, so a zero scale still gives a usable shape.
        const ColliderSettings& s = c.settings;
        const glm::vec3 k = AbsScale(s.scale);
        std::unique_ptr<btCollisionShape> shape;
        c.mesh.reset();
        switch (s.shape) {
        case ColliderShape::Box: {
            const glm::vec3 half = glm::max(glm::abs(s.size) * k * 0.5f, glm::vec3(1e-4f));
            auto box = std::make_unique<btBoxShape>(Bt(half));
            // Bullet rounds box collisions by this margin, inside the given size. It is kept to a
            // quarter of the thinnest half extent, so a plate with half extent 0.02 gets 0.005,
            // while a box of half extent 0.5 gets the full 0.04.
            box->setMargin(std::min(0.04f, 0.25f * std::min({half.x, half.y, half.z})));
            shape = std::move(box);
            break;
        }
        case ColliderShape::Sphere:
            // A sphere can't be stretched, so the largest axis of the scale sets its radius.
            shape = std::make_unique<btSphereShape>(std::max(1e-4f, std::abs(s.radius) * std::max({k.x, k.y, k.z})));
            break;
        case ColliderShape::Capsule: {
            const int a = std::clamp(s.direction, 0, 2);
            // The two axes across the capsule are found by counting on modulo 3: for direction 1
            // they are 2 and 0. The larger of their scales sets the radius.
            const float r = std::max(1e-4f, std::abs(s.radius) * std::max(k[(a + 1) % 3], k[(a + 2) % 3]));
            // Bullet wants the length between the cap centres, not the whole height, so the caps
            // are taken off: height 2 with radius 0.5 gives 1.
            const float cylinder = std::max(0.0f, std::abs(s.height) * k[a] - 2.0f * r);
            if (a == 0) shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
            else if (a == 1) shape = std::make_unique<btCapsuleShape>(r, cylinder);
            else shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
            break;
        }
        case ColliderShape::ConvexMesh:
        case ColliderShape::TriangleMesh:
            shape = BuildMeshShape(c, s.shape == ColliderShape::TriangleMesh && !dynamicOwner);
            break;
        }
        // Marks the shape as one of this world's colliders. ChildPairFilter reads the world from
        // here and the collider's slot from the user index that AttachCollider sets.
        shape->setUserPointer(this);
        return shape;
    }

    // Makes a triangle mesh only for `concave`; otherwise, or when there is not even one triangle,
    // it wraps all vertices in a hull. Input that gives no geometry becomes a tiny sphere, so the
    // caller always gets a shape.
    std::unique_ptr<btCollisionShape> BuildMeshShape(ColliderRecord& c, bool concave) {
        const ColliderSettings& s = c.settings;
        const bool usable = s.mesh && !s.mesh->vertices.empty();
        if (!usable) return std::make_unique<btSphereShape>(1e-4f);   // an empty mesh: a point
        if (!concave || s.mesh->indices.size() < 3) {
            auto hull = std::make_unique<btConvexHullShape>();
            // Passing false puts off the bounding box until all points are in; recalcLocalAabb
            // then works it out once instead of once for each vertex.
            for (const glm::vec3& v : s.mesh->vertices) hull->addPoint(Bt(v * s.scale), false);
            hull->recalcLocalAabb();
            hull->optimizeConvexHull();
            hull->setMargin(0.01f);
            return hull;
        }
        auto storage = std::make_unique<MeshStorage>();
        for (const glm::vec3& v : s.mesh->vertices) {
            const glm::vec3 p = v * s.scale;
            storage->vertices.insert(storage->vertices.end(), {p.x, p.y, p.z});
        }
        const size_t vertexCount = s.mesh->vertices.size();
        // One or two indices left over at the end don't make a triangle and are ignored.
        for (size_t i = 0; i + 2 < s.mesh->indices.size(); i += 3) {
            const uint32_t t[3] = {s.mesh->indices[i], s.mesh->indices[i + 1], s.mesh->indices[i + 2]};
            if (t[0] >= vertexCount || t[1] >= vertexCount || t[2] >= vertexCount) continue;   // bad index: skipped
            storage->indices.insert(storage->indices.end(), {int(t[0]), int(t[1]), int(t[2])});
        }
        if (storage->indices.empty()) return std::make_unique<btSphereShape>(1e-4f);
        // Takes raw pointers into the vectors, so they have to be complete by now: adding to them
        // later could move their memory.
        storage->array = std::make_unique<btTriangleIndexVertexArray>(
            int(storage->indices.size() / 3), storage->indices.data(), int(3 * sizeof(int)),
            int(vertexCount), storage->vertices.data(), int(3 * sizeof(btScalar)));
        auto mesh = std::make_unique<btBvhTriangleMeshShape>(storage->array.get(), true);
        mesh->setMargin(0.01f);
        // Moving the owner leaves the storage itself where it is, so the pointers Bullet holds
        // stay good. The collider now keeps it alive beside the shape.
        c.mesh = std::move(storage);
        return mesh;
    }

    // ---- Bodies ----

    void MarkDirty(uint32_t slot) {
        // Cheap to call repeatedly: a body is queued once until its rebuild, so several changes
        // between two flushes cost a single rebuild.
        BodyRecord& b = bodies[slot];
        if (!b.shapeDirty) dirtyBodies.push_back(slot);
        b.shapeDirty = true;
    }

    // The list may hold a slot whose body has died or was already rebuilt by DetachCollider, and a
    // reused slot may appear twice; the two checks skip those. RebuildBody must not mark bodies
    // dirty, as the list is being walked here.
    void FlushDirty() {
        for (uint32_t slot : dirtyBodies)
            if (bodies[slot].alive && bodies[slot].shapeDirty) RebuildBody(slot);
        dirtyBodies.clear();
    }
    // Lets const reads finish outstanding rebuilds first. A read such as Bounds may therefore
    // change the Bullet world, though not the poses callers see.
    void FlushDirty() const { const_cast<Impl*>(this)->FlushDirty(); }

    // Turns a child's inertia into the body's axes as R·I·Rᵀ and keeps the diagonal only, because
    // Bullet stores three values along the body's own axes. A child with (1, 2, 3) turned 90
    // degrees about z gives (2, 1, 3).
    static glm::vec3 DiagonalInertia(const glm::quat& rotation, const btVector3& local) {
        const glm::mat3 r = glm::mat3_cast(rotation);
        const glm::mat3 i = r * glm::mat3(glm::vec3(local.x(), 0, 0), glm::vec3(0, local.y(), 0),
                                          glm::vec3(0, 0, local.z())) * glm::transpose(r);
        return {i[0][0], i[1][1], i[2][2]};
    }

    // Puts the body's colliders together: one shape, the centre of mass and the inertia.
    void RebuildBody(uint32_t slot) {
        BodyRecord& b = bodies[slot];
        b.shapeDirty = false;
        // Has to be read before `com` changes, since it is worked out from the Bullet transform
        // and the old centre of mass.
        const PhysicsPose objectPose = ObjectPose(b);
        const glm::vec3 oldCom = b.com;

        std::vector<PhysicsPose> childPoses;
        std::vector<float> volumes;
        float totalVolume = 0.0f;
        glm::vec3 centroid(0.0f);
        b.layerBits = 0;
        b.collideBits = 0;
        for (uint32_t cs : b.solids) {
            const ColliderRecord& c = colliders[cs];
            childPoses.push_back(c.pose * Offset(ScaledCenter(c.settings)));
            // The floor keeps the total above zero for flat or empty shapes, so the divisions
            // below are sound for a body that has solids.
            volumes.push_back(std::max(Volume(c.settings), 1e-9f));
            totalVolume += volumes.back();
            // Sums positions weighted by volume. Volumes 1 at x = 0 and 3 at x = 4 sum to 12, and
            // 12 / 4 puts the centre of mass at x = 3.
            centroid += childPoses.back().position * volumes.back();
            b.layerBits |= 1u << c.settings.layer;
            b.collideBits |= settings.collisionMatrix[c.settings.layer];
        }
        if (b.settings.centerOfMass) b.com = *b.settings.centerOfMass;
        else b.com = totalVolume > 0.0f ? centroid / totalVolume : glm::vec3(0.0f);

        // A lone collider that sits unrotated on the centre of mass needs no compound: its shape
        // goes straight onto the body. Both signs of w pass, since q and -q are the same rotation.
        // ColliderOf knows this case by the null compound.
        const bool direct = b.solids.size() == 1 &&
                            std::abs(std::abs(childPoses[0].rotation.w) - 1.0f) < 1e-6f &&
                            glm::length(childPoses[0].position - b.com) < 1e-6f;
        btCollisionShape* shape = nullptr;
        b.compound.reset();
        const float mass = std::max(b.settings.mass, 1e-6f);
        btVector3 inertia(mass, mass, mass);   // a body without colliders turns like a unit sphere would
        if (direct) {
            shape = colliders[b.solids[0]].shape.get();
            shape->calculateLocalInertia(mass, inertia);
        } else if (!b.solids.empty()) {
            b.compound = std::make_unique<btCompoundShape>(false, int(b.solids.size()));
            glm::vec3 sum(0.0f);
            for (size_t i = 0; i < b.solids.size(); ++i) {
                // Bullet's body origin is the centre of mass, so the child poses are shifted to be
                // relative to it.
                const PhysicsPose local = Offset(-b.com) * childPoses[i];
                btCollisionShape* child = colliders[b.solids[i]].shape.get();
                // Children go in by the order of `solids`, because ColliderOf turns Bullet's child
                // index back into a collider by that order.
                b.compound->addChildShape(Bt(local), child);
                const float m = mass * volumes[i] / totalVolume;
                btVector3 own;
                child->calculateLocalInertia(m, own);
                const glm::vec3 d = local.position;
                // Adds the child's own inertia and what its distance from the centre of mass
                // contributes. A child of mass 2 at (0, 3, 0) adds 2·9 = 18 about x and z and
                // nothing about y.
                sum += DiagonalInertia(local.rotation, own) +
                       m * glm::vec3(d.y * d.y + d.z * d.z, d.x * d.x + d.z * d.z, d.x * d.x + d.y * d.y);
            }
            // Bullet reads an inertia of zero as one that can't be turned, so each axis is kept
            // slightly above it.
            inertia = Bt(glm::max(sum, glm::vec3(1e-6f)));
            // Without a user pointer ChildPairFilter lets the compound through as a whole; the
            // layers are then decided by its children, which carry one.
            b.compound->setUserPointer(nullptr);
            shape = b.compound.get();
        } else {
            shape = &EmptyShape();
        }

        // Taking the body out and adding it again drops contacts made with the old shape and lets
        // Bullet sort it anew as dynamic or kinematic. The remembered pairs stay, so a touch that
        // is still there after the next step doesn't begin a second time.
        world.removeRigidBody(b.rb.get());
        b.rb->setCollisionShape(shape);
        ApplyMass(b, inertia);
        // The centre of mass may have moved inside the object, so the Bullet transform is set anew
        // to keep the object's pose where it was.
        b.rb->setWorldTransform(BulletPose(b, objectPose));
        // Bullet works out a kinematic body's velocity from the difference between these two
        // transforms; left alone, a shifted centre of mass would look like motion.
        b.rb->setInterpolationWorldTransform(b.rb->getWorldTransform());
        ApplyCcd(b);
        AddToWorld(b);
        // Bullet's joint frames are measured from the centre of mass, so they have to follow it or
        // the joint would pull the bodies out of place.
        if (oldCom != b.com)
            for (uint32_t j : b.joints) UpdateJointFrames(joints[j]);
        // Triggers attached to the body move with it.
        for (uint32_t t : b.triggers) SyncTrigger(colliders[t]);
    }

    void ApplyMass(BodyRecord& b, const btVector3& inertia) {
        btRigidBody& rb = *b.rb;
        // Read before setMassProps, which switches the static flag by itself when the mass is
        // zero. Writing these flags afterwards gives the intended kind.
        int flags = rb.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
        if (b.settings.isKinematic) {
            // Mass 0 marks a body static; a kinematic one must stay off that list.
            rb.setMassProps(0.0f, btVector3(0, 0, 0));
            rb.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
            // A kinematic body is moved from outside, so it is kept from falling asleep.
            rb.setActivationState(DISABLE_DEACTIVATION);
            rb.setLinearVelocity(btVector3(0, 0, 0));
            rb.setAngularVelocity(btVector3(0, 0, 0));
        } else {
            rb.setMassProps(std::max(b.settings.mass, 1e-6f), inertia);
            rb.setCollisionFlags(flags);
            // Bullet's ordinary setActivationState refuses to leave DISABLE_DEACTIVATION, so a
            // body turned dynamic again has to be forced out of it or it would never sleep.
            if (rb.getActivationState() == DISABLE_DEACTIVATION) rb.forceActivationState(ACTIVE_TAG);
        }
        rb.updateInertiaTensor();
        ApplyFactors(b);
        ApplyGravityFlag(b);
    }

    void AddToWorld(BodyRecord& b) {
        world.addRigidBody(b.rb.get());
        // Bullet may give a body the world's gravity as it is added, so the body's own choice is
        // written again afterwards.
        ApplyGravityFlag(b);
    }

    // Both the flag and the value are needed: the flag keeps Bullet from handing the body world
    // gravity later, and the value is what acts on it until then.
    void ApplyGravityFlag(BodyRecord& b) {
        btRigidBody& rb = *b.rb;
        if (b.settings.useGravity) {
            rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            rb.setGravity(b.settings.isKinematic ? btVector3(0, 0, 0) : world.getGravity());
        } else {
            rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            rb.setGravity(btVector3(0, 0, 0));
        }
    }

    // A factor of 0 on an axis removes what impulses and the solver would add there; 1 leaves it
    // alone. Velocities written directly bypass the factors, so the setters multiply by them
    // themselves.
    void ApplyFactors(BodyRecord& b) {
        const RigidbodyConstraints c = b.settings.constraints;
        auto free = [&](RigidbodyConstraints flag) { return HasAny(c, flag) ? 0.0f : 1.0f; };
        b.rb->setLinearFactor(btVector3(free(RigidbodyConstraints::FreezePositionX),
                                        free(RigidbodyConstraints::FreezePositionY),
                                        free(RigidbodyConstraints::FreezePositionZ)));
        b.rb->setAngularFactor(btVector3(free(RigidbodyConstraints::FreezeRotationX),
                                         free(RigidbodyConstraints::FreezeRotationY),
                                         free(RigidbodyConstraints::FreezeRotationZ)));
    }

    void ApplyDamping(BodyRecord& b) {
        b.rb->setDamping(BulletDamping(b.settings.drag, dampingDt), BulletDamping(b.settings.angularDrag, dampingDt));
    }

    void ApplyCcd(BodyRecord& b) {
        // A threshold of 0 switches Bullet's continuous test off for the body. Without solids
        // there is no size to derive one from.
        if (b.settings.collisionDetectionMode == CollisionDetectionMode::Discrete || b.solids.empty()) {
            b.rb->setCcdMotionThreshold(0.0f);
            return;
        }
        btVector3 lo, hi;
        b.rb->getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 extent = (hi - lo) * 0.5f;
        // Half the thinnest side decides when sweeping pays. Half extents 0.5, 0.1 and 0.3 give
        // 0.1: the body is swept once it moves more than 0.05 in a step, with a sphere of radius
        // 0.09 that still fits inside it.
        const float inner = std::max(1e-3f, std::min({extent.x(), extent.y(), extent.z()}));
        b.rb->setCcdMotionThreshold(inner * 0.5f);
        b.rb->setCcdSweptSphereRadius(inner * 0.9f);
    }

    // Puts a trigger on a body where the body now is. A trigger is no child of the compound, so
    // Bullet doesn't carry it along.
    void SyncTrigger(ColliderRecord& c) {
        if (!c.object || c.body == kNone) return;
        c.object->setWorldTransform(Bt(ShapeWorldPose(c)));
        if (c.object->getBroadphaseHandle()) world.updateSingleAabb(c.object.get());
    }

    void Teleport(BodyRecord& b, const PhysicsPose& pose) {
        // A rebuild after the move would set the interpolation pose to the new place and so wipe
        // out the velocity Bullet derives for a moved kinematic body.
        FlushDirty();
        btRigidBody& rb = *b.rb;
        rb.setWorldTransform(BulletPose(b, pose));
        if (b.dynamic()) {
            // For a dynamic body the jump must not count as motion. A kinematic one keeps the old
            // interpolation pose on purpose here, as the next step derives its velocity from the
            // distance moved, which lets it push others.
            rb.setInterpolationWorldTransform(rb.getWorldTransform());
            rb.activate(true);
        }
        if (rb.getBroadphaseHandle()) world.updateSingleAabb(&rb);
        for (uint32_t t : b.triggers) SyncTrigger(colliders[t]);
    }

    void ApplyPending(BodyRecord& b, float dt) {
        if (!b.pending) return;
        b.pending = false;
        btRigidBody& rb = *b.rb;
        if (b.dynamic()) {
            // Forces act over the whole step, impulses at once. A force of 10 at dt 0.02 becomes
            // an impulse of 0.2, which changes the velocity of a mass of 2 by 0.1.
            const glm::vec3 linearImpulse = b.force * dt + b.impulse;
            const glm::vec3 dv = b.acceleration * dt + b.velocityChange;
            const glm::vec3 angularImpulse = b.torque * dt + b.torqueImpulse;
            const glm::vec3 dw = b.angularAcceleration * dt + b.angularVelocityChange;
            rb.applyCentralImpulse(Bt(linearImpulse));
            // Setting a velocity bypasses the linear factor, so it is multiplied in here;
            // applyCentralImpulse above already applies it itself.
            rb.setLinearVelocity(rb.getLinearVelocity() + Bt(dv) * rb.getLinearFactor());
            rb.applyTorqueImpulse(Bt(angularImpulse));
            rb.setAngularVelocity(rb.getAngularVelocity() + Bt(dw) * rb.getAngularFactor());
        }
        // Cleared for kinematic bodies too, so that pushes gathered before a switch don't break
        // out when the body becomes dynamic again.
        b.force = b.impulse = b.acceleration = b.velocityChange = glm::vec3(0.0f);
        b.torque = b.torqueImpulse = b.angularAcceleration = b.angularVelocityChange = glm::vec3(0.0f);
    }

    // Builds the collider's shape and puts it into the world: as an object of its own (static
    // colliders and triggers) or into its body's compound.
    void AttachCollider(uint32_t slot) {
        // Needs settings, body and pose to be filled in. It adds the collider to the lists of its
        // body, so a collider that is already attached has to go through DetachCollider first.
        ColliderRecord& c = colliders[slot];
        c.shape = BuildShape(c, c.body != kNone);
        c.shape->setUserIndex(static_cast<int>(slot));
        const ColliderSettings& s = c.settings;
        if (c.ownObject()) {
            c.object = std::make_unique<btCollisionObject>();
            c.object->setCollisionShape(c.shape.get());
            c.object->setUserIndex(static_cast<int>(slot));
            // Both user indices have to be set before the object enters the world, as adding it
            // makes Bullet ask the pair filter about it.
            c.object->setUserIndex2(kColliderObject);
            c.object->setFriction(std::sqrt(std::max(s.friction, 0.0f)));
            c.object->setRestitution(std::sqrt(std::clamp(s.bounciness, 0.0f, 1.0f)));
            int flags = s.isTrigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
            // An attached trigger follows its body, so it is kinematic; a collider standing alone
            // is static.
            flags |= c.body == kNone ? btCollisionObject::CF_STATIC_OBJECT : btCollisionObject::CF_KINEMATIC_OBJECT;
            c.object->setCollisionFlags(flags);
            c.object->setWorldTransform(Bt(ShapeWorldPose(c)));
            world.addCollisionObject(c.object.get());
            // Bullet skips the exact test when both objects sleep. A trigger on a body therefore
            // stays awake, while a static object may sleep and relies on the other side being
            // awake.
            c.object->forceActivationState(c.body == kNone ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
            // Needed once by hand, because a sleeping object's bounding box is not refreshed by
            // the step.
            world.updateSingleAabb(c.object.get());
            if (c.body != kNone) {
                bodies[c.body].triggers.push_back(slot);
                attachedTriggers.push_back(slot);
            }
            return;
        }
        BodyRecord& b = bodies[c.body];
        b.solids.push_back(slot);
        // Bullet multiplies the two sides' values: keeping square roots combines them as a
        // geometric mean. A body takes the mean of its colliders.
        float friction = 0.0f, bounciness = 0.0f;
        // Friction 0.4 and 0.8 on one body average to 0.6, stored as about 0.775. Between two
        // objects of 0.4 and 0.9 Bullet's product of the roots gives 0.6.
        for (uint32_t x : b.solids) {
            friction += colliders[x].settings.friction;
            bounciness += colliders[x].settings.bounciness;
        }
        const float n = static_cast<float>(b.solids.size());
        b.rb->setFriction(std::sqrt(std::max(friction / n, 0.0f)));
        b.rb->setRestitution(std::sqrt(std::clamp(bounciness / n, 0.0f, 1.0f)));
        // The collider is on the list now but takes part in collisions only after the next flush,
        // so many colliders can be attached for one rebuild.
        MarkDirty(c.body);
    }

    // Takes the collider out of the world or out of its body, and frees its shape.
    void DetachCollider(uint32_t slot) {
        ColliderRecord& c = colliders[slot];
        if (c.object) world.removeCollisionObject(c.object.get());
        if (c.body != kNone) {
            BodyRecord& b = bodies[c.body];
            // Erases the slot from a list while keeping the order of the rest, which the
            // compound's child order depends on.
            auto drop = [slot](std::vector<uint32_t>& v) { v.erase(std::remove(v.begin(), v.end(), slot), v.end()); };
            if (c.object) {
                drop(b.triggers);
                drop(attachedTriggers);
            } else {
                drop(b.solids);
                // The body must not keep a shape that is about to go.
                RebuildBody(c.body);
            }
        }
        // Taken down in the order of use: the object points at the shape, and a mesh shape points
        // into the mesh storage.
        c.object.reset();
        c.shape.reset();
        c.mesh.reset();
    }

    void DestroyColliderSlot(uint32_t slot) {
        // Done first and without events: destroying a collider while it overlaps a trigger raises
        // no exit. It also keeps the slots held in `pairs` valid, since no pair outlives one of
        // its colliders.
        ForgetPairs(colliders[slot].serial);
        DetachCollider(slot);
        colliders[slot].alive = false;
        freeColliders.push_back(slot);
    }

    // The constraint leaves the world before it is freed, and the joint comes off the lists of
    // both bodies. DestroyBody relies on that to empty its list.
    void DestroyJointSlot(uint32_t slot) {
        JointRecord& j = joints[slot];
        world.removeConstraint(j.constraint.get());
        for (uint32_t b : {j.body, j.connected}) {
            if (b == kNone) continue;
            auto& list = bodies[b].joints;
            list.erase(std::remove(list.begin(), list.end(), slot), list.end());
        }
        j.constraint.reset();
        j.alive = false;
        freeJoints.push_back(slot);
    }

    void ForgetPairs(uint64_t serial) {
        for (auto it = pairs.begin(); it != pairs.end();) {
            if (it->first.a == serial || it->first.b == serial) it = pairs.erase(it);
            else ++it;
        }
    }

    // ---- Joints ----

    static glm::quat Basis(const glm::vec3& x, const glm::vec3& y) {
        // Makes a right-handed set of axes: x is kept, and y is straightened to be perpendicular
        // to it. A zero x falls back to the unit axis.
        glm::vec3 ax = glm::length(x) > 1e-6f ? glm::normalize(x) : glm::vec3(1, 0, 0);
        glm::vec3 ay = y - ax * glm::dot(ax, y);
        if (glm::length(ay) < 1e-6f) {
            // With y parallel to x or zero, a helper axis steps in that can't be parallel itself:
            // up, unless x points nearly up, then z. For x = y = (0, 1, 0) the result is y', z' =
            // (0, 0, 1), (1, 0, 0).
            ay = std::abs(ax.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, 1);
            ay = ay - ax * glm::dot(ax, ay);
        }
        ay = glm::normalize(ay);
        const glm::vec3 az = glm::cross(ax, ay);
        return glm::normalize(glm::quat_cast(glm::mat3(ax, ay, az)));
    }

    // Bullet joints need two bodies; a joint to the world gets Bullet's shared fixed body as the
    // other one.
    btRigidBody& BulletBodyOf(uint32_t slot) const {
        return slot == kNone ? btTypedConstraint::getFixedBody() : *bodies[slot].rb;
    }
    // A frame given in a body object's frame (or the world), as Bullet wants it: in the frame of the
    // body's centre of mass.
    btTransform BulletFrame(uint32_t slot, const PhysicsPose& frame) const {
        // The fixed body has no centre of mass offset, so a world frame passes through unchanged.
        if (slot == kNone) return Bt(frame);
        return Bt(Offset(-bodies[slot].com) * frame);
    }

    // The casts hold because BuildConstraint picks the constraint type by the same `kind`. For a
    // Character joint the stored own frame already contains the twist shift, so it is not applied
    // twice.
    void UpdateJointFrames(JointRecord& j) {
        const btTransform a = BulletFrame(j.connected, j.frameConnected);
        const btTransform b = BulletFrame(j.body, j.frameOwn);
        switch (j.settings.kind) {
        case JointKind::Character: static_cast<btConeTwistConstraint*>(j.constraint.get())->setFrames(a, b); break;
        case JointKind::Hinge: static_cast<btHingeConstraint*>(j.constraint.get())->setFrames(a, b); break;
        case JointKind::Fixed: static_cast<btFixedConstraint*>(j.constraint.get())->setFrames(a, b); break;
        }
    }

    // To be run once for each joint, because the Character case changes frameOwn for good. Side a
    // is the connected body or the world, side b the joint's own body.
    void BuildConstraint(JointRecord& j) {
        btRigidBody& a = BulletBodyOf(j.connected);
        btRigidBody& b = BulletBodyOf(j.body);
        const JointSettings& s = j.settings;
        const float deg = 0.01745329252f;
        switch (s.kind) {
        case JointKind::Character: {
            // Bullet's twist range is symmetric: turn the own frame back by the middle of the range.
            const float mid = 0.5f * (s.lowTwistLimit + s.highTwistLimit);
            // Limits of -20 and 70 have their middle at 25 and a half span of 45: the own frame is
            // turned by -25 degrees, and ±45 about it covers the wanted range.
            const float twist = std::max(kMinJointSpan, 0.5f * std::abs(s.highTwistLimit - s.lowTwistLimit));
            j.frameOwn = j.frameOwn * PhysicsPose{glm::vec3(0), glm::angleAxis(-mid * deg, glm::vec3(1, 0, 0))};
            auto cone = std::make_unique<btConeTwistConstraint>(a, b, BulletFrame(j.connected, j.frameConnected),
                                                                BulletFrame(j.body, j.frameOwn));
            // Bullet's first swing span turns about the frame's z, the second about its y.
            cone->setLimit(std::max(kMinJointSpan, std::abs(s.swing2Limit)) * deg,
                           std::max(kMinJointSpan, std::abs(s.swing1Limit)) * deg, twist * deg);
            j.constraint = std::move(cone);
            break;
        }
        case JointKind::Hinge: {
            auto hinge = std::make_unique<btHingeConstraint>(a, b, BulletFrame(j.connected, j.frameConnected),
                                                             BulletFrame(j.body, j.frameOwn));
            // Without this call Bullet lets the hinge turn all the way round.
            if (s.useLimits) hinge->setLimit(s.minLimit * deg, s.maxLimit * deg);
            j.constraint = std::move(hinge);
            break;
        }
        case JointKind::Fixed:
            j.constraint = std::make_unique<btFixedConstraint>(a, b, BulletFrame(j.connected, j.frameConnected),
                                                               BulletFrame(j.body, j.frameOwn));
            break;
        }
    }

    // ---- Contacts ----

    void GatherContacts() {
        // Marks this step, so that a pair not stamped with the new index by Observe is known to
        // have ended.
        ++stepIndex;
        events.clear();
        const int manifoldCount = dispatcher.getNumManifolds();
        for (int m = 0; m < manifoldCount; ++m) {
            const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
            const int n = manifold->getNumContacts();
            // A manifold can exist while only the bounding boxes overlap; without points nothing
            // is touching.
            if (n == 0) continue;
            sightings.clear();
            for (int p = 0; p < n; ++p) {
                const btManifoldPoint& point = manifold->getContactPoint(p);
                const uint32_t ca = ColliderOf(manifold->getBody0(), point.m_index0);
                const uint32_t cb = ColliderOf(manifold->getBody1(), point.m_index1);
                if (ca == kNone || cb == kNone) continue;
                // One manifold covers two objects, which may be compounds, so its points are
                // sorted by collider pair and the closest distance of each is kept. There are only
                // a few points, so a linear search will do.
                auto it = std::find_if(sightings.begin(), sightings.end(),
                                       [&](const PairSighting& s) { return s.colliderA == ca && s.colliderB == cb; });
                if (it == sightings.end()) {
                    sightings.push_back({ca, cb, point.getDistance(), manifold, point.m_index0, point.m_index1});
                } else {
                    it->minDistance = std::min(it->minDistance, point.getDistance());
                }
            }
            // A pair that also turns up in another manifold is found in `pairs` by then and is
            // just stamped again.
            for (const PairSighting& s : sightings) Observe(s);
        }
        for (auto it = pairs.begin(); it != pairs.end();) {
            if (it->second.lastStep == stepIndex) {
                ++it;
                continue;
            }
            // Only triggers report an end; a collision pair is dropped silently, so that its next
            // touch counts as a new one. The slots are still valid, because destroying a collider
            // removes its pairs.
            if (it->second.trigger) PushTriggerExit(it->second.slotA, it->second.slotB);
            it = pairs.erase(it);
        }
        // By the pair's colliders in the order they were made, whatever order Bullet kept.
        const auto key = [this](const ContactEvent& e) {
            // Serials make the order independent of the hash map and of Bullet's manifold list, so
            // handlers are called in a repeatable order.
            const uint64_t a = Serial(e.a), b = Serial(e.b);
            return std::tuple(std::min(a, b), std::max(a, b), e.kind);
        };
        std::sort(events.begin(), events.end(), [&](const ContactEvent& x, const ContactEvent& y) { return key(x) < key(y); });
    }

    uint64_t Serial(ColliderId id) const {
        const ColliderRecord* c = Collider(id);
        return c ? c->serial : 0;
    }

    void Observe(const PairSighting& s) {
        const ColliderRecord& ca = colliders[s.colliderA];
        const ColliderRecord& cb = colliders[s.colliderB];
        const bool trigger = ca.settings.isTrigger || cb.settings.isTrigger;
        const PairKey key{std::min(ca.serial, cb.serial), std::max(ca.serial, cb.serial)};
        auto it = pairs.find(key);
        if (it != pairs.end()) {
            // Starting and ending use different distances, so a pair at the edge doesn't flicker.
            // At 0.005 apart a running trigger overlap goes on but a new one doesn't begin. A
            // collision lasts as long as Bullet keeps a point for it.
            const float keep = trigger ? kTriggerSlack : std::numeric_limits<float>::max();
            if (s.minDistance <= keep) it->second.lastStep = stepIndex;   // else it ends below
            return;
        }
        // A trigger has to be truly overlapped, while solids count as touching slightly earlier,
        // since the solver stops them before they meet.
        const float begin = trigger ? 0.0f : kTouchDistance;
        if (s.minDistance > begin) return;
        // The slots are stored in the order of the key's serials, which PushTriggerExit builds on.
        const bool aFirst = ca.serial < cb.serial;
        pairs.emplace(key, PairState{stepIndex, trigger, aFirst ? s.colliderA : s.colliderB,
                                     aFirst ? s.colliderB : s.colliderA});
        if (trigger) PushTriggerEnter(s.colliderA, s.colliderB);
        else PushCollisionEnter(s);
    }

    void PushTriggerEnter(uint32_t a, uint32_t b) {
        // The trigger first; of two triggers, the older.
        const ColliderRecord* x = &colliders[a];
        const ColliderRecord* y = &colliders[b];
        // A solid in first place is swapped back. Of two triggers with serials 7 and 3, the one
        // with 3 comes first.
        if (!x->settings.isTrigger || (y->settings.isTrigger && y->serial < x->serial)) std::swap(a, b);
        ContactEvent e;
        e.kind = ContactEventKind::TriggerEnter;
        e.a = IdOfCollider(a);
        e.b = IdOfCollider(b);
        e.userA = colliders[a].settings.userData;
        e.userB = colliders[b].settings.userData;
        events.push_back(std::move(e));
    }

    void PushTriggerExit(uint32_t a, uint32_t b) {
        // The older collider already stands first, so two triggers need no swap and come out in
        // the same order as in their enter event.
        if (!colliders[a].settings.isTrigger) std::swap(a, b);
        ContactEvent e;
        e.kind = ContactEventKind::TriggerExit;
        e.a = IdOfCollider(a);
        e.b = IdOfCollider(b);
        e.userA = colliders[a].settings.userData;
        e.userB = colliders[b].settings.userData;
        events.push_back(std::move(e));
    }

    // The velocity of the body's centre of mass only; its spin is left out. Static colliders count
    // as standing still.
    glm::vec3 VelocityBefore(uint32_t collider) const {
        const uint32_t body = colliders[collider].body;
        return body == kNone ? glm::vec3(0.0f) : bodies[body].velocityBeforeStep;
    }

    void PushCollisionEnter(const PairSighting& s) {
        // Seen from the older collider.
        const bool flip = colliders[s.colliderB].serial < colliders[s.colliderA].serial;
        const uint32_t a = flip ? s.colliderB : s.colliderA;
        const uint32_t b = flip ? s.colliderA : s.colliderB;
        ContactEvent e;
        e.kind = ContactEventKind::CollisionEnter;
        e.a = IdOfCollider(a);
        e.b = IdOfCollider(b);
        e.userA = colliders[a].settings.userData;
        e.userB = colliders[b].settings.userData;
        for (int p = 0; p < s.manifold->getNumContacts(); ++p) {
            const btManifoldPoint& point = s.manifold->getContactPoint(p);
            // Keeps the points with the same child indices as the pair's first point, so those of
            // a compound's other children stay out of this event.
            if (point.m_index0 != s.index0 || point.m_index1 != s.index1) continue;
            // Bullet's normal points from body 1 to body 0.
            ContactSample sample;
            const glm::vec3 n = Glm(point.m_normalWorldOnB);
            // The normal is turned to point towards the event's `a`, and the point is taken on the
            // surface of `b`, whichever way round Bullet listed the two.
            sample.point = Glm(flip ? point.getPositionWorldOnA() : point.getPositionWorldOnB());
            sample.normal = flip ? -n : n;
            sample.separation = point.getDistance();
            // The solver has run by now, so this sums what it applied at the kept points in this
            // step.
            e.impulse += sample.normal * point.getAppliedImpulse();
            e.contacts.push_back(sample);
        }
        e.relativeVelocity = VelocityBefore(a) - VelocityBefore(b);
        events.push_back(std::move(e));
    }

    void CollectMoved() {
        moved.clear();
        for (uint32_t i = 0; i < bodies.size(); ++i) {
            BodyRecord& b = bodies[i];
            if (!b.alive) continue;
            // Asks before and after the step: a body that fell asleep during it still reports its
            // last pose, and one that was woken by a hit reports at once. Kinematic bodies appear
            // only after MoveBody.
            const bool stepped = b.dynamic() && (b.activeBeforeStep || b.rb->isActive());
            if (stepped || b.moved) moved.push_back({IdOfBody(i), b.settings.userData, ObjectPose(b)});
            b.moved = false;
        }
    }

    // ---- Queries ----

    struct ColliderHit {
        uint32_t collider = kNone;
        float fraction = 1.0f;
        glm::vec3 point{0.0f}, normal{0.0f};
    };

    // Keeps, per collider, the nearest hit; with `first`, only the nearest of all.
    struct HitList {
        // Add returns the fraction up to which Bullet should go on searching. With `first`, hits
        // at 0.6, 0.3 and 0.8 return 0.6, 0.3 and 0.3, so farther objects are cut off early;
        // otherwise it stays 1 and all are reported.
        bool first = false;
        std::vector<ColliderHit>& hits;   // the world's scratch, cleared by the query
        float Add(const ColliderHit& h) {
            if (first) {
                if (hits.empty()) hits.push_back(h);
                else if (h.fraction < hits[0].fraction) hits[0] = h;
                return hits[0].fraction;
            }
            // A mesh can be hit on several triangles, so one collider may be reported more than
            // once.
            auto it = std::find_if(hits.begin(), hits.end(), [&](const ColliderHit& x) { return x.collider == h.collider; });
            if (it == hits.end()) hits.push_back(h);
            else if (h.fraction < it->fraction) *it = h;
            return 1.0f;
        }
    };

    // Making a collector clears the shared hit list, so the results of one have to be read before
    // the next is made.
    struct RayCollector final : btCollisionWorld::RayResultCallback {
        const Impl& impl;
        uint32_t mask;
        bool triggers;
        HitList list;
        RayCollector(const Impl& i, uint32_t m, bool t, bool first)
            : impl(i), mask(m), triggers(t), list{first, i.ClearedHits()} {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return impl.QueryMayHit(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            // Bullet passes the compound child in the triangle index field; a plain shape may come
            // without any shape info.
            const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            const uint32_t c = impl.ColliderOf(r.m_collisionObject, child);
            // Returning the current fraction leaves the search as it was, so a filtered collider
            // doesn't hide what lies behind it.
            if (!impl.QueryHits(c, mask, triggers)) return m_closestHitFraction;
            ColliderHit h;
            h.collider = c;
            h.fraction = r.m_hitFraction;
            h.normal = Glm(normalInWorldSpace ? r.m_hitNormalLocal
                                              : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal);
            m_collisionObject = r.m_collisionObject;
            m_closestHitFraction = list.Add(h);
            return m_closestHitFraction;
        }
    };

    // Works like RayCollector, but leaves out the colliders in `skip`. That list is held by
    // reference and must not change during the sweep.
    struct SweepCollector final : btCollisionWorld::ConvexResultCallback {
        const Impl& impl;
        uint32_t mask;
        bool triggers;
        const std::vector<uint32_t>& skip;
        HitList list;
        SweepCollector(const Impl& i, uint32_t m, bool t, bool first, const std::vector<uint32_t>& s)
            : impl(i), mask(m), triggers(t), skip(s), list{first, i.ClearedHits()} {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return impl.QueryMayHit(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
            const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            const uint32_t c = impl.ColliderOf(r.m_hitCollisionObject, child);
            if (!impl.QueryHits(c, mask, triggers)) return m_closestHitFraction;
            if (std::find(skip.begin(), skip.end(), c) != skip.end()) return m_closestHitFraction;
            ColliderHit h;
            h.collider = c;
            h.fraction = r.m_hitFraction;
            // For sweeps Bullet gives this point in world space despite its name, so it is not
            // transformed; the normal may still be local.
            h.point = Glm(r.m_hitPointLocal);
            h.normal = Glm(normalInWorldSpace ? r.m_hitNormalLocal
                                              : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal);
            m_closestHitFraction = list.Add(h);
            return m_closestHitFraction;
        }
    };

    struct OverlapCollector final : btCollisionWorld::ContactResultCallback {
        const Impl& impl;
        const btCollisionObject* probe;
        uint32_t mask;
        bool triggers;
        std::vector<uint32_t>& found;
        OverlapCollector(const Impl& i, const btCollisionObject* p, uint32_t m, bool t, std::vector<uint32_t>& f)
            : impl(i), probe(p), mask(m), triggers(t), found(f) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            return o != probe && impl.QueryMayHit(o, mask, triggers);
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                                 const btCollisionObjectWrapper* w1, int, int index1) override {
            // Bullet also reports points that are merely close; only touching or overlapping
            // counts here.
            if (cp.getDistance() > 0.0f) return 0;
            // Bullet may pass the probe as either side, so the other object and its child index
            // are picked to match.
            const bool probeFirst = w0->getCollisionObject() == probe;
            const btCollisionObject* other = probeFirst ? w1->getCollisionObject() : w0->getCollisionObject();
            const uint32_t c = impl.ColliderOf(other, probeFirst ? index1 : index0);
            if (impl.QueryHits(c, mask, triggers) && std::find(found.begin(), found.end(), c) == found.end())
                found.push_back(c);
            return 0;
        }
    };

    // Queries run one at a time and call no scripts, so their working lists live here and keep
    // their capacity: a steady frame of queries allocates nothing.
    mutable std::vector<ColliderHit> hitScratch;
    // Sweep reads this list while its collector runs, so nothing else may refill it until then.
    mutable std::vector<uint32_t> overlapScratch;
    mutable std::vector<QueryHit> queryScratch;
    // When false, rays, sweeps and overlaps see the shapes as last built instead of rebuilding
    // changed bodies. ClosestPoint, Bounds and the centre of mass reads flush regardless.
    bool queriesRebuild = true;
    void FlushForQuery() const {
        if (queriesRebuild) FlushDirty();
    }

    std::vector<ColliderHit>& ClearedHits() const {
        hitScratch.clear();
        return hitScratch;
    }

    // Fills `found` (cleared first) with the colliders the shape overlaps, in the order they were made.
    void Overlap(btConvexShape& shape, const PhysicsPose& pose, uint32_t mask, bool triggers,
                 std::vector<uint32_t>& found) const {
        FlushForQuery();
        found.clear();
        // The probe never enters the world; contactTest compares it with the objects there
        // directly. The cast is needed because Bullet's method is not const although the query
        // adds nothing.
        btCollisionObject probe;
        probe.setCollisionShape(&shape);
        probe.setWorldTransform(Bt(pose));
        OverlapCollector collector(*this, &probe, mask, triggers, found);
        const_cast<btDiscreteDynamicsWorld&>(world).contactTest(&probe, collector);
        std::sort(found.begin(), found.end(),
                  [this](uint32_t x, uint32_t y) { return colliders[x].serial < colliders[y].serial; });
    }

    std::vector<ColliderId> OverlapIds(btConvexShape& shape, const PhysicsPose& pose, uint32_t mask, bool triggers) const {
        Overlap(shape, pose, mask, triggers, overlapScratch);
        return Ids(overlapScratch);
    }

    std::vector<ColliderId> Ids(const std::vector<uint32_t>& slots) const {
        std::vector<ColliderId> ids;
        ids.reserve(slots.size());
        for (uint32_t s : slots) ids.push_back(IdOfCollider(s));
        return ids;
    }

    QueryHit MakeHit(const ColliderHit& h, float length) const {
        QueryHit q;
        q.collider = IdOfCollider(h.collider);
        q.userData = colliders[h.collider].settings.userData;
        q.point = h.point;
        // A zero normal is passed on as it is, since normalizing it would divide by zero.
        q.normal = glm::length(h.normal) > 0.0f ? glm::normalize(h.normal) : h.normal;
        q.distance = h.fraction * length;
        return q;
    }

    // Fills `out` (cleared first) with the hits, nearest first.
    void Ray(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, uint32_t mask, bool triggers,
             bool first, std::vector<QueryHit>& out) const {
        FlushForQuery();
        out.clear();
        const float length = std::min(maxDistance, kMaxQueryDistance);
        // Written as a negation so that a NaN length is rejected too. A direction too short to
        // normalize finds nothing.
        if (!(length > 0.0f) || glm::length(direction) < 1e-9f) return;
        const glm::vec3 dir = glm::normalize(direction);
        const btVector3 from = Bt(origin), to = Bt(origin + dir * length);
        RayCollector collector(*this, mask, triggers, first);
        world.rayTest(from, to, collector);
        for (ColliderHit h : collector.list.hits) {
            // Worked out from the fraction instead of being taken from Bullet: a hit at 0.25 of a
            // length of 40 lies 10 along the ray.
            h.point = origin + dir * (h.fraction * length);
            out.push_back(MakeHit(h, length));
        }
        std::sort(out.begin(), out.end(), [](const QueryHit& x, const QueryHit& y) { return x.distance < y.distance; });
    }

    // As Ray, for a swept sphere.
    void Sweep(const glm::vec3& origin, float radius, const glm::vec3& direction, float maxDistance, uint32_t mask,
               bool triggers, bool first, std::vector<QueryHit>& out) const {
        FlushForQuery();
        out.clear();
        const float length = std::min(maxDistance, kMaxQueryDistance);
        // Unlike Ray, a length of 0 is allowed and leaves just the overlap test at the start.
        if (!(length >= 0.0f) || glm::length(direction) < 1e-9f || !(radius > 0.0f)) return;
        const glm::vec3 dir = glm::normalize(direction);
        btSphereShape sphere(radius);
        const std::vector<uint32_t>& overlapping = overlapScratch;
        // Colliders the sphere already touches at the start have no proper first contact, so they
        // are found apart and kept out of the sweep. The single cast ignores them: a sphere
        // starting inside a wall doesn't report that wall.
        Overlap(sphere, Offset(origin), mask, triggers, overlapScratch);
        if (!first) {
            for (uint32_t c : overlapping) {
                QueryHit q;
                q.collider = IdOfCollider(c);
                q.userData = colliders[c].settings.userData;
                q.point = origin;
                q.normal = -dir;
                out.push_back(q);
            }
        }
        if (length > 0.0f) {
            SweepCollector collector(*this, mask, triggers, first, overlapping);
            const btTransform from(btQuaternion::getIdentity(), Bt(origin));
            const btTransform to(btQuaternion::getIdentity(), Bt(origin + dir * length));
            world.convexSweepTest(&sphere, from, to, collector, 0.0f);
            for (const ColliderHit& h : collector.list.hits) out.push_back(MakeHit(h, length));
        }
        // Stable, so the starting overlaps, which share one distance, stay in the order their
        // colliders were made.
        std::stable_sort(out.begin(), out.end(), [](const QueryHit& x, const QueryHit& y) { return x.distance < y.distance; });
    }

    // Colliders of one compound meet the other side's colliders by their own layers.
    static bool ChildPairFilter(const btCollisionShape* a, const btCollisionShape* b) {
        // Shapes with no world or with different ones are let through; this covers compounds as a
        // whole and the temporary shapes of queries. Two collider shapes of one world are judged
        // by their own layers, which the union bits in ShouldPair can't do.
        const auto* impl = static_cast<const Impl*>(a->getUserPointer());
        if (!impl || impl != b->getUserPointer()) return true;
        const int ca = a->getUserIndex(), cb = b->getUserIndex();
        if (ca < 0 || cb < 0) return true;
        return impl->settings.LayersCollide(impl->colliders[ca].settings.layer, impl->colliders[cb].settings.layer);
    }

    // ---- Closest point ----

    glm::vec3 ClosestPoint(const ColliderRecord& c, const glm::vec3& point) const {
        const PhysicsPose frame = ShapeWorldPose(c);
        const glm::vec3 local = frame.InverseTransformPoint(point);
        const ColliderSettings& s = c.settings;
        switch (s.shape) {
        case ColliderShape::Box: {
            // Clamping in the box's own frame finds the nearest point: with half extents of 1, (3,
            // 0.5, 0) becomes (1, 0.5, 0). A point inside is its own nearest point.
            const glm::vec3 half = glm::abs(s.size) * AbsScale(s.scale) * 0.5f;
            return frame.TransformPoint(glm::clamp(local, -half, half));
        }
        case ColliderShape::Sphere: {
            const float r = static_cast<const btSphereShape*>(c.shape.get())->getRadius();
            const float d = glm::length(local);
            // The radius comes from the built shape and so already includes the scale. With radius
            // 1 and a local point 4 away, the point is pulled in to a quarter.
            return d <= r ? point : frame.TransformPoint(local * (r / d));
        }
        case ColliderShape::Capsule: {
            const auto* capsule = static_cast<const btCapsuleShape*>(c.shape.get());
            const int axis = capsule->getUpAxis();
            const float r = capsule->getRadius(), half = capsule->getHalfHeight();
            glm::vec3 onAxis(0.0f);
            // First the nearest point on the segment between the cap centres, then a step of one
            // radius from there towards the query point.
            onAxis[axis] = std::clamp(local[axis], -half, half);
            const glm::vec3 d = local - onAxis;
            const float len = glm::length(d);
            return len <= r ? point : frame.TransformPoint(onAxis + d * (r / len));
        }
        case ColliderShape::ConvexMesh:
        case ColliderShape::TriangleMesh:
            break;
        }
        // A concave mesh gives the query point back unchanged.
        if (!c.shape->isConvex()) return point;
        // A sphere without radius stands for the point, so Bullet's convex distance test can find
        // the nearest point of the hull.
        btSphereShape probe(0.0f);
        btVoronoiSimplexSolver simplex;
        btGjkEpaPenetrationDepthSolver penetration;
        btGjkPairDetector gjk(&probe, static_cast<const btConvexShape*>(c.shape.get()), &simplex, &penetration);
        btDiscreteCollisionDetectorInterface::ClosestPointInput input;
        input.m_transformA = btTransform(btQuaternion::getIdentity(), Bt(point));
        input.m_transformB = Bt(frame);
        btPointCollector result;
        gjk.getClosestPoints(input, result, nullptr);
        // No distance means the point is inside or touching, and then it is its own answer, as
        // with the other shapes.
        if (!result.m_hasResult || result.m_distance <= 0.0f) return point;
        return Glm(result.m_pointInWorld);
    }
};

PhysicsWorld::PhysicsWorld(const PhysicsSettings& settings) : impl_(std::make_unique<Impl>(settings)) {}
PhysicsWorld::~PhysicsWorld() = default;

const PhysicsSettings& PhysicsWorld::settings() const { return impl_->settings; }

void PhysicsWorld::ApplySettings(const PhysicsSettings& settings) {
    // Compared before the old settings are overwritten. Only a changed matrix is worth the rebuild
    // of all bodies below.
    const bool matrixChanged = settings.collisionMatrix != impl_->settings.collisionMatrix;
    impl_->settings = settings;
    impl_->world.getSolverInfo().m_numIterations = settings.solverIterations;
    // Goes through the setter because each body holds its own copy of the gravity.
    SetGravity(settings.gravity);
    for (auto& b : impl_->bodies)
        if (b.alive) b.rb->setSleepingThresholds(settings.sleepLinearVelocity, settings.sleepAngularVelocity);
    if (!matrixChanged) return;
    for (uint32_t i = 0; i < impl_->bodies.size(); ++i)
        if (impl_->bodies[i].alive) impl_->MarkDirty(i);
    // The rebuild renews the bodies' cached layer bits, and only then can RefilterAll judge the
    // pairs by the new matrix.
    impl_->FlushDirty();
    impl_->RefilterAll();
}

void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
    impl_->settings.gravity = gravity;
    impl_->world.setGravity(Bt(gravity));
    // Bullet's own setGravity passes over sleeping bodies, so each one is set here; otherwise it
    // would wake with the old gravity. None is woken by this.
    for (auto& b : impl_->bodies)
        if (b.alive) impl_->ApplyGravityFlag(b);
}

void PhysicsWorld::SetLayersCollide(int a, int b, bool collide) {
    // Leaves early when nothing changes, since what follows rebuilds every body and pairs every
    // object again.
    if (impl_->settings.LayersCollide(a, b) == collide) return;
    impl_->settings.SetLayersCollide(a, b, collide);
    for (uint32_t i = 0; i < impl_->bodies.size(); ++i)
        if (impl_->bodies[i].alive) impl_->MarkDirty(i);
    impl_->FlushDirty();
    impl_->RefilterAll();
}

bool PhysicsWorld::LayersCollide(int a, int b) const { return impl_->settings.LayersCollide(a, b); }

// ---- Bodies ----

BodyId PhysicsWorld::CreateBody(const BodySettings& settings, const PhysicsPose& pose) {
    Impl& w = *impl_;
    const uint32_t slot = Impl::Allocate(w.bodies, w.freeBodies);
    BodyRecord& b = w.bodies[slot];
    b.serial = w.nextSerial++;
    b.settings = settings;
    b.com = settings.centerOfMass.value_or(glm::vec3(0.0f));
    // There is no motion state: poses are written to and read from the world transform directly.
    // The mass floor keeps Bullet from taking the body for a static one.
    btRigidBody::btRigidBodyConstructionInfo info(std::max(settings.mass, 1e-6f), nullptr, &EmptyShape());
    b.rb = std::make_unique<btRigidBody>(info);
    b.rb->setUserIndex(static_cast<int>(slot));
    b.rb->setUserIndex2(kBodyObject);
    b.rb->setSleepingThresholds(w.settings.sleepLinearVelocity, w.settings.sleepAngularVelocity);
    // Holds until the first solid collider is attached, which replaces it with the mean of the
    // body's colliders.
    b.rb->setFriction(std::sqrt(0.6f));
    b.rb->setWorldTransform(w.BulletPose(b, pose));
    b.rb->setInterpolationWorldTransform(b.rb->getWorldTransform());
    w.ApplyDamping(b);
    w.ApplyMass(b, btVector3(b.settings.mass, b.settings.mass, b.settings.mass));
    w.AddToWorld(b);
    // The body starts with the empty shape. Colliders attached before the next flush all go into
    // its first real one together.
    w.MarkDirty(slot);
    return w.IdOfBody(slot);
}

void PhysicsWorld::DestroyBody(BodyId id) {
    Impl& w = *impl_;
    BodyRecord* b = w.Body(id);
    if (!b) return;
    const uint32_t slot = SlotOf(uint64_t(id));
    while (!b->joints.empty()) w.DestroyJointSlot(b->joints.back());
    // A copy, because the body's lists are emptied before the colliders are destroyed. The
    // colliders go with their body, and their ids go stale.
    std::vector<uint32_t> attached = b->solids;
    attached.insert(attached.end(), b->triggers.begin(), b->triggers.end());
    b->solids.clear();
    b->triggers.clear();
    for (uint32_t c : attached) {
        w.colliders[c].body = kNone;   // nothing to rebuild any more
        w.DestroyColliderSlot(c);
    }
    w.world.removeRigidBody(b->rb.get());
    b->rb.reset();
    b->compound.reset();
    b->alive = false;
    w.freeBodies.push_back(slot);
}

bool PhysicsWorld::Exists(BodyId id) const { return impl_->Body(id) != nullptr; }

PhysicsPose PhysicsWorld::BodyPose(BodyId id) const {
    const BodyRecord* b = impl_->Body(id);
    return b ? impl_->ObjectPose(*b) : PhysicsPose{};
}

void PhysicsWorld::SetBodyPose(BodyId id, const PhysicsPose& pose) {
    if (BodyRecord* b = impl_->Body(id)) impl_->Teleport(*b, pose);
}

void PhysicsWorld::MoveBody(BodyId id, const PhysicsPose& pose) {
    if (BodyRecord* b = impl_->Body(id)) {
        impl_->Teleport(*b, pose);
        // The one difference from SetBodyPose: a moved body is listed in movedBodies after the
        // next step, even when it is kinematic.
        b->moved = true;
    }
}

void PhysicsWorld::SetMass(BodyId id, float mass) {
    if (BodyRecord* b = impl_->Body(id)) {
        b->settings.mass = std::max(mass, 1e-6f);
        // The inertia grows with the mass, so both are left to the rebuild; the new mass acts from
        // the next flush.
        impl_->MarkDirty(SlotOf(uint64_t(id)));
    }
}

void PhysicsWorld::SetDrag(BodyId id, float drag) {
    if (BodyRecord* b = impl_->Body(id)) {
        b->settings.drag = std::max(drag, 0.0f);
        impl_->ApplyDamping(*b);
    }
}

void PhysicsWorld::SetAngularDrag(BodyId id, float angularDrag) {
    if (BodyRecord* b = impl_->Body(id)) {
        b->settings.angularDrag = std::max(angularDrag, 0.0f);
        impl_->ApplyDamping(*b);
    }
}

void PhysicsWorld::SetUseGravity(BodyId id, bool useGravity) {
    if (BodyRecord* b = impl_->Body(id)) {
        b->settings.useGravity = useGravity;
        impl_->ApplyGravityFlag(*b);
        // A sleeping body would ignore the change, for instance hang in the air after gravity is
        // turned on.
        b->rb->activate(true);
    }
}

void PhysicsWorld::SetKinematic(BodyId id, bool isKinematic) {
    BodyRecord* b = impl_->Body(id);
    if (!b || b->settings.isKinematic == isKinematic) return;
    b->settings.isKinematic = isKinematic;
    const uint32_t slot = SlotOf(uint64_t(id));
    impl_->MarkDirty(slot);
    // Done at once instead of at the next step, because the pair filter below asks whether the
    // body is dynamic and the new kind has to show in Bullet too.
    impl_->FlushDirty();
    impl_->Refilter(b->rb.get());
    // Whether an attached trigger counts as dynamic follows its body, so its pairs have to be
    // found again as well.
    for (uint32_t t : b->triggers) impl_->Refilter(impl_->colliders[t].object.get());
    if (!isKinematic) b->rb->activate(true);
}

void PhysicsWorld::SetConstraints(BodyId id, RigidbodyConstraints constraints) {
    if (BodyRecord* b = impl_->Body(id)) {
        b->settings.constraints = constraints;
        impl_->ApplyFactors(*b);
        // Frozen axes stop at once.
        b->rb->setLinearVelocity(b->rb->getLinearVelocity() * b->rb->getLinearFactor());
        b->rb->setAngularVelocity(b->rb->getAngularVelocity() * b->rb->getAngularFactor());
    }
}

void PhysicsWorld::SetCollisionDetectionMode(BodyId id, CollisionDetectionMode mode) {
    if (BodyRecord* b = impl_->Body(id)) {
        b->settings.collisionDetectionMode = mode;
        // The sweep sizes are taken from the body's shape, which therefore has to be up to date.
        impl_->FlushDirty();
        impl_->ApplyCcd(*b);
    }
}

void PhysicsWorld::SetCenterOfMass(BodyId id, std::optional<glm::vec3> centerOfMass) {
    if (BodyRecord* b = impl_->Body(id)) {
        // An empty value goes back to the centre worked out from the colliders' volumes.
        b->settings.centerOfMass = centerOfMass;
        impl_->MarkDirty(SlotOf(uint64_t(id)));
    }
}

glm::vec3 PhysicsWorld::CenterOfMass(BodyId id) const {
    // Without a set value the centre is known only after the rebuild, so outstanding changes are
    // finished first.
    impl_->FlushDirty();
    const BodyRecord* b = impl_->Body(id);
    return b ? b->com : glm::vec3(0.0f);
}

glm::vec3 PhysicsWorld::WorldCenterOfMass(BodyId id) const {
    impl_->FlushDirty();
    const BodyRecord* b = impl_->Body(id);
    return b ? Glm(b->rb->getWorldTransform().getOrigin()) : glm::vec3(0.0f);
}

glm::vec3 PhysicsWorld::Velocity(BodyId id) const {
    const BodyRecord* b = impl_->Body(id);
    return b ? Glm(b->rb->getLinearVelocity()) : glm::vec3(0.0f);
}

void PhysicsWorld::SetVelocity(BodyId id, const glm::vec3& velocity) {
    BodyRecord* b = impl_->Body(id);
    if (!b || !b->dynamic()) return;
    // Frozen axes are removed here, as Bullet applies its factors to impulses but not to a
    // velocity set directly. Kinematic bodies ignore the call.
    b->rb->setLinearVelocity(Bt(velocity) * b->rb->getLinearFactor());
    // Setting zero doesn't wake the body, so stopping one that already sleeps leaves it asleep.
    if (glm::length(velocity) > 0.0f) b->rb->activate(true);
}

glm::vec3 PhysicsWorld::AngularVelocity(BodyId id) const {
    const BodyRecord* b = impl_->Body(id);
    return b ? Glm(b->rb->getAngularVelocity()) : glm::vec3(0.0f);
}

void PhysicsWorld::SetAngularVelocity(BodyId id, const glm::vec3& angularVelocity) {
    BodyRecord* b = impl_->Body(id);
    if (!b || !b->dynamic()) return;
    b->rb->setAngularVelocity(Bt(angularVelocity) * b->rb->getAngularFactor());
    if (glm::length(angularVelocity) > 0.0f) b->rb->activate(true);
}

// Only adds to the sums; the velocity changes in the next Step. Several calls between two steps
// add up, and calls for a kinematic body are dropped.
void PhysicsWorld::AddForce(BodyId id, const glm::vec3& force, ForceMode mode) {
    BodyRecord* b = impl_->Body(id);
    if (!b || !b->dynamic()) return;
    switch (mode) {
    case ForceMode::Force: b->force += force; break;
    case ForceMode::Acceleration: b->acceleration += force; break;
    case ForceMode::Impulse: b->impulse += force; break;
    case ForceMode::VelocityChange: b->velocityChange += force; break;
    }
    b->pending = true;
    b->rb->activate(true);
}

void PhysicsWorld::AddTorque(BodyId id, const glm::vec3& torque, ForceMode mode) {
    BodyRecord* b = impl_->Body(id);
    if (!b || !b->dynamic()) return;
    switch (mode) {
    case ForceMode::Force: b->torque += torque; break;
    case ForceMode::Acceleration: b->angularAcceleration += torque; break;
    case ForceMode::Impulse: b->torqueImpulse += torque; break;
    case ForceMode::VelocityChange: b->angularVelocityChange += torque; break;
    }
    b->pending = true;
    b->rb->activate(true);
}

void PhysicsWorld::AddForceAtPosition(BodyId id, const glm::vec3& force, const glm::vec3& position, ForceMode mode) {
    if (!impl_->Body(id)) return;
    AddForce(id, force, mode);
    // The lever arm runs from the centre of mass: a force of (0, 0, 10) one unit along x from it
    // gives a torque of (0, -10, 0). The mode applies to both parts, so for a velocity change the
    // product is taken directly as a change of spin.
    AddTorque(id, glm::cross(position - WorldCenterOfMass(id), force), mode);
}

void PhysicsWorld::AddExplosionForce(BodyId id, float force, const glm::vec3& center, float radius,
                                     float upwardsModifier, ForceMode mode) {
    if (!impl_->Body(id)) return;
    const glm::vec3 com = WorldCenterOfMass(id);
    const float distance = glm::length(com - center);
    if (radius > 0.0f && distance > radius) return;
    // Falls off in a straight line: at distance 4 in a radius of 10, 0.6 of the force is left. A
    // radius of zero or less means full force at any distance.
    const float falloff = radius > 0.0f ? 1.0f - distance / radius : 1.0f;
    // The modifier lowers the centre for the direction only, which lifts bodies, while the falloff
    // still uses the true distance. A body right at the centre is pushed straight up.
    glm::vec3 direction = com - (center - glm::vec3(0.0f, upwardsModifier, 0.0f));
    direction = glm::length(direction) > 1e-6f ? glm::normalize(direction) : glm::vec3(0.0f, 1.0f, 0.0f);
    AddForce(id, direction * (force * falloff), mode);
}

void PhysicsWorld::Sleep(BodyId id) {
    BodyRecord* b = impl_->Body(id);
    if (!b || !b->dynamic()) return;
    // The velocities are cleared so the body doesn't carry on with its old motion when something
    // wakes it.
    b->rb->setLinearVelocity(btVector3(0, 0, 0));
    b->rb->setAngularVelocity(btVector3(0, 0, 0));
    b->rb->setActivationState(ISLAND_SLEEPING);
}

void PhysicsWorld::WakeUp(BodyId id) {
    if (BodyRecord* b = impl_->Body(id)) b->rb->activate(true);
}

bool PhysicsWorld::IsSleeping(BodyId id) const {
    const BodyRecord* b = impl_->Body(id);
    return b && b->rb->getActivationState() == ISLAND_SLEEPING;
}

// ---- Colliders ----

ColliderId PhysicsWorld::CreateCollider(const ColliderSettings& settings, BodyId bodyId, const PhysicsPose& pose) {
    Impl& w = *impl_;
    // A body id that no longer resolves is refused, instead of making a static collider by
    // mistake.
    if (bodyId != BodyId::None && !w.Body(bodyId)) return ColliderId::None;
    const uint32_t slot = Impl::Allocate(w.colliders, w.freeColliders);
    ColliderRecord& c = w.colliders[slot];
    c.serial = w.nextSerial++;
    c.settings = settings;
    // The layer is used as a shift count and as an index into the matrix, so it has to be in range
    // before the collider is attached.
    c.settings.layer = std::clamp(settings.layer, 0, PhysicsSettings::kLayerCount - 1);
    c.body = bodyId == BodyId::None ? kNone : SlotOf(uint64_t(bodyId));
    c.pose = pose;
    w.AttachCollider(slot);
    return w.IdOfCollider(slot);
}

void PhysicsWorld::DestroyCollider(ColliderId id) {
    if (impl_->Collider(id)) impl_->DestroyColliderSlot(SlotOf(uint64_t(id)));
}

bool PhysicsWorld::Exists(ColliderId id) const { return impl_->Collider(id) != nullptr; }

void PhysicsWorld::SetColliderPose(ColliderId id, const PhysicsPose& pose) {
    Impl& w = *impl_;
    ColliderRecord* c = w.Collider(id);
    // Repeating the same pose costs nothing, which matters for solids on a body, where a change
    // leads to a rebuild.
    if (!c || c->pose == pose) return;
    c->pose = pose;
    // An own object is moved right away; a solid is part of its body's shape and waits for the
    // next flush. For a collider on a body the pose is relative to it.
    if (c->object) {
        c->object->setWorldTransform(Bt(w.ShapeWorldPose(*c)));
        w.world.updateSingleAabb(c->object.get());
    } else {
        w.MarkDirty(c->body);
    }
}

PhysicsPose PhysicsWorld::ColliderPose(ColliderId id) const {
    const ColliderRecord* c = impl_->Collider(id);
    return c ? c->pose : PhysicsPose{};
}

void PhysicsWorld::SetColliderSettings(ColliderId id, const ColliderSettings& settings) {
    ColliderRecord* c = impl_->Collider(id);
    if (!c) return;
    const uint32_t slot = SlotOf(uint64_t(id));
    // Taken out under the old settings and put back under the new ones, as a change of isTrigger
    // moves it between an own object and the body's shape. Id and serial stay, so a pair still
    // touching after the next step goes on without a new enter event.
    impl_->DetachCollider(slot);
    c->settings = settings;
    c->settings.layer = std::clamp(settings.layer, 0, PhysicsSettings::kLayerCount - 1);
    impl_->AttachCollider(slot);
}

const ColliderSettings* PhysicsWorld::GetColliderSettings(ColliderId id) const {
    const ColliderRecord* c = impl_->Collider(id);
    // Points into the collider's record, so it is good only while the collider exists and shows
    // later changes of its settings.
    return c ? &c->settings : nullptr;
}

BodyId PhysicsWorld::ColliderBody(ColliderId id) const {
    const ColliderRecord* c = impl_->Collider(id);
    return c && c->body != kNone ? impl_->IdOfBody(c->body) : BodyId::None;
}

uint64_t PhysicsWorld::ColliderUserData(ColliderId id) const {
    const ColliderRecord* c = impl_->Collider(id);
    return c ? c->settings.userData : 0;
}

glm::vec3 PhysicsWorld::ClosestPoint(ColliderId id, const glm::vec3& point) const {
    impl_->FlushDirty();
    const ColliderRecord* c = impl_->Collider(id);
    return c ? impl_->ClosestPoint(*c, point) : point;
}

void PhysicsWorld::Bounds(ColliderId id, glm::vec3& min, glm::vec3& max) const {
    impl_->FlushDirty();
    const ColliderRecord* c = impl_->Collider(id);
    if (!c) {
        min = max = glm::vec3(0.0f);
        return;
    }
    btVector3 lo, hi;
    // The box is aligned with the world's axes, so it grows and shrinks as the collider turns.
    c->shape->getAabb(Bt(impl_->ShapeWorldPose(*c)), lo, hi);
    min = Glm(lo);
    max = Glm(hi);
}

// ---- Joints ----

JointId PhysicsWorld::CreateJoint(const JointSettings& settings) {
    Impl& w = *impl_;
    // The frames handed to Bullet depend on the centres of mass, so these have to be final before
    // the joint is built.
    w.FlushDirty();
    BodyRecord* own = w.Body(settings.body);
    BodyRecord* other = w.Body(settings.connectedBody);
    // A given but dead connected body is an error, not a joint to the world; nor can a body be
    // joined to itself.
    if (!own || (settings.connectedBody != BodyId::None && !other) || own == other) return JointId::None;
    const uint32_t slot = Impl::Allocate(w.joints, w.freeJoints);
    JointRecord& j = w.joints[slot];
    j.settings = settings;
    j.body = SlotOf(uint64_t(settings.body));
    j.connected = other ? SlotOf(uint64_t(settings.connectedBody)) : kNone;
    const glm::quat basis = settings.kind == JointKind::Hinge
                                ? Impl::Basis(settings.axis, settings.swingAxis) *
                                      glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0))   // Bullet hinges turn about z
                                : Impl::Basis(settings.axis, settings.swingAxis);
    j.frameOwn = PhysicsPose{settings.anchor, basis};
    const PhysicsPose world = w.ObjectPose(*own) * j.frameOwn;
    // The other side's frame is worked out from where the bodies are now, so the joint starts
    // without strain and its limits count from this pose.
    j.frameConnected = other ? w.ObjectPose(*other).Inverse() * world : world;
    w.BuildConstraint(j);
    // Bullet asks whether to switch off collisions between the two linked bodies, hence the
    // negation.
    w.world.addConstraint(j.constraint.get(), !settings.enableCollision);
    own->joints.push_back(slot);
    if (other) other->joints.push_back(slot);
    own->rb->activate(true);
    if (other) other->rb->activate(true);
    return JointId(MakeId(slot, j.generation));
}

void PhysicsWorld::DestroyJoint(JointId id) {
    if (impl_->Joint(id)) impl_->DestroyJointSlot(SlotOf(uint64_t(id)));
}

bool PhysicsWorld::Exists(JointId id) const { return Impl::Find(impl_->joints, uint64_t(id)) != nullptr; }

// ---- Steps ----

void PhysicsWorld::SetQueriesRebuild(bool rebuild) { impl_->queriesRebuild = rebuild; }

void PhysicsWorld::Step(float dt) {
    Impl& w = *impl_;
    // Refuses zero, negative and NaN step lengths, as the damping divides by dt. The events and
    // moved bodies of the step before then stay in place.
    if (!(dt > 0.0f)) return;
    w.FlushDirty();
    if (dt != w.dampingDt) {
        w.dampingDt = dt;
        for (auto& b : w.bodies)
            if (b.alive) w.ApplyDamping(b);
    }
    for (auto& b : w.bodies) {
        if (!b.alive) continue;
        // Before the velocity is noted, so that velocityBeforeStep includes this step's pushes and
        // shows the speed with which the body goes into a collision.
        w.ApplyPending(b, dt);
        b.activeBeforeStep = b.rb->isActive();
        b.velocityBeforeStep = Glm(b.rb->getLinearVelocity());
    }
    // With 0 substeps Bullet takes exactly one step of dt, instead of cutting the time into fixed
    // steps and keeping a remainder.
    w.world.stepSimulation(dt, 0, dt);
    // Bullet has moved the bodies but not their triggers. Moving them now puts them in place for
    // queries and for the collision test of the next step.
    for (uint32_t t : w.attachedTriggers) w.SyncTrigger(w.colliders[t]);
    w.GatherContacts();
    w.CollectMoved();
}

const std::vector<ContactEvent>& PhysicsWorld::contactEvents() const { return impl_->events; }
const std::vector<MovedBody>& PhysicsWorld::movedBodies() const { return impl_->moved; }

// ---- Queries ----

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, uint32_t mask,
                           bool hitTriggers, QueryHit& hit) const {
    auto& hits = impl_->queryScratch;
    // Uses the shared scratch list to avoid an allocation. On a miss `hit` is left as the caller
    // passed it.
    impl_->Ray(origin, direction, maxDistance, mask, hitTriggers, true, hits);
    if (hits.empty()) return false;
    hit = hits[0];
    return true;
}

std::vector<QueryHit> PhysicsWorld::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                               uint32_t mask, bool hitTriggers) const {
    // Gets its own list because it is handed to the caller and must not be overwritten by the next
    // query.
    std::vector<QueryHit> hits;
    impl_->Ray(origin, direction, maxDistance, mask, hitTriggers, false, hits);
    return hits;
}

bool PhysicsWorld::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, float maxDistance,
                              uint32_t mask, bool hitTriggers, QueryHit& hit) const {
    auto& hits = impl_->queryScratch;
    impl_->Sweep(origin, radius, direction, maxDistance, mask, hitTriggers, true, hits);
    if (hits.empty()) return false;
    hit = hits[0];
    return true;
}

std::vector<QueryHit> PhysicsWorld::SphereCastAll(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                                  float maxDistance, uint32_t mask, bool hitTriggers) const {
    std::vector<QueryHit> hits;
    impl_->Sweep(origin, radius, direction, maxDistance, mask, hitTriggers, false, hits);
    return hits;
}

std::vector<ColliderId> PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius, uint32_t mask,
                                                    bool hitTriggers) const {
    if (!(radius > 0.0f)) return {};
    btSphereShape sphere(radius);
    return impl_->OverlapIds(sphere, Offset(center), mask, hitTriggers);
}

std::vector<ColliderId> PhysicsWorld::OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                                                 const glm::quat& rotation, uint32_t mask, bool hitTriggers) const {
    // A zero or negative half extent still gives a thin valid box, with the same margin rule as
    // for box colliders: half extents of 0.02 give a margin of 0.005.
    const glm::vec3 half = glm::max(glm::abs(halfExtents), glm::vec3(1e-4f));
    btBoxShape box(Bt(half));
    box.setMargin(std::min(0.04f, 0.25f * std::min({half.x, half.y, half.z})));
    return impl_->OverlapIds(box, PhysicsPose{center, glm::normalize(rotation)}, mask, hitTriggers);
}

} // namespace engine
