/*
 * Turns a progress value t, normally 0 to 1, into an eased value, and converts between curve
 * identifiers and their text names. Evaluate computes the simple curves inline and hands the
 * bounce and elastic ones to the helpers above it. Name and FromName share one table indexed by
 * the enum's numeric value. Nothing here keeps mutable state, so calls may come in any order.
 */
#include "engine/tween/Ease.h"
#include <algorithm>
#include <cmath>
#include <numbers>
#include <iterator>

namespace engine::Easing {
namespace {

constexpr float Pi = std::numbers::pi_v<float>;
constexpr float TwoPi = 2.0f * Pi;

// Four parabolas of the same steepness, each centred on its own low point. Since n equals d
// squared, neighbouring pieces meet at 1: at t = 2/d the second gives 0.25 + 0.75 and the third
// 0.0625 + 0.9375.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) { t -= 1.5f / d; return n * t * t + 0.75f; }
    if (t < 2.5f / d) { t -= 2.25f / d; return n * t * t + 0.9375f; }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float InBounce(float t) { return 1.0f - OutBounce(1.0f - t); }

// Phase offset of an elastic wave with the given amplitude and period (amplitude is raised to 1).
float ElasticPhase(float& amplitude, float period) {
    if (amplitude < 1.0f) {
        amplitude = 1.0f;
        return period / 4.0f;
    }
    // Chosen so that amplitude * sin(phase * TwoPi / period) is 1, which makes the callers' waves
    // meet their end values. asin needs an argument of at most 1, hence the raised amplitude,
    // which the caller also sees through the reference.
    return period / TwoPi * std::asin(1.0f / amplitude);
}

float InElastic(float t, float a, float p) {
    // The decaying power never reaches zero (2^-10 is left at t = 0), so the ends are pinned to
    // exact values.
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    // Zero selects a default period; it would otherwise be a divisor below.
    if (p == 0.0f) p = 0.3f;
    const float s = ElasticPhase(a, p);
    t -= 1.0f;
    return -(a * std::pow(2.0f, 10.0f * t) * std::sin((t - s) * TwoPi / p));
}

float OutElastic(float t, float a, float p) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    if (p == 0.0f) p = 0.3f;
    const float s = ElasticPhase(a, p);
    return a * std::pow(2.0f, -10.0f * t) * std::sin((t - s) * TwoPi / p) + 1.0f;
}

float InOutElastic(float t, float a, float p) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    if (p == 0.0f) p = 0.3f * 1.5f;
    const float s = ElasticPhase(a, p);
    // Maps t to -1..1, so the wave grows up to the midpoint and decays after it; both halves give
    // 0.5 there.
    t = 2.0f * t - 1.0f;
    if (t < 0.0f) return -0.5f * (a * std::pow(2.0f, 10.0f * t) * std::sin((t - s) * TwoPi / p));
    return a * std::pow(2.0f, -10.0f * t) * std::sin((t - s) * TwoPi / p) * 0.5f + 1.0f;
}

// Entries must follow the order of Ease, because the index is the enum value. The assertion below
// compares only the count, so a swapped pair would still compile.
constexpr std::string_view Names[] = {
    "Linear",
    "InSine", "OutSine", "InOutSine",
    "InQuad", "OutQuad", "InOutQuad",
    "InCubic", "OutCubic", "InOutCubic",
    "InQuart", "OutQuart", "InOutQuart",
    "InQuint", "OutQuint", "InOutQuint",
    "InExpo", "OutExpo", "InOutExpo",
    "InCirc", "OutCirc", "InOutCirc",
    "InElastic", "OutElastic", "InOutElastic",
    "InBack", "OutBack", "InOutBack",
    "InBounce", "OutBounce", "InOutBounce",
};
static_assert(std::size(Names) == static_cast<size_t>(Ease::InOutBounce) + 1);

// Folds ASCII letters only, independent of the locale: "inoutquad" matches "InOutQuad".
bool SameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

} // namespace

std::string_view Name(Ease ease) {
    const auto i = static_cast<size_t>(ease);
    return i < std::size(Names) ? Names[i] : std::string_view("Linear");
}

