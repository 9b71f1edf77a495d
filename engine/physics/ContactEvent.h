#pragma once
#include <vector>
#include <glm/vec3.hpp>
#include "engine/physics/PhysicsIds.h"

namespace engine {

// One point of a contact, seen from collider `a` of its event.
struct ContactSample {
    glm::vec3 point{0.0f};     // on the surface of collider b, m
    glm::vec3 normal{0.0f};    // from b towards a
    float separation = 0.0f;   // m, negative when overlapping
};

enum class ContactEventKind : uint8_t { CollisionEnter = 0, TriggerEnter = 1, TriggerExit = 2 };

// Something that began or ended in the last physics step between two colliders. For triggers,
// `a` is the trigger (the one created first when both are).
struct ContactEvent {
    ContactEventKind kind = ContactEventKind::CollisionEnter;
    ColliderId a = ColliderId::None;
    ColliderId b = ColliderId::None;
    uint64_t userA = 0;                     // the colliders' user data
    uint64_t userB = 0;
    std::vector<ContactSample> contacts;    // collisions only
    glm::vec3 relativeVelocity{0.0f};       // velocity of a minus that of b before the step, m/s
    glm::vec3 impulse{0.0f};                // total impulse on a, N·s
};

} // namespace engine
