#pragma once
#include <cstdint>
#include <memory>
#include <glm/vec3.hpp>
#include "engine/physics/PhysicsMesh.h"

namespace engine {

enum class ColliderShape : uint8_t { Box = 0, Sphere = 1, Capsule = 2, ConvexMesh = 3, TriangleMesh = 4 };

// How to build a collider. Sizes are in the collider object's space and are multiplied by `scale`
// (the object's lossy scale) the way an editor would: a sphere takes the largest axis, a capsule's
// radius the larger of its two cross axes.
struct ColliderSettings {
    ColliderShape shape = ColliderShape::Box;
    glm::vec3 center{0.0f};         // offset from the object's origin, m
    glm::vec3 size{1.0f};           // box edge lengths, m
    float radius = 0.5f;            // sphere and capsule, m
    float height = 2.0f;            // capsule end to end, caps included, m
    int direction = 1;              // capsule axis: 0 x, 1 y, 2 z
    std::shared_ptr<const PhysicsMesh> mesh;   // for the two mesh shapes
    glm::vec3 scale{1.0f};          // lossy scale of the collider's object
    int layer = 0;                  // 0..31
    bool isTrigger = false;         // reports overlaps, takes no part in contacts
    float friction = 0.6f;          // two surfaces combine as the geometric mean
    float bounciness = 0.0f;        // 0..1, combined the same way
    uint64_t userData = 0;          // the owner's tag, handed back in hits and contacts
};

} // namespace engine