// On failure ease is left untouched, so a caller can preset a fallback.
bool FromName(std::string_view name, Ease& ease) {
    for (size_t i = 0; i < std::size(Names); ++i) {
        if (SameLetters(Names[i], name)) {
            ease = static_cast<Ease>(i);
            return true;
        }
    }
    return false;
}

// t is not clamped for every curve: Linear returns 1.2 for 1.2, while the elastic curves hold
// their end values.
float Evaluate(Ease ease, float t, float overshoot, float period) {
    switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1.0f - std::cos(t * Pi / 2.0f);
    case Ease::OutSine: return std::sin(t * Pi / 2.0f);
    case Ease::InOutSine: return -0.5f * (std::cos(Pi * t) - 1.0f);
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return -t * (t - 2.0f);
    case Ease::InOutQuad: { const float u = 1.0f - t; return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * u * u; }
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: { const float u = t - 1.0f; return u * u * u + 1.0f; }
    // The halves join at 0.5: 4 * 0.125 on the left, 4 * -0.125 + 1 on the right.
    case Ease::InOutCubic: { const float u = t - 1.0f; return t < 0.5f ? 4.0f * t * t * t : 4.0f * u * u * u + 1.0f; }
    case Ease::InQuart: return t * t * t * t;
    case Ease::OutQuart: { const float u = t - 1.0f; return 1.0f - u * u * u * u; }
    case Ease::InOutQuart: { const float u = t - 1.0f; return t < 0.5f ? 8.0f * t * t * t * t : 1.0f - 8.0f * u * u * u * u; }
    case Ease::InQuint: return t * t * t * t * t;
    case Ease::OutQuint: { const float u = t - 1.0f; return u * u * u * u * u + 1.0f; }
    case Ease::InOutQuint: { const float u = t - 1.0f; return t < 0.5f ? 16.0f * t * t * t * t * t : 16.0f * u * u * u * u * u + 1.0f; }
    case Ease::InExpo: return t <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (t - 1.0f));
    case Ease::OutExpo: return t >= 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
    case Ease::InOutExpo:
        if (t <= 0.0f) return 0.0f;
        if (t >= 1.0f) return 1.0f;
        return t < 0.5f ? 0.5f * std::pow(2.0f, 20.0f * t - 10.0f) : 1.0f - 0.5f * std::pow(2.0f, -20.0f * t + 10.0f);
    // The max keeps sqrt from returning NaN when t lies outside the unit range.
    case Ease::InCirc: return 1.0f - std::sqrt(std::max(0.0f, 1.0f - t * t));
    case Ease::OutCirc: { const float u = t - 1.0f; return std::sqrt(std::max(0.0f, 1.0f - u * u)); }
    case Ease::InOutCirc: {
        const float u = 2.0f * t;
        if (u < 1.0f) return 0.5f * (1.0f - std::sqrt(std::max(0.0f, 1.0f - u * u)));
        const float v = u - 2.0f;
        return 0.5f * (std::sqrt(std::max(0.0f, 1.0f - v * v)) + 1.0f);
    }
    // For the elastic curves overshoot serves as the wave's amplitude; period is used by these
    // three alone.
    case Ease::InElastic: return InElastic(t, overshoot, period);
    case Ease::OutElastic: return OutElastic(t, overshoot, period);
    case Ease::InOutElastic: return InOutElastic(t, overshoot, period);
    // Dips below zero first: overshoot 1 at t = 0.25 gives 0.0625 * (0.5 - 1) = -0.03125.
    case Ease::InBack: return t * t * ((overshoot + 1.0f) * t - overshoot);
    case Ease::OutBack: { const float u = t - 1.0f; return u * u * ((overshoot + 1.0f) * u + overshoot) + 1.0f; }
    case Ease::InOutBack: {
        const float s = overshoot * 1.525f;
        const float u = 2.0f * t;
        if (u < 1.0f) return 0.5f * (u * u * ((s + 1.0f) * u - s));
        const float v = u - 2.0f;
        return 0.5f * (v * v * ((s + 1.0f) * v + s) + 2.0f);
    }
    case Ease::InBounce: return InBounce(t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce: return t < 0.5f ? InBounce(2.0f * t) * 0.5f : OutBounce(2.0f * t - 1.0f) * 0.5f + 0.5f;
    }
    // Reached only by a value outside the enum, which Name likewise reports as "Linear".
    return t;
}

} // namespace engine::Easing
