#pragma once
#include <span>
#include "engine/tween/Tweens.h"

namespace engine {

class Transform;

// Animations of a transform. Each has the transform as its target, so Tweens::Kill(transform)
// stops it, and dies silently with the transform's object. A null transform gives a dead handle.
// Positions are in metres, angles in degrees (Euler Z, then X, then Y).

Tween DOMove(Transform* transform, const glm::vec3& endValue, float duration);
Tween DOMoveX(Transform* transform, float endValue, float duration);
Tween DOMoveY(Transform* transform, float endValue, float duration);
Tween DOMoveZ(Transform* transform, float endValue, float duration);
Tween DOLocalMove(Transform* transform, const glm::vec3& endValue, float duration);
Tween DOLocalMoveX(Transform* transform, float endValue, float duration);
Tween DOLocalMoveY(Transform* transform, float endValue, float duration);
Tween DOLocalMoveZ(Transform* transform, float endValue, float duration);

Tween DORotate(Transform* transform, const glm::vec3& endDegrees, float duration, RotateMode mode = RotateMode::Fast);
Tween DOLocalRotate(Transform* transform, const glm::vec3& endDegrees, float duration,
                    RotateMode mode = RotateMode::Fast);
Tween DORotateQuaternion(Transform* transform, const glm::quat& endValue, float duration);
Tween DOLocalRotateQuaternion(Transform* transform, const glm::quat& endValue, float duration);
// Turns +Z towards a world point (the rotation to reach is taken now).
Tween DOLookAt(Transform* transform, const glm::vec3& towards, float duration, const glm::vec3& up = {0, 1, 0});

Tween DOScale(Transform* transform, const glm::vec3& endValue, float duration);
Tween DOScale(Transform* transform, float endValue, float duration);

// Punches and shakes work on the local position, rotation (degrees) and scale.
Tween DOPunchPosition(Transform* transform, const glm::vec3& punch, float duration, int vibrato = 10,
                      float elasticity = 1.0f);
Tween DOPunchRotation(Transform* transform, const glm::vec3& punch, float duration, int vibrato = 10,
                      float elasticity = 1.0f);
Tween DOPunchScale(Transform* transform, const glm::vec3& punch, float duration, int vibrato = 10,
                   float elasticity = 1.0f);
Tween DOShakePosition(Transform* transform, float duration, float strength = 1.0f, int vibrato = 10,
                      float randomness = 90.0f, bool fadeOut = true);
Tween DOShakePosition(Transform* transform, float duration, const glm::vec3& strength, int vibrato = 10,
                      float randomness = 90.0f, bool fadeOut = true);
Tween DOShakeRotation(Transform* transform, float duration, float strength = 90.0f, int vibrato = 10,
                      float randomness = 90.0f, bool fadeOut = true);
Tween DOShakeRotation(Transform* transform, float duration, const glm::vec3& strength, int vibrato = 10,
                      float randomness = 90.0f, bool fadeOut = true);
Tween DOShakeScale(Transform* transform, float duration, float strength = 1.0f, int vibrato = 10,
                   float randomness = 90.0f, bool fadeOut = true);
Tween DOShakeScale(Transform* transform, float duration, const glm::vec3& strength, int vibrato = 10,
                   float randomness = 90.0f, bool fadeOut = true);

Tween DOJump(Transform* transform, const glm::vec3& endValue, float jumpPower, int numJumps, float duration);
Tween DOLocalJump(Transform* transform, const glm::vec3& endValue, float jumpPower, int numJumps, float duration);

// Along waypoints at constant speed; SetLookAt on the result turns the transform along the path.
Tween DOPath(Transform* transform, std::span<const glm::vec3> waypoints, float duration,
             PathType type = PathType::Linear, bool closed = false);
Tween DOLocalPath(Transform* transform, std::span<const glm::vec3> waypoints, float duration,
                  PathType type = PathType::Linear, bool closed = false);

} // namespace engine
