#pragma once
#include <glm/vec3.hpp>

namespace engine {
class GameObject;
}

// A projectile that can be launched from the hand: the knife, the booster shells and the rocket.
class IShell {
public:
    virtual ~IShell() = default;

    // Leaves the hand and flies towards the world point.
    virtual void LaunchShell(glm::vec3 positionToWorld) = 0;
    // Handles the first qualifying contact with `target`.
    virtual void Hit(engine::GameObject* target) = 0;
};
