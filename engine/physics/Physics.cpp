/*
 * Forwards the static physics calls to the one PhysicsWorld owned by PhysicsSystem and translates
 * the results into engine types. A query first goes through SyncedWorld, which brings moved
 * transforms into the world unless an Onlooker lives, then resolves the trigger option and turns
 * the user data of what it found back into Collider pointers. Settings calls go to the world
 * directly, without a sync. The onlookers count is the state shared between the guards and the
 * queries.
 */
#include "engine/physics/Physics.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

// The first use constructs PhysicsSystem, which reads physics.json, so that first call may throw
// ContentError when the file is malformed.
PhysicsWorld& World() { return PhysicsSystem::instance().world(); }

int onlookers = 0;

// Queries see the transforms as scripts left them; field changes count from the next step.
const PhysicsWorld& SyncedWorld() {
    if (onlookers == 0) PhysicsSystem::instance().SyncMoved();
    return World();
}

// Only UseGlobal reads the world's setting, at the time of the query; of the other values Collide
// alone gives true.
bool HitTriggers(QueryTriggerInteraction q) {
    return q == QueryTriggerInteraction::UseGlobal ? World().settings().queriesHitTriggers
                                                   : q == QueryTriggerInteraction::Collide;
}

// The collider travels through the world as an integer holding its address and is cast back here.
RaycastHit ToHit(const QueryHit& q) {
    return {reinterpret_cast<Collider*>(q.userData), q.point, q.normal, q.distance};
}

std::vector<RaycastHit> ToHits(const std::vector<QueryHit>& hits) {
    std::vector<RaycastHit> out;
    out.reserve(hits.size());
    for (const QueryHit& q : hits) out.push_back(ToHit(q));
    return out;
}

std::vector<Collider*> ToColliders(const std::vector<ColliderId>& ids) {
    std::vector<Collider*> out;
    out.reserve(ids.size());
    for (ColliderId id : ids) out.push_back(reinterpret_cast<Collider*>(World().ColliderUserData(id)));
    return out;
}

} // namespace

Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }

// A hit on a child collider of a body gives the body's transform, not the child's; without a body
// it is the collider's own.
Transform* RaycastHit::transform() const {
    if (Rigidbody* rb = rigidbody()) return rb->transform();
    return collider ? collider->transform() : nullptr;
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
    QueryHit q;
    // The signed mask is converted bit for bit: the default ~(1 << 2) becomes 0xFFFFFFFB, every
    // layer but 2. On a miss hit keeps its old contents.
    if (!SyncedWorld().Raycast(origin, direction, maxDistance, uint32_t(layerMask), HitTriggers(triggers), q)) return false;
    hit = ToHit(q);
    return true;
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                            int layerMask, QueryTriggerInteraction triggers) {
    return ToHits(SyncedWorld().RaycastAll(origin, direction, maxDistance, uint32_t(layerMask), HitTriggers(triggers)));
}

bool Physics::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit& hit,
                         float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    QueryHit q;
    if (!SyncedWorld().SphereCast(origin, radius, direction, maxDistance, uint32_t(layerMask), HitTriggers(triggers), q))
        return false;
    hit = ToHit(q);
    return true;
}

std::vector<RaycastHit> Physics::SphereCastAll(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                               float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    return ToHits(SyncedWorld().SphereCastAll(origin, radius, direction, maxDistance, uint32_t(layerMask),
                                              HitTriggers(triggers)));
}

std::vector<Collider*> Physics::OverlapSphere(const glm::vec3& position, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
    return ToColliders(SyncedWorld().OverlapSphere(position, radius, uint32_t(layerMask), HitTriggers(triggers)));
}

std::vector<Collider*> Physics::OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                                           const glm::quat& orientation, int layerMask, QueryTriggerInteraction triggers) {
    return ToColliders(SyncedWorld().OverlapBox(center, halfExtents, orientation, uint32_t(layerMask), HitTriggers(triggers)));
}

// The world stores which layers collide, so the flag is inverted on the way in and again on the
// way out.
void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) { World().SetLayersCollide(layer1, layer2, !ignore); }
bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) { return !World().LayersCollide(layer1, layer2); }
glm::vec3 Physics::gravity() { return World().settings().gravity; }
void Physics::SetGravity(const glm::vec3& gravity) { World().SetGravity(gravity); }
bool Physics::queriesHitTriggers() { return World().settings().queriesHitTriggers; }

void Physics::SetQueriesHitTriggers(bool hit) {
    // ApplySettings replaces the whole set, so the current one is copied first and only the one
    // flag changed.
    PhysicsSettings s = World().settings();
    s.queriesHitTriggers = hit;
    World().ApplySettings(s);
}

Physics::Onlooker::Onlooker() {
    // Guards may nest: the count going from 0 to 1 switches rebuilding off, and only the last one
    // to go switches it back on.
    if (onlookers++ == 0) World().SetQueriesRebuild(false);
}

Physics::Onlooker::~Onlooker() {
    if (--onlookers == 0) World().SetQueriesRebuild(true);
}

void Physics::SyncTransforms() { PhysicsSystem::instance().SyncTransforms(); }
void Physics::Simulate(float step) { PhysicsSystem::instance().Simulate(step); }
const PhysicsSettings& Physics::settings() { return World().settings(); }
void Physics::ApplySettings(const PhysicsSettings& settings) { World().ApplySettings(settings); }

} // namespace engine
