#pragma once
#include <cstdint>

namespace engine {

// How a moving body is kept from passing through thin colliders between two steps.
enum class CollisionDetectionMode : uint8_t {
    Discrete = 0,               // positions at the steps only
    Continuous = 1,             // swept against everything (fast projectiles, ragdoll parts)
    ContinuousDynamic = 2,      // the same here
    ContinuousSpeculative = 3,  // the same here
};

} // namespace engine
