#pragma once
#include <cstdint>
#include <memory>
#include <vector>
#include <glm/vec3.hpp>
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"

// How Follow places its object.
enum class PositionMode : int32_t {
    worldMode = 0,    // target position + positionOffset
    localMode = 1,    // positionOffset in the target's local space
    manualMode = 2,   // targetPosition + positionOffset
    None = 3,
};

// How Follow turns its object.
enum class RotationMode : int32_t {
    inheritMode = 0,  // the target's Euler angles + eulerOffset
    manualMode = 1,   // targetEulerRotation + eulerOffset
    lookAtMode = 2,   // looking at the target + eulerOffset
    None = 3,
};

// Moves and turns its object (the game camera rig) towards a target with critically damped
// smoothing, after every other update; a shake adds a fading offset on top.
class Follow : public engine::Behaviour {
public:
    PositionMode positionMode = PositionMode::worldMode;
    RotationMode rotationMode = RotationMode::inheritMode;
    glm::vec3 positionOffset{0.0f};        // m; in the target's space in localMode
    glm::vec3 eulerOffset{0.0f};           // degrees added to the followed angles
    glm::vec3 targetPosition{0.0f};        // m, followed in position manualMode
    glm::vec3 targetEulerRotation{0.0f};   // degrees, followed in rotation manualMode
    float positionSmoothDamp = 0.1f;       // s to reach the goal; 0: no smoothing
    float rotationSmoothDamp = 0.1f;       // s, for each Euler angle
    float rotationSmoothDampMaxSpeed = 360.0f;   // degrees/s; 0 would stop all turning
    engine::Handle<engine::Transform> target;

    glm::vec3 vel{0.0f};           // m/s, position smoothing state
    glm::vec3 shakeVector{0.0f};   // m, current shake offset
    float refEulerX = 0.0f;        // degrees/s, rotation smoothing states
    float refEulerY = 0.0f;
    float refEulerZ = 0.0f;

    void Fields(engine::FieldVisitor& v) override;
    void LateUpdate() override;

    void FollowPosition();
    void FollowRotation();
    // Places and turns the object at once, without smoothing or shake.
    void ForceUpdate();
    // After `delay` s, `vibro` random offsets of up to `strength` m in x and y over `time` s of game
    // time, fading out. Runs alongside earlier shakes.
    void Shake(float strength, float time, int vibro, float delay);
    void ChangeOffset(float offsetZ) { positionOffset.z = offsetZ; }

private:
    // The position goal of the mode, or false when the mode leaves the position alone.
    bool PositionGoal(glm::vec3& goal, bool withOffset) const;
    // The Euler goal of the mode as seen from `from`, or false when the mode does nothing.
    bool RotationGoal(const glm::vec3& from, glm::vec3& goal) const;
    void SumShakes();

    std::vector<std::shared_ptr<glm::vec3>> shakes_;   // offsets of the running shakes, m
    glm::vec3 appliedShake_{0.0f};                     // the shake in the position placed last
};
