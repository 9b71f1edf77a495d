#pragma once
#include <glm/vec3.hpp>
#include "engine/physics/PhysicsIds.h"

namespace engine {

// A collider met by a ray or a sphere cast.
struct QueryHit {
    ColliderId collider = ColliderId::None;
    uint64_t userData = 0;     // the collider's user data
    glm::vec3 point{0.0f};     // m
    glm::vec3 normal{0.0f};    // of the surface hit
    float distance = 0.0f;     // along the cast, m; 0 for colliders the sphere already overlaps
};

} // namespace engine
