#pragma once
#include <algorithm>
#include <cmath>
#include <glm/vec3.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

// Scalar, vector and rotation helpers in the conventions of the engine (degrees for angles,
// Euler order Z, X, Y, left-handed +Z forward).
namespace Mathf {

inline constexpr float PI = 3.14159265358979f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
inline constexpr float Epsilon = 1e-6f;

inline float Clamp(float v, float lo, float hi) { return std::clamp(v, lo, hi); }
inline int Clamp(int v, int lo, int hi) { return std::clamp(v, lo, hi); }
inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }
inline bool Approximately(float a, float b) {
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8);
}
inline float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
inline float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }
inline float PingPong(float t, float length) { t = Repeat(t, length * 2.0f); return length - std::fabs(t - length); }
// Shortest signed difference between two angles in degrees, in [-180, 180].
inline float DeltaAngle(float current, float target) {
    float d = Repeat(target - current, 360.0f);
    return d > 180.0f ? d - 360.0f : d;
}
inline float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
inline float MoveTowards(float current, float target, float maxDelta) {
    return std::fabs(target - current) <= maxDelta ? target : current + Sign(target - current) * maxDelta;
}
// Critically damped spring towards target; velocity is carried between calls.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = INFINITY);
glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity,
                     float smoothTime, float deltaTime, float maxSpeed = INFINITY);

glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDistance);
glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t);
glm::vec3 ProjectOnPlane(const glm::vec3& v, const glm::vec3& normal);
glm::vec3 ClampMagnitude(const glm::vec3& v, float maxLength);
// Unsigned angle between two vectors, degrees.
float Angle(const glm::vec3& from, const glm::vec3& to);
float SignedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis);

// Rotations.
glm::quat Euler(const glm::vec3& degrees);        // about Z, then X, then Y
glm::vec3 EulerAngles(const glm::quat& q);         // degrees, each in [0, 360)
glm::quat AngleAxis(float degrees, const glm::vec3& axis);
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = {0, 1, 0});
glm::quat FromToRotation(const glm::vec3& from, const glm::vec3& to);
glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t);   // t clamped
glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees);
float Angle(const glm::quat& a, const glm::quat& b);                // degrees
glm::quat Normalize(const glm::quat& q);

} // namespace Mathf
} // namespace engine
