#pragma once
#include <optional>
#include <random>
#include <string>
#include <vector>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <glm/gtc/quaternion.hpp>
#include "engine/core/Random.h"
#include "engine/render/Gradient.h"

namespace engine {
class Collider;
class GameObject;
class ParticleSystem;
class RectTransform;
}
class Enemy;

// Stateless helpers shared by the game: shuffling, rotation smoothing, curve points, timestamps,
// centre points, and a few checks.
class Utilities {
public:
    // Fisher–Yates from the end, with a generator seeded from the clock at each call.
    template <class T> static void Shuffle(std::vector<T>& list);

    // One critically damped smoothing step of a rotation towards target over `time` s; `deriv` is
    // the caller's velocity state (a quaternion as a 4-vector).
    static glm::quat QuaternionSmoothDamp(const glm::quat& rot, glm::quat target, glm::quat& deriv, float time);
    // (1 − t)²·p0 + 2t(1 − t)·c0 + t²·p1, with c0 the control point.
    static glm::vec3 GetQuadraticCoordinates(const glm::vec3& p0, const glm::vec3& c0, const glm::vec3& p1, float t);
    // The point at t of the Catmull-Rom segment between p1 and p2.
    static glm::vec3 GetCatmullRomPosition(float t, const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2,
                                           const glm::vec3& p3);

    // The current time that GetTimestamp gives instead of the system clock's, when set (tests).
    static inline std::optional<double> fixedTimestamp;
    // Seconds since 1970-01-01 00:00:00 UTC, with fractions.
    static double GetTimestamp();
    // A timestamp as stored: the default text form of a double.
    static std::string FormatTimestamp(double timestamp);
    // Seconds since a stored timestamp, or −1 when the text is not a number (a comma decimal
    // separator is accepted too).
    static float SecondsPassedFromTimestamp(const std::string& timestamp);

    // Mean position of the enemies' pelvises, or of the objects; the list must not be empty.
    static glm::vec3 CalculateCenterPoint(const std::vector<Enemy*>& enemies);
    static glm::vec3 CalculateCenterPoint(const std::vector<engine::GameObject*>& objects);

    // Places a UI element over a world point, as the main camera sees it (in the space of the
    // element's canvas). Nothing happens without a main camera or a canvas.
    static void AllignRectToWorldPoint(engine::RectTransform& rect, const glm::vec3& worldPos);
    // A world point, as the main camera sees it, in the element's own space; zero without a camera.
    static glm::vec2 GetAnchoredPositionFromWorldPoint(const engine::RectTransform& rect, const glm::vec3& worldPosition);
    // Whether the point lies inside the collider.
    static bool IsInsideCollider(const engine::Collider& collider, const glm::vec3& point);
    static bool isVectorHasNaN(const glm::vec3& v);
    static bool isVectorHasNaN(const glm::vec2& v);
    // value + delta held to [min, max], without overflowing on the way.
    static int AddClamped(int value, int delta, int min, int max);
    // The nearest whole number, halves to the even one (2.5 → 2, 3.5 → 4).
    static int RoundToInt(float value);
    // "ST", "ND", "RD" for 1, 2, 3; "TH" for every other number.
    static std::string ReturnIntegerSuffix(int number);

    // Fades a particle system's colour over lifetime to transparent over `time` s.
    static void Fade(engine::ParticleSystem& particleSystem, float time);
    // Key by key mix of two gradients at t (colours unless noColor, alphas unless noAlpha).
    static engine::Gradient LerpGradient(const engine::Gradient& a, const engine::Gradient& b, float t, bool noAlpha,
                                         bool noColor);
};

template <class T> void Utilities::Shuffle(std::vector<T>& list) {
    // A fresh generator per call, seeded from the process's random source, so that a run with a
    // given seed deals the same stages and enemies every time.
    std::mt19937 rng(static_cast<uint32_t>(engine::Random::Range(0, 0x7fffffff)));
    size_t n = list.size();
    while (n > 1) {
        const size_t k = std::uniform_int_distribution<size_t>(0, n - 1)(rng);
        --n;
        std::swap(list[k], list[n]);
    }
}
