#pragma once
#include <vector>
#include <glm/vec3.hpp>

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

// One point where two colliders touch.
struct ContactPoint {
    glm::vec3 point{0.0f};              // m
    glm::vec3 normal{0.0f};             // from the other collider towards this one
    float separation = 0.0f;            // m, negative when overlapping
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// A collision as the receiver of OnCollisionEnter sees it: everything is about the other side.
// The pointers are valid during the call.
struct Collision {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;     // null when the other collider is static
    GameObject* gameObject = nullptr;   // of the other body, else of the other collider
    Transform* transform = nullptr;
    std::vector<ContactPoint> contacts;
    glm::vec3 relativeVelocity{0.0f};   // of the other side relative to this one, before contact, m/s
    glm::vec3 impulse{0.0f};            // on this side, N·s

    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int index) const { return contacts[index]; }
};

} // namespace engine
