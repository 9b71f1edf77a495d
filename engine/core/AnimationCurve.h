#pragma once
#include <vector>
#include "engine/core/FieldVisitor.h"

namespace engine {

// One key of an authored curve. Tangents are slopes (value units per time unit); an infinite
// tangent makes the curve hold the key's value up to the next key (a step).
struct Keyframe {
    float time = 0.0f;        // position of the key on the curve's time axis
    float value = 0.0f;       // curve value at the key
    float inTangent = 0.0f;   // slope arriving at the key
    float outTangent = 0.0f;  // slope leaving the key

    void Fields(FieldVisitor& v);
};

// What a curve reads outside its first and last key.
enum class CurveWrapMode : uint8_t { Clamp = 0, Loop = 1, PingPong = 2 };

// An authored curve: keys joined by cubic Hermite segments. Used as an easing (value 0..1 over time
// 0..1, though values may overshoot) and as plain data, such as the slow-motion curve.
class AnimationCurve {
public:
    std::vector<Keyframe> keys;                            // sorted by time
    CurveWrapMode preWrapMode = CurveWrapMode::Clamp;      // before the first key
    CurveWrapMode postWrapMode = CurveWrapMode::Clamp;     // after the last key

    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keyframes);

    // A straight line from (timeStart, valueStart) to (timeEnd, valueEnd).
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // A smooth S from (timeStart, valueStart) to (timeEnd, valueEnd), flat at both ends.
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);

    // The curve's value at a time; 0 for a curve without keys.
    float Evaluate(float time) const;
    // Inserts a key keeping the keys sorted; returns its index.
    size_t AddKey(const Keyframe& key);
    size_t AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0.0f, 0.0f}); }
    size_t length() const { return keys.size(); }
    float firstTime() const { return keys.empty() ? 0.0f : keys.front().time; }
    float lastTime() const { return keys.empty() ? 0.0f : keys.back().time; }

    void Fields(FieldVisitor& v);

private:
    float WrapTime(float time) const;
};

} // namespace engine
