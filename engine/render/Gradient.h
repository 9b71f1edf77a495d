#pragma once
#include "engine/core/Color.h"
#include "engine/core/FieldVisitor.h"

#include <cstdint>
#include <vector>

namespace engine {

struct GradientColorKey {
    Color color = Color::White(); // alpha ignored
    float time = 0.0f;            // 0..1

    void Fields(FieldVisitor& v);
};

struct GradientAlphaKey {
    float alpha = 1.0f;
    float time = 0.0f; // 0..1

    void Fields(FieldVisitor& v);
};

enum class GradientMode : uint8_t {
    Blend = 0, // keys are interpolated
    Fixed = 1, // each key holds until the next
};

// Colour over a 0..1 parameter, from colour keys and separate alpha keys (as particle colour over
// lifetime and trail colours are authored). Without keys it reads opaque white.
class Gradient {
public:
    std::vector<GradientColorKey> colorKeys; // sorted by time
    std::vector<GradientAlphaKey> alphaKeys; // sorted by time
    GradientMode mode = GradientMode::Blend;

    Gradient() = default;
    Gradient(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas);
    // From one colour at 0 to another at 1, alpha included.
    static Gradient Between(const Color& start, const Color& end);

    // Keeps the keys sorted by time.
    void SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas);
    Color Evaluate(float time) const;

    void Fields(FieldVisitor& v);
};

} // namespace engine
