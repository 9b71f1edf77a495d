/*
 * Reads a value from a keyed curve: the time is first folded into the range of the keys, a binary
 * search finds the two keys around it, and a cubic Hermite blend joins them. The search needs keys
 * in time order, which the constructor, AddKey and Fields ensure; code that edits the public list
 * directly must keep that order itself.
 */
#include "engine/core/AnimationCurve.h"
#include <algorithm>
#include <cmath>

namespace engine {

void Keyframe::Fields(FieldVisitor& v) {
    v.Field("time", time);
    v.Field("value", value);
    v.Field("inTangent", inTangent);
    v.Field("outTangent", outTangent);
}

AnimationCurve::AnimationCurve(std::vector<Keyframe> keyframes) : keys(std::move(keyframes)) {
    // A stable sort keeps keys with equal times in their given order, which decides the value
    // before and after a jump.
    std::stable_sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    const float span = timeEnd - timeStart;
    // Equal slopes at both ends make the Hermite segment a straight line: from (0, 0) to (2, 1)
    // the slope is 0.5. A zero span gets slope 0 instead of a division by zero.
    const float slope = span == 0.0f ? 0.0f : (valueEnd - valueStart) / span;
    return AnimationCurve({{timeStart, valueStart, 0.0f, slope}, {timeEnd, valueEnd, slope, 0.0f}});
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    return AnimationCurve({{timeStart, valueStart, 0.0f, 0.0f}, {timeEnd, valueEnd, 0.0f, 0.0f}});
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    return AnimationCurve({{timeStart, value, 0.0f, 0.0f}, {timeEnd, value, 0.0f, 0.0f}});
}

size_t AnimationCurve::AddKey(const Keyframe& key) {
    // A key whose time is already taken goes after the existing ones.
    const auto at = std::upper_bound(keys.begin(), keys.end(), key.time,
                                     [](float t, const Keyframe& k) { return t < k.time; });
    const auto index = at - keys.begin();
    keys.insert(at, key);
    return static_cast<size_t>(index);
}

float AnimationCurve::WrapTime(float time) const {
    const float start = firstTime();
    const float span = lastTime() - start;
    if (span <= 0.0f) return start;
    const CurveWrapMode mode = time < start ? preWrapMode : postWrapMode;
    const float local = time - start;
    switch (mode) {
    case CurveWrapMode::Loop:
        // Rounding down also brings times before the start into range: with keys from 1 to 3, time
        // 0 gives 1 - 1 + 2 = 2. Time 3 gives 1, so the exact end reads as the start.
        return start + local - std::floor(local / span) * span;
    case CurveWrapMode::PingPong: {
        // One cycle runs there and back, twice the span: with keys from 0 to 2, time 3 is past the
        // turn and reads at 4 - 3 = 1.
        const float cycle = local - std::floor(local / (2.0f * span)) * 2.0f * span;
        return start + (cycle <= span ? cycle : 2.0f * span - cycle);
    }
    case CurveWrapMode::Clamp:
        break;
    }
    return std::clamp(time, start, lastTime());
}

float AnimationCurve::Evaluate(float time) const {
    if (keys.empty()) return 0.0f;
    if (keys.size() == 1 || !std::isfinite(time)) return keys.front().value;
    time = WrapTime(time);
    // Finds the first key strictly later than the time, so where several keys share that time the
    // last of them starts the segment.
    auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    if (next == keys.end()) return keys.back().value;
    if (next == keys.begin()) return keys.front().value;
    const Keyframe& a = *(next - 1);
    const Keyframe& b = *next;
    const float span = b.time - a.time;
    if (span <= 0.0f) return b.value;
    // An infinite tangent on either side of the segment holds the earlier value until the next
    // key's time.
    if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;
    // Cubic Hermite with the tangents scaled to the segment's length.
    const float s = (time - a.time) / span;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    // Tangents are slopes per time unit, so each is multiplied by the span to match s, which runs
    // 0..1. With values 0 and 1 and flat tangents, s = 0.25 gives 0.15625.
    return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

void AnimationCurve::Fields(FieldVisitor& v) {
    v.Field("keys", keys);
    v.Field("preWrapMode", preWrapMode, CurveWrapMode::Clamp, CurveWrapMode::PingPong);
    v.Field("postWrapMode", postWrapMode, CurveWrapMode::Clamp, CurveWrapMode::PingPong);
    // The visitor may have filled the keys in any order, so they are sorted again before Evaluate
    // searches them.
    std::stable_sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

} // namespace engine
