#pragma once
#include <cstdint>
#include <vector>
#include <glm/vec3.hpp>

namespace engine {

// Geometry for mesh colliders: vertices in the collider's object space and triangles as index
// triples. Shared between colliders, never changed once built.
struct PhysicsMesh {
    std::vector<glm::vec3> vertices;   // m
    std::vector<uint32_t> indices;     // three per triangle
};

} // namespace engine
