/*
 * Draws numbers, points and rotations from one shared 64-bit Mersenne Twister, so equal seeds
 * repeat results only if the calls also come in the same order.
 */
#include "engine/core/Random.h"

#include <cmath>
#include <random>
#include <glm/geometric.hpp>

namespace engine {

namespace {
struct Source {
    uint64_t seed = 0;
    std::mt19937_64 engine{0};
};
Source& source() {
    static Source s;
    return s;
}
// 24 random bits as a float in [0, 1).
float Unit() { return static_cast<float>(source().engine() >> 40) * (1.0f / 16777216.0f); }
} // namespace

void Random::InitState(uint64_t seed) {
    source().seed = seed;
    source().engine.seed(seed);
}

uint64_t Random::seed() { return source().seed; }

// Divides by 2^24 - 1, so the largest draw, 16777215, gives exactly 1, which Unit never returns.
float Random::value() { return static_cast<float>(source().engine() >> 40) * (1.0f / 16777215.0f); }

float Random::Range(float min, float max) { return min + (max - min) * value(); }

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    // Widened to 64 bits because the span of two ints can overflow int. For min -2 and
    // maxExclusive 3 it is 5, giving -2 to 2.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
    return static_cast<int>(min + static_cast<int64_t>(source().engine() % span));
}

glm::vec3 Random::onUnitSphere() {
    // Uniform height plus uniform angle spreads points evenly over a sphere's surface.
    const float z = Range(-1.0f, 1.0f);
    const float a = Unit() * 6.28318530718f;
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(a), r * std::sin(a), z};
}

// The cube root evens out density by volume: a draw of 0.125 gives radius 0.5, which encloses an
// eighth of the ball.
glm::vec3 Random::insideUnitSphere() { return onUnitSphere() * std::cbrt(Unit()); }

glm::vec2 Random::insideUnitCircle() {
    const float a = Unit() * 6.28318530718f;
    // The square root does the same by area: 0.25 gives radius 0.5.
    const float r = std::sqrt(Unit());
    return {r * std::cos(a), r * std::sin(a)};
}

glm::quat Random::rotation() {
    const float u1 = Unit(), u2 = Unit() * 6.28318530718f, u3 = Unit() * 6.28318530718f;
    const float a = std::sqrt(1.0f - u1), b = std::sqrt(u1);
    return glm::normalize(glm::quat(a * std::sin(u2), a * std::cos(u2), b * std::sin(u3), b * std::cos(u3)));
}

} // namespace engine
