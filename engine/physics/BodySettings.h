#pragma once
#include <optional>
#include <glm/vec3.hpp>
#include "engine/physics/CollisionDetectionMode.h"
#include "engine/physics/RigidbodyConstraints.h"

namespace engine {

// How to build a body in the physics world; the running body is changed through PhysicsWorld.
struct BodySettings {
    float mass = 1.0f;                  // kg
    float drag = 0.0f;                  // linear drag, 1/s: each step v /= 1 + drag·dt
    float angularDrag = 0.05f;          // angular drag, 1/s, the same rule
    bool useGravity = true;
    bool isKinematic = false;           // moved only by script; pushes dynamic bodies
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    CollisionDetectionMode collisionDetectionMode = CollisionDetectionMode::Discrete;
    std::optional<glm::vec3> centerOfMass;  // in the body object's frame, m; else from the colliders
    uint64_t userData = 0;              // the owner's tag, handed back in moved-body lists
};

} // namespace engine
