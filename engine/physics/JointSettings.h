#pragma once
#include <glm/vec3.hpp>
#include "engine/physics/PhysicsIds.h"

namespace engine {

enum class JointKind : uint8_t { Character = 0, Hinge = 1, Fixed = 2 };

// How to build a joint between a body and a connected body (or the world when that is none). The
// anchor and axes are in the body object's frame; the connected side is fixed where it is when the
// joint is made, so the joint holds the two in their current relative placement.
struct JointSettings {
    JointKind kind = JointKind::Character;
    BodyId body = BodyId::None;
    BodyId connectedBody = BodyId::None;   // None: the world
    glm::vec3 anchor{0.0f};                // m, already scaled
    glm::vec3 axis{1.0f, 0.0f, 0.0f};      // character: twist axis; hinge: turning axis
    glm::vec3 swingAxis{0.0f, 1.0f, 0.0f}; // character: axis of swing 1
    float lowTwistLimit = -20.0f;          // character, degrees about `axis`
    float highTwistLimit = 70.0f;          // character, degrees
    float swing1Limit = 40.0f;             // character, degrees about `swingAxis`
    float swing2Limit = 40.0f;             // character, degrees about axis × swingAxis
    bool useLimits = false;                // hinge
    float minLimit = 0.0f;                 // hinge, degrees
    float maxLimit = 0.0f;                 // hinge, degrees
    bool enableCollision = false;          // whether the two bodies still collide
};

} // namespace engine
