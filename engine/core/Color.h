/*
 * Holds a colour as four floats that can be built, compared and blended in constant expressions,
 * with conversion to and from glm vectors. No operation clamps, so channels outside 0..1 pass
 * through unchanged.
 */
#pragma once
#include <glm/vec4.hpp>

namespace engine {

// A linear RGBA colour, each channel 0..1.
struct Color {
    float r = 1.0f; // red
    float g = 1.0f; // green
    float b = 1.0f; // blue
    float a = 1.0f; // alpha: 0 transparent, 1 opaque

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    explicit constexpr Color(const glm::vec4& v) : r(v.x), g(v.y), b(v.z), a(v.w) {}

    constexpr glm::vec4 ToVec4() const { return {r, g, b, a}; }
    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    // Exact comparison: a blended colour may differ from its expected value by rounding.
    constexpr bool operator==(const Color&) const = default;

    // Component-wise interpolation, t not clamped.
    static constexpr Color LerpUnclamped(const Color& a, const Color& b, float t) {
        // Alpha is blended apart from the colour channels, so White to Clear at 0.5 gives half
        // grey at half alpha, not half-transparent white.
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
    // Builds a colour from 0..255 channels, as authored in content.
    static constexpr Color FromBytes(int r, int g, int b, int a = 255) {
        // Only scales, with no clamping or gamma conversion: 128 becomes about 0.502.
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    static constexpr Color Blue() { return {0, 0, 1, 1}; }
    static constexpr Color Yellow() { return {1, 0.92f, 0.016f, 1}; }
    static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f, 1}; }
};

} // namespace engine
