/*
 * Evaluates a colour over time by sampling two independent key lists, one for colour and one for
 * alpha, and joining the results. Sampling walks a list from the front and relies on ascending
 * times, so both ways of filling the lists here, SetKeys and Fields, end by sorting them.
 */
#include "engine/render/Gradient.h"

#include <algorithm>

namespace engine {

namespace {

template <class Key> void SortKeys(std::vector<Key>& keys) {
    // A stable sort keeps keys of equal time in the order given, which allows hard steps: with red
    // then blue at 0.5, t = 0.5 reads red and anything just above starts from blue.
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

// Finds the keys around t and the blend between them; `value` reads a key.
template <class Key, class Value, class Lerp>
Value Sample(const std::vector<Key>& keys, float t, GradientMode mode, Value fallback, Value (*value)(const Key&), Lerp lerp) {
    if (keys.empty()) return fallback;
    if (t <= keys.front().time) return value(keys.front());
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t > keys[i].time) continue;
        // Fixed returns the key that ends the interval: with keys at 0 and 0.5, t = 0.2 reads the
        // one at 0.5.
        if (mode == GradientMode::Fixed) return value(keys[i]);
        const float span = keys[i].time - keys[i - 1].time;
        // With keys at 0, 0.4 and 1, t = 0.7 stops at the last key and gives 0.3 / 0.6 = 0.5.
        const float f = span > 0.0f ? (t - keys[i - 1].time) / span : 1.0f;
        return lerp(value(keys[i - 1]), value(keys[i]), f);
    }
    return value(keys.back());
}

} // namespace

void GradientColorKey::Fields(FieldVisitor& v) {
    v.Field("color", color);
    v.Field("time", time);
}

void GradientAlphaKey::Fields(FieldVisitor& v) {
    v.Field("alpha", alpha);
    v.Field("time", time);
}

Gradient::Gradient(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas) {
    SetKeys(std::move(colors), std::move(alphas));
}

Gradient Gradient::Between(const Color& start, const Color& end) {
    return Gradient({{start, 0.0f}, {end, 1.0f}}, {{start.a, 0.0f}, {end.a, 1.0f}});
}

void Gradient::SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas) {
    colorKeys = std::move(colors);
    alphaKeys = std::move(alphas);
    SortKeys(colorKeys);
    SortKeys(alphaKeys);
}

Color Gradient::Evaluate(float time) const {
    const Color c = Sample<GradientColorKey, Color>(
        colorKeys, time, mode, Color::White(), [](const GradientColorKey& k) { return k.color; },
        [](const Color& a, const Color& b, float f) { return Color::LerpUnclamped(a, b, f); });
    const float alpha = Sample<GradientAlphaKey, float>(
        alphaKeys, time, mode, 1.0f, [](const GradientAlphaKey& k) { return k.alpha; },
        [](float a, float b, float f) { return a + (b - a) * f; });
    // Replaces whatever alpha the colour keys carried.
    return c.WithAlpha(alpha);
}

void Gradient::Fields(FieldVisitor& v) {
    v.Field("colorKeys", colorKeys);
    v.Field("alphaKeys", alphaKeys);
    v.Field("mode", mode, GradientMode::Blend, GradientMode::Fixed);
    SortKeys(colorKeys);
    SortKeys(alphaKeys);
}

} // namespace engine
