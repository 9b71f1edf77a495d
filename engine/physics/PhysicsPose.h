#pragma once
#include <glm/vec3.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

// A placement without scale: where an object's origin is and how it is turned.
struct PhysicsPose {
    glm::vec3 position{0.0f};                      // m
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};   // normalised

    glm::vec3 TransformPoint(const glm::vec3& p) const { return position + rotation * p; }
    glm::vec3 InverseTransformPoint(const glm::vec3& p) const { return glm::inverse(rotation) * (p - position); }
    PhysicsPose operator*(const PhysicsPose& local) const {
        return {TransformPoint(local.position), glm::normalize(rotation * local.rotation)};
    }
    PhysicsPose Inverse() const {
        const glm::quat inv = glm::inverse(rotation);
        return {inv * -position, inv};
    }
    bool operator==(const PhysicsPose&) const = default;
};

} // namespace engine
