#pragma once
#include <limits>
#include <vector>
#include <glm/vec3.hpp>
#include <glm/gtc/quaternion.hpp>
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/QueryTriggerInteraction.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Collider;

// The physics queries and world settings. Queries see transforms written since the last step;
// field changes (sizes, layers, masses) count from the next step or SyncTransforms.
class Physics {
public:
    static constexpr int IgnoreRaycastLayer = 1 << 2;
    static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
    static constexpr int AllLayers = ~0;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                        float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance = Infinity,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Nearest first.
    static std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                              float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // A ball of `radius` swept along `direction`; colliders it starts in are not hits.
    static bool SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit& hit,
                           float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every collider on the way, nearest first; those the ball starts in come first at distance 0,
    // at the origin, with the normal against the direction.
    static std::vector<RaycastHit> SphereCastAll(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                                 float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                                                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Colliders touching or inside the volume, in the order they were made.
    static std::vector<Collider*> OverlapSphere(const glm::vec3& position, float radius, int layerMask = AllLayers,
                                                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<Collider*> OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                                             const glm::quat& orientation = glm::quat(1, 0, 0, 0),
                                             int layerMask = AllLayers,
                                             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
    static glm::vec3 gravity();                 // m/s²
    static void SetGravity(const glm::vec3& gravity);
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);

    // Brings the physics world up to date with the transforms (the queries do it by themselves).
    static void SyncTransforms();

    // While one lives, queries leave the simulation exactly as it is: they see the physics world
    // as the last sync left it (transforms moved since do not count, objects made since are not
    // there yet) and bring nothing up to date, since that changes how the next step goes. For
    // onlookers whose looks must not steer the run they look at: the autoplay, so that its run
    // replays the same without it.
    class Onlooker {
    public:
        Onlooker();
        ~Onlooker();
        Onlooker(const Onlooker&) = delete;
        Onlooker& operator=(const Onlooker&) = delete;
    };
    // One physics step of `step` seconds with its transform sync and contact callbacks; the engine
    // loop runs it at each fixed step.
    static void Simulate(float step);

    // The project's settings as loaded from content/physics.json.
    static const PhysicsSettings& settings();
    // Replaces the layer matrix, gravity and query settings (tests; a reloaded settings file).
    static void ApplySettings(const PhysicsSettings& settings);
};

} // namespace engine
