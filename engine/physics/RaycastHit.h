#pragma once
#include <glm/vec3.hpp>

namespace engine {

class Collider;
class Rigidbody;
class Transform;

// What a ray or sphere cast met.
struct RaycastHit {
    Collider* collider = nullptr;
    glm::vec3 point{0.0f};     // m
    glm::vec3 normal{0.0f};    // of the surface hit
    float distance = 0.0f;     // from the cast's origin, m

    Rigidbody* rigidbody() const;   // the collider's body, null for a static collider
    Transform* transform() const;   // of the body's object, else of the collider's
};

} // namespace engine
