#pragma once
#include <cstdint>
#include <string_view>

namespace engine {

// The standard easing curves. Every ease maps 0 to 0 and 1 to 1; Back and Elastic overshoot on
// the way.
enum class Ease : uint8_t {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InElastic, OutElastic, InOutElastic,
    InBack, OutBack, InOutBack,
    InBounce, OutBounce, InOutBounce,
};

namespace Easing {

inline constexpr float DefaultOvershoot = 1.70158f;   // Back overshoot and Elastic amplitude
inline constexpr float DefaultPeriod = 0.0f;          // Elastic period; 0 picks the classic one

// The eased value of t (0..1). For Back, overshootOrAmplitude is the overshoot; for Elastic it is
// the amplitude (below 1 reads as 1) and period the oscillation period as a share of the span.
float Evaluate(Ease ease, float t, float overshootOrAmplitude = DefaultOvershoot, float period = DefaultPeriod);

// The ease's name as content writes it ("OutBack"); FromName accepts it in any letter case and
// leaves ease unchanged on an unknown name.
std::string_view Name(Ease ease);
bool FromName(std::string_view name, Ease& ease);

} // namespace Easing
} // namespace engine
