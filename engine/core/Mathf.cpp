/*
 * Supplies smoothing, vector and rotation helpers, with angles in degrees at the interface and
 * radians inside. Most degenerate input gets a defined result, such as the identity rotation for a
 * zero-length axis, instead of a division by zero. The rotation helpers build on one another:
 * RotateTowards measures with Angle and moves with Slerp.
 */
#include "engine/core/Mathf.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat3x3.hpp>

namespace engine::Mathf {

// Follows a critically damped spring, with a polynomial standing in for e^-x. From 0 to 10 at
// rest, with smoothTime 1, deltaTime 0.5 and a large maxSpeed, x is 1 and exp about 0.368, which
// gives an output near 2.63 and a velocity near 7.37.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime, float maxSpeed) {
    // The floor keeps omega finite when smoothTime is zero.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float maxChange = maxSpeed * smoothTime;
    const float originalTarget = target;
    float change = Clamp(current - target, -maxChange, maxChange);
    target = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // Compares the side of the target the motion began on with the side it ended on, so one test
    // serves both directions; a snap leaves velocity at zero.
    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {   // no overshoot
        output = originalTarget;
        velocity = deltaTime > 0.0f ? (output - originalTarget) / deltaTime : 0.0f;
    }
    return output;
}

glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity, float smoothTime,
                     float deltaTime, float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    // Limits the length rather than each axis, so the direction to the target is kept.
    glm::vec3 change = ClampMagnitude(current - target, maxSpeed * smoothTime);
    const glm::vec3 clampedTarget = current - change;
    const glm::vec3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * exp;
    glm::vec3 output = clampedTarget + (change + temp) * exp;
    // A positive dot product means the output lies beyond the target along the direction of
    // travel.
    if (glm::dot(target - current, output - target) > 0.0f) {   // no overshoot
        output = target;
        velocity = glm::vec3(0.0f);
    }
    return output;
}

glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDistance) {
    const glm::vec3 d = target - current;
    const float length = glm::length(d);
    if (length <= maxDistance || length == 0.0f) return target;
    return current + d / length * maxDistance;
}

glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t) { return a + (b - a) * Clamp01(t); }

// Dividing by the squared length means the normal need not be a unit vector: (1,1,0) against
// (0,2,0) gives (1,0,0).
glm::vec3 ProjectOnPlane(const glm::vec3& v, const glm::vec3& normal) {
    const float sq = glm::dot(normal, normal);
    if (sq < Epsilon) return v;
    return v - normal * (glm::dot(v, normal) / sq);
}

glm::vec3 ClampMagnitude(const glm::vec3& v, float maxLength) {
    const float sq = glm::dot(v, v);
    if (sq <= maxLength * maxLength || sq == 0.0f) return v;
    return v * (maxLength / std::sqrt(sq));
}

float Angle(const glm::vec3& from, const glm::vec3& to) {
    const float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the cosine just past 1, where acos would return NaN.
    return std::acos(Clamp(glm::dot(from, to) / denom, -1.0f, 1.0f)) * Rad2Deg;
}

// The sign follows the right-hand rule: from X to Y is +90 about Z and -90 about -Z.
float SignedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis) {
    const float angle = Angle(from, to);
    return glm::dot(axis, glm::cross(from, to)) < 0.0f ? -angle : angle;
}

glm::quat Euler(const glm::vec3& d) {
    const glm::quat qx = glm::angleAxis(d.x * Deg2Rad, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(d.y * Deg2Rad, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(d.z * Deg2Rad, glm::vec3(0, 0, 1));
    // Applied to a vector, this turns about Z first, then X, then Y; EulerAngles assumes the same
    // order.
    return glm::normalize(qy * qx * qz);
}

static float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f) d += 360.0f;
    // Adding 360 to a tiny negative angle can round to exactly 360, which must read as 0 to stay
    // within [0, 360).
    return d >= 360.0f ? 0.0f : d;
}

glm::vec3 EulerAngles(const glm::quat& q) {
    // The matrix is Ry * Rx * Rz; glm indexes [column][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    const float sinX = -m[2][1];
    float x, y, z;
    // Within about 0.26 degrees of straight up or down, Y and Z turn about the same axis, so Z is
    // set to 0 and Y carries the whole turn.
    if (std::fabs(sinX) > 0.99999f) {
        x = std::copysign(PI / 2.0f, sinX);
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    } else {
        x = std::asin(sinX);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    }
    return {Wrap360(x * Rad2Deg), Wrap360(y * Rad2Deg), Wrap360(z * Rad2Deg)};
}

glm::quat AngleAxis(float degrees, const glm::vec3& axis) {
    const float len = glm::length(axis);
    if (len < Epsilon) return glm::quat(1, 0, 0, 0);
    return glm::angleAxis(degrees * Deg2Rad, axis / len);
}

// Builds right, up and forward as the matrix columns, so local +Z turns to `forward`, and `up`
// only settles the roll.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
    const float len = glm::length(forward);
    if (len < Epsilon) return glm::quat(1, 0, 0, 0);
    const glm::vec3 f = forward / len;
    glm::vec3 r = glm::cross(up, f);
    if (glm::dot(r, r) < Epsilon) {   // forward parallel to up: pick any right
        r = glm::cross(std::fabs(f.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0), f);
    }
    r = glm::normalize(r);
    const glm::vec3 u = glm::cross(f, r);
    glm::mat3 m;
    m[0] = r;
    m[1] = u;
    m[2] = f;
    return glm::normalize(glm::quat_cast(m));
}

glm::quat FromToRotation(const glm::vec3& from, const glm::vec3& to) {
    const float lf = glm::length(from), lt = glm::length(to);
    if (lf < Epsilon || lt < Epsilon) return glm::quat(1, 0, 0, 0);
    const glm::vec3 f = from / lf, t = to / lt;
    const float d = glm::dot(f, t);
    // Near half a turn, both 1 + d and the cross product approach zero, leaving nothing to
    // normalize below.
    if (d < -0.999999f) {   // opposite: half a turn about any perpendicular axis
        glm::vec3 axis = glm::cross(glm::vec3(1, 0, 0), f);
        if (glm::dot(axis, axis) < Epsilon) axis = glm::cross(glm::vec3(0, 1, 0), f);
        return glm::angleAxis(PI, glm::normalize(axis));
    }
    const glm::vec3 c = glm::cross(f, t);
    // Normalizing (1 + cos, sin * axis) yields the half-angle quaternion without trigonometry: at
    // 90 degrees, (1, axis) becomes (cos 45, sin 45 * axis).
    return glm::normalize(glm::quat(1.0f + d, c.x, c.y, c.z));
}

glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t) { return glm::normalize(glm::slerp(a, b, Clamp01(t))); }

float Angle(const glm::quat& a, const glm::quat& b) {
    // q and -q are the same rotation, so the sign of the dot product is dropped.
    const float d = std::min(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * Rad2Deg;
}

glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees) {
    const float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    // With 90 degrees to go and a limit of 30, t is 1/3; a negative limit is clamped to 0 by
    // Slerp, so there is no movement.
    return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

glm::quat Normalize(const glm::quat& q) {
    const float len = glm::length(q);
    return len < Epsilon ? glm::quat(1, 0, 0, 0) : q / len;
}

} // namespace engine::Mathf
