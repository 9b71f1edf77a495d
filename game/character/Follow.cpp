/*
 * Computes a position and a rotation goal from the current modes and moves the transform towards
 * them in LateUpdate. The position is placed first, because the look-at goal is measured from the
 * place just set. The smoothing velocities in vel and the refEuler fields carry over between
 * frames. Shakes run as tweens that each write an offset of their own, and their sum is laid over
 * the smoothed position.
 */
#include "game/character/Follow.h"

#include <algorithm>
#include <cmath>
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"

using namespace engine;

STEELWIND_COMPONENT(Follow);

namespace {

// Critically damped step of an angle towards a goal along the shorter way round.
float SmoothDampAngle(float current, float goal, float& velocity, float smoothTime, float maxSpeed) {
    // Moves the goal to within half a turn of the current angle. From 350 to 10 the difference is
    // +20, so the goal becomes 370 and the object turns 20 degrees forward instead of 340 back.
    const float nearGoal = current + Mathf::DeltaAngle(current, goal);
    return Mathf::SmoothDamp(current, nearGoal, velocity, smoothTime, Time::deltaTime, maxSpeed);
}

} // namespace

void Follow::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("positionMode", positionMode, PositionMode::worldMode, PositionMode::None);
    v.Field("rotationMode", rotationMode, RotationMode::inheritMode, RotationMode::None);
    v.Field("positionOffset", positionOffset);
    v.Field("eulerOffset", eulerOffset);
    v.Field("targetPosition", targetPosition);
    v.Field("targetEulerRotation", targetEulerRotation);
    v.Field("positionSmoothDamp", positionSmoothDamp);
    v.Field("rotationSmoothDamp", rotationSmoothDamp);
    v.Field("rotationSmoothDampMaxSpeed", rotationSmoothDampMaxSpeed);
    v.Field("target", target);
}

void Follow::LateUpdate() {
    FollowPosition();
    FollowRotation();
}

void Follow::FollowPosition() {
    glm::vec3 goal;
    if (!PositionGoal(goal, true)) return;
    // The shake sits on top of the smoothing and never feeds back into it.
    const glm::vec3 placed = positionSmoothDamp == 0.0f
        ? goal
        : Mathf::SmoothDamp(transform()->position() - appliedShake_, goal, vel, positionSmoothDamp, Time::deltaTime);
    // Remembered so that the next step can take it off again. A smoothed x of 4.0 with a shake of
    // 0.2 is placed at 4.2, and the next frame smooths on from 4.0.
    appliedShake_ = shakeVector;
    transform()->SetPosition(placed + shakeVector);
}

void Follow::FollowRotation() {
    glm::vec3 goal;
    if (!RotationGoal(transform()->position(), goal)) return;
    // With no smoothing the followed angles are copied exactly.
    if (rotationMode == RotationMode::inheritMode && rotationSmoothDamp == 0.0f) {
        transform()->SetEulerAngles(goal);
        return;
    }
    const glm::vec3 current = transform()->eulerAngles();
    const glm::vec3 next{
        SmoothDampAngle(current.x, goal.x, refEulerX, rotationSmoothDamp, rotationSmoothDampMaxSpeed),
        SmoothDampAngle(current.y, goal.y, refEulerY, rotationSmoothDamp, rotationSmoothDampMaxSpeed),
        SmoothDampAngle(current.z, goal.z, refEulerZ, rotationSmoothDamp, rotationSmoothDampMaxSpeed)};
    // Keeps the last valid rotation; a NaN written here would come back as the current angles of
    // the next frame.
    if (std::isnan(next.x) || std::isnan(next.y) || std::isnan(next.z)) return;
    transform()->SetEulerAngles(next);
}

void Follow::ForceUpdate() {
    glm::vec3 position{0.0f};
    if (positionMode == PositionMode::None || PositionGoal(position, positionMode != PositionMode::manualMode)) {
        transform()->SetPosition(position);
        // The position just set holds no shake, so the next FollowPosition must not subtract one.
        appliedShake_ = glm::vec3(0.0f);
    }
    glm::vec3 euler{0.0f};
    if (rotationMode == RotationMode::None || RotationGoal(transform()->position(), euler))
        transform()->SetEulerAngles(euler);
}

void Follow::Shake(float strength, float time, int vibro, float delay) {
    shakeVector = glm::vec3(0.0f);
    // Shared by the tween's callbacks and shakes_, so the value lives as long as any of them needs
    // it.
    auto offset = std::make_shared<glm::vec3>(0.0f);
    shakes_.push_back(offset);
    Handle<Follow> self(this);
    // The library counts offsets per second; `vibro` counts those of the whole shake.
    const int perSecond = time > 0.0f ? std::max(1, static_cast<int>(std::lround(vibro / time))) : vibro;
    // Serves both completion and kill. If both fire, the second call finds nothing to erase and
    // only sums again.
    auto remove = [offset, self] {
        if (!self) return;
        std::erase(self->shakes_, offset);
        self->SumShakes();
    };
    Tweens::Shake([offset] { return *offset; },
                  [offset, self](const glm::vec3& value) {
                      *offset = value;
                      if (self) self->SumShakes();
                  },
                  time, strength, perSecond, 90.0f, true, true)
        .SetDelay(delay)
        .SetLink(*this)
        .OnComplete(remove)
        .OnKill(remove);
}

// Sums from zero instead of adjusting the old total, so a removed shake leaves no remainder.
void Follow::SumShakes() {
    shakeVector = glm::vec3(0.0f);
    for (const auto& offset : shakes_) shakeVector += *offset;
}

bool Follow::PositionGoal(glm::vec3& goal, bool withOffset) const {
    const glm::vec3 offset = withOffset ? positionOffset : glm::vec3(0.0f);
    switch (positionMode) {
    case PositionMode::worldMode:
        // A lost target gives no goal, and the object stays where it is.
        if (!target) return false;
        goal = target->position() + positionOffset;
        return true;
    case PositionMode::localMode:
        if (!target) return false;
        // The offset turns and scales with the target, unlike the world-axis offset above.
        goal = target->TransformPoint(positionOffset);
        return true;
    case PositionMode::manualMode:
        goal = targetPosition + offset;
        return true;
    case PositionMode::None:
        return false;
    }
    return false;
}

bool Follow::RotationGoal(const glm::vec3& from, glm::vec3& goal) const {
    switch (rotationMode) {
    case RotationMode::lookAtMode:
        if (!target) return false;
        goal = Mathf::EulerAngles(Mathf::LookRotation(target->position() - from)) + eulerOffset;
        return true;
    case RotationMode::manualMode:
        goal = targetEulerRotation + eulerOffset;
        return true;
    case RotationMode::inheritMode:
        if (!target) return false;
        goal = target->eulerAngles() + eulerOffset;
        return true;
    case RotationMode::None:
        return false;
    }
    return false;
}
