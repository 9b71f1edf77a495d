/*
 * Turns the progress of a tweener into values written through its accessor. Startup reads the
 * current value, fixes start, end and change, and settles a speed-based duration; Apply then maps
 * a pass and a share of it to a value and writes it. Both work on vec4 copies, so one piece of
 * arithmetic serves each value type, with conversion at the accessor. Shakes and punches are the
 * exception: BuildShake and BuildPunch prepare their offsets and step ends, and Apply walks that
 * table. Startup has to run before Apply, and the table has to be built before an Offsets slot is
 * applied.
 */
#include "engine/tween/TweenValues.h"
#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"

namespace engine::detail {
namespace {

// Components a type does not have become 0. A quaternion is laid out as x, y, z, w, and the final
// branch is Color.
template <class T> glm::vec4 ToVec4(const T& v) {
    if constexpr (std::is_same_v<T, float>) return {v, 0.0f, 0.0f, 0.0f};
    else if constexpr (std::is_same_v<T, int>) return {static_cast<float>(v), 0.0f, 0.0f, 0.0f};
    else if constexpr (std::is_same_v<T, glm::vec2>) return {v, 0.0f, 0.0f};
    else if constexpr (std::is_same_v<T, glm::vec3>) return {v, 0.0f};
    else if constexpr (std::is_same_v<T, glm::vec4>) return v;
    else if constexpr (std::is_same_v<T, glm::quat>) return {v.x, v.y, v.z, v.w};
    else return v.ToVec4();
}

// Integers are rounded rather than truncated, halves away from zero: 2.5 gives 3 and -2.5 gives
// -3. The quaternion constructor takes w first, although w is stored last.
template <class T> T FromVec4(const glm::vec4& v) {
    if constexpr (std::is_same_v<T, float>) return v.x;
    else if constexpr (std::is_same_v<T, int>) return static_cast<int>(std::lround(v.x));
    else if constexpr (std::is_same_v<T, glm::vec2>) return glm::vec2(v);
    else if constexpr (std::is_same_v<T, glm::vec3>) return glm::vec3(v);
    else if constexpr (std::is_same_v<T, glm::vec4>) return v;
    else if constexpr (std::is_same_v<T, glm::quat>) return glm::quat(v.w, v.x, v.y, v.z);
    else return Color(v);
}

glm::quat AsQuat(const glm::vec4& v) { return glm::quat(v.w, v.x, v.y, v.z); }
glm::vec4 AsVec4(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }

// An empty accessor or one without a getter reads as zero, so animations with nothing to read
// still start.
glm::vec4 Read(const AnyAccessor& access) {
    return std::visit([](const auto& a) -> glm::vec4 {
        using A = std::decay_t<decltype(a)>;
        if constexpr (std::is_same_v<A, std::monostate>) return glm::vec4(0.0f);
        else return a.get ? ToVec4(a.get()) : glm::vec4(0.0f);
    }, access);
}

void Write(const AnyAccessor& access, const glm::vec4& value) {
    std::visit([&](const auto& a) {
        using A = std::decay_t<decltype(a)>;
        if constexpr (!std::is_same_v<A, std::monostate>) {
            if (a.set) a.set(FromVec4<typename A::Value>(value));
        }
    }, access);
}

// Length of a change as the value type measures it.
float ChangeLength(const Slot& s) {
    // The cases are positions in the AnyAccessor variant, so reordering its types means changing
    // them too. Narrow types measure only their own components.
    const glm::vec4& c = s.changeValue;
    switch (s.access.index()) {
    case 1: case 2: return std::fabs(c.x);          // float, int
    case 3: return glm::length(glm::vec2(c));       // vec2
    case 4: return glm::length(glm::vec3(c));       // vec3
    default: return glm::length(c);                  // vec4, colour
    }
}

// param counts segments: 2.25 is a quarter of the way along the third one.
glm::vec3 PathPoint(const std::vector<glm::vec3>& p, PathType type, bool closed, float param) {
    const int segments = static_cast<int>(p.size()) - 1;
    if (segments < 1) return p.empty() ? glm::vec3(0.0f) : p.front();
    // Clamping to the last segment makes param == segments give f = 1 there, the final point,
    // instead of reading past the end.
    const int i = std::clamp(static_cast<int>(std::floor(param)), 0, segments - 1);
    const float f = param - static_cast<float>(i);
    if (type == PathType::Linear) return p[i] + (p[i + 1] - p[i]) * f;
    // Closed paths end on their first point, so neighbours wrap over the segments.
    auto at = [&](int k) -> const glm::vec3& {
        // The second modulo handles negative k: with 4 segments, k = -1 gives 3, the point before
        // the shared first and last one. Open paths repeat their end points instead.
        if (closed) return p[((k % segments) + segments) % segments];
        return p[std::clamp(k, 0, segments)];
    };
    const glm::vec3& p0 = at(i - 1);
    const glm::vec3& p1 = at(i);
    const glm::vec3& p2 = at(i + 1);
    const glm::vec3& p3 = at(i + 2);
    // Catmull-Rom blend: f = 0 yields p1 and f = 1 yields p2, so neighbouring segments meet at the
    // waypoints.
    return 0.5f * (2.0f * p1 + (p2 - p0) * f + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * f * f +
                   (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * f * f * f);
}

// One sample measures a straight segment exactly; a curve is approximated by chords. StartPath and
// PathAtShare must use the same count, since it converts mark indices to segment parameters.
int SamplesPerSegment(const Slot& s) { return s.pathType == PathType::Linear ? 1 : CatmullRomSamples; }

// The point at a share (0..1) of the path's length.
glm::vec3 PathAtShare(const Slot& s, float share) {
    const std::vector<float>& m = s.marks;
    if (m.size() < 2) return s.points.empty() ? glm::vec3(0.0f) : s.points.front();
    const float d = std::clamp(share, 0.0f, 1.0f) * m.back();
    // Finds the sampled span containing d. With marks 0, 2, 6 and share 0.5, d is 3, j becomes 1
    // and f is 0.25, so a linear path is read at parameter 1.25. The clamp covers d equal to the
    // full length, where upper_bound returns the end.
    size_t j = static_cast<size_t>(std::upper_bound(m.begin(), m.end(), d) - m.begin());
    j = std::clamp<size_t>(j, 1, m.size() - 1) - 1;
    const float span = m[j + 1] - m[j];
    const float f = span > 0.0f ? (d - m[j]) / span : 0.0f;
    const float param = (static_cast<float>(j) + f) / static_cast<float>(SamplesPerSegment(s));
    return PathPoint(s.points, s.pathType, s.closedPath, param);
}

// Must run once per slot, because it shifts and extends the points in place. The start goes in
// after the relative shift, so it is not moved itself.
void StartPath(Slot& s, const glm::vec3& start) {
    if (s.relative) {
        for (glm::vec3& p : s.points) p += start;
    }
    s.points.insert(s.points.begin(), start);
    if (s.closedPath) s.points.push_back(start);
    const int samples = SamplesPerSegment(s) * (static_cast<int>(s.points.size()) - 1);
    // One mark per sample plus the leading 0; the last mark is the whole length.
    s.marks.resize(static_cast<size_t>(std::max(samples, 0)) + 1);
    s.marks[0] = 0.0f;
    glm::vec3 previous = start;
    for (int k = 1; k <= samples; ++k) {
        const glm::vec3 p = PathPoint(s.points, s.pathType, s.closedPath,
                                      static_cast<float>(k) / static_cast<float>(SamplesPerSegment(s)));
        s.marks[k] = s.marks[k - 1] + glm::distance(previous, p);
        previous = p;
    }
}

void StartEuler(Slot& s, const glm::quat& current) {
    // Here endValue holds angles to add and startValue a quaternion, not angles. Apply combines
    // the two by multiplication, and the relative and from settings play no part.
    if (s.rotateMode == RotateMode::WorldAxisAdd || s.rotateMode == RotateMode::LocalAxisAdd) {
        s.startValue = AsVec4(current);
        s.changeValue = s.endValue;
        return;
    }
    s.startValue = glm::vec4(Mathf::EulerAngles(current), 0.0f);
    if (s.relative) s.endValue += s.startValue;
    if (s.from) std::swap(s.startValue, s.endValue);
    s.changeValue = s.endValue - s.startValue;
    // Relative turns are never shortened: +720 makes two turns.
    if (s.rotateMode == RotateMode::Fast && !s.relative) {
        // From 350 to 10 degrees the change becomes +20 instead of -340. The end value stays as it
        // was; Apply uses only start and change.
        for (int i = 0; i < 3; ++i) s.changeValue[i] = Mathf::DeltaAngle(s.startValue[i], s.endValue[i]);
    }
}

// How far the animation travels in its own units, for speed-based durations. A jump counts the
// straight line, not its arcs; -1 means there is no distance to measure.
float Distance(const Slot& s) {
    switch (s.plugin) {
    case Plugin::Value: return ChangeLength(s);
    case Plugin::Alpha: return std::fabs(s.changeValue.w);
    case Plugin::Quaternion: return Mathf::Angle(AsQuat(s.startValue), AsQuat(s.endValue));
    case Plugin::Euler: return glm::length(glm::vec3(s.changeValue));
    case Plugin::Jump: return glm::distance(glm::vec3(s.startValue), glm::vec3(s.endValue));
    case Plugin::Path: return s.marks.empty() ? 0.0f : s.marks.back();
    case Plugin::None:
    case Plugin::Offsets: break;
    }
    return -1.0f;
}

void ApplyOffsets(Slot& s, float u) {
    if (s.points.empty()) return;
    // The first step whose end is at or after u. With marks 1/3 and 1, u = 0.5 falls in step 1, a
    // quarter of the way through. Marks and points must have equal sizes.
    const size_t i = std::min<size_t>(std::lower_bound(s.marks.begin(), s.marks.end(), u) - s.marks.begin(),
                                      s.points.size() - 1);
    const float stepStart = i == 0 ? 0.0f : s.marks[i - 1];
    const float span = s.marks[i] - stepStart;
    // The ease shapes each step separately, which is why this takes uneased progress. A step of no
    // length counts as finished.
    const float t = EaseAt(s, span > 0.0f ? std::clamp((u - stepStart) / span, 0.0f, 1.0f) : 1.0f);
    const glm::vec3 from = i == 0 ? glm::vec3(0.0f) : s.points[i - 1];
    Write(s.access, glm::vec4(glm::vec3(s.startValue) + from + (s.points[i] - from) * t, 0.0f));
}

void ApplyJump(Slot& s, float t, float increments) {
    const glm::vec3 a(s.startValue);
    const glm::vec3 change = glm::vec3(s.endValue) - a;
    // t is left unclamped here, so an ease that overshoots carries past the end; the height below
    // uses the clamped value.
    glm::vec3 p = a + change * (t + increments);
    const float arcT = std::clamp(t, 0.0f, 1.0f);
    // The height reaches the end's early, so landing on a higher point does not clip its edge.
    p.y = a.y + change.y * (Easing::Evaluate(Ease::OutQuad, arcT) + increments);
    // Each jump is a parabola that is 0 at both ends and peaks at jumpPower. With 2 jumps, t =
    // 0.25 gives f = 0.5, the top of the first.
    float f = arcT * static_cast<float>(s.numJumps);
    f = arcT >= 1.0f ? 0.0f : f - std::floor(f);
    p.y += s.jumpPower * 4.0f * f * (1.0f - f);
    Write(s.access, glm::vec4(p, 0.0f));
}

void ApplyPath(Slot& s, float t, float increments, bool backwards) {
    if (s.points.empty()) return;
    const float share = std::clamp(t, 0.0f, 1.0f);
    // Each earlier incremental pass shifts the path by its net displacement, which is zero for a
    // closed path.
    const glm::vec3 offset = (s.points.back() - s.points.front()) * increments;
    Write(s.access, glm::vec4(PathAtShare(s, share) + offset, 0.0f));
    if (!s.orient || s.lookAhead < 0.0f) return;
    // The minimum keeps the two sampled points apart when lookAhead is 0. On a backward pass the
    // sign flips, so the object faces the way it moves.
    float ahead = std::max(s.lookAhead, 1e-4f) * (backwards ? -1.0f : 1.0f);
    float from = share;
    float to = share + ahead;
    if (s.closedPath) {
        // Wraps around the loop: 1.05 becomes 0.05 and -0.05 becomes 0.95.
        to -= std::floor(to);
    } else if (to > 1.0f || to < 0.0f) {   // past the ends: keep the last direction
        to = std::clamp(to, 0.0f, 1.0f);
        // At share 0.98 with 0.05 ahead, the direction is taken from 0.95 to 1.
        from = to - ahead;
    }
    const glm::vec3 direction = PathAtShare(s, to) - PathAtShare(s, from);
    // Points that nearly coincide give no usable direction, so the last orientation is kept.
    if (glm::dot(direction, direction) > 1e-12f) s.orient(Mathf::LookRotation(direction));
}

// Cumulative ends of `steps` steps as shares of the pass; rising steps last longer and longer.
void SetStepMarks(Slot& s, int steps, bool rising) {
    // Three rising steps weigh 1, 2 and 3 of 6, so they end at 1/6, 1/2 and 1. At least one step
    // is required.
    s.marks.resize(static_cast<size_t>(steps));
    float sum = 0.0f;
    for (int i = 0; i < steps; ++i) sum += rising ? static_cast<float>(i + 1) : 1.0f;
    float at = 0.0f;
    for (int i = 0; i < steps; ++i) {
        at += (rising ? static_cast<float>(i + 1) : 1.0f) / sum;
        s.marks[i] = at;
    }
    // Summed fractions can miss 1 by rounding, so the last end is set exactly.
    s.marks.back() = 1.0f;
}

// About vibrato steps per second, at least two, at most a few thousand however long the shake.
int StepCount(int vibrato, float duration) {
    // The small addition keeps a product that rounds just below a whole number from losing a step.
    const float steps = std::min(NonNegative(static_cast<float>(vibrato) * duration) + 1e-4f, 4096.0f);
    return std::max(2, static_cast<int>(steps));
}

} // namespace

float EaseAt(const Slot& s, float u) {
    // The curve's time range is stretched over the pass: u = 0.5 on a curve ending at time 2 is
    // read at 1.
    if (s.hasCurve) return s.curve.Evaluate(u * s.curve.lastTime());
    return Easing::Evaluate(s.ease, u, s.overshoot, s.period);
}

// Nothing here checks startedUp, so the caller must: a second run would add relative values again
// and take a duration in seconds for a speed.
void Startup(Slot& s) {
    s.startedUp = true;
    switch (s.plugin) {
    case Plugin::None:
        break;
    case Plugin::Value:
        s.startValue = Read(s.access);
        // Relative is resolved before the swap. With a current value of 5 and a relative end of 3,
        // a from animation runs from 8 to 5.
        if (s.relative) s.endValue += s.startValue;
        if (s.from) std::swap(s.startValue, s.endValue);
        s.changeValue = s.endValue - s.startValue;
        break;
    case Plugin::Alpha:
        s.startValue = Read(s.access);
        if (s.relative) s.endValue.w += s.startValue.w;
        if (s.from) std::swap(s.startValue.w, s.endValue.w);
        s.changeValue.w = s.endValue.w - s.startValue.w;
        break;
    case Plugin::Quaternion: {
        s.startValue = Read(s.access);
        // Multiplying on the right applies the relative turn about the object's own axes.
        if (s.relative) s.endValue = AsVec4(AsQuat(s.startValue) * AsQuat(s.endValue));
        if (s.from) std::swap(s.startValue, s.endValue);
        break;
    }
    case Plugin::Euler:
        StartEuler(s, AsQuat(Read(s.access)));
        break;
    case Plugin::Offsets:
        s.startValue = Read(s.access);
        break;
    case Plugin::Jump:
        s.startValue = Read(s.access);
        if (s.relative) s.endValue += s.startValue;
        break;
    case Plugin::Path:
        s.startValue = Read(s.access);
        StartPath(s, glm::vec3(s.startValue));
        break;
    }
    if (s.speedBased) {
        // Until now duration held units per second: 20 units at speed 5 become 4 s. This follows
        // the switch because Distance needs the changes and path marks it computes. Without a
        // distance, duration stays as it is.
        const float speed = s.duration;
        const float distance = Distance(s);
        if (distance >= 0.0f) s.duration = speed > 0.0f ? NonNegative(distance / speed) : 0.0f;
    }
}

void Apply(Slot& s, int pass, float u) {
    // The linked object is gone, so its accessors must not be called.
    if (s.link && *s.link == nullptr) return;
    const bool backwards = s.loopType == LoopType::Yoyo && (pass & 1) != 0;
    // Mirroring before easing plays the ease in reverse too: on a backward pass, u = 0.25 shows
    // the value of 0.75.
    const float local = backwards ? 1.0f - u : u;
    const float increments = s.loopType == LoopType::Incremental ? static_cast<float>(pass) : 0.0f;
    switch (s.plugin) {
    case Plugin::None:
        return;
    case Plugin::Offsets:
        ApplyOffsets(s, local);
        return;
    default:
        break;
    }
    const float t = EaseAt(s, local);
    switch (s.plugin) {
    case Plugin::Value:
        // With start 10, change 5 and t = 0.5, incremental pass 2 gives 10 + 5 * 2.5 = 22.5.
        Write(s.access, s.startValue + s.changeValue * (t + increments));
        break;
    case Plugin::Alpha: {
        const auto& a = std::get<Accessor<Color>>(s.access);
        if (!a.get || !a.set) break;
        // The colour is read afresh each time, so changes made elsewhere to red, green and blue
        // survive.
        Color c = a.get();
        c.a = s.startValue.w + s.changeValue.w * (t + increments);
        a.set(c);
        break;
    }
    case Plugin::Quaternion:
        Write(s.access, AsVec4(glm::normalize(glm::slerp(AsQuat(s.startValue), AsQuat(s.endValue), t))));
        break;
    case Plugin::Euler: {
        const glm::vec3 angles = glm::vec3(s.changeValue) * (t + increments);
        glm::quat q;
        // The right-hand factor turns about the object's own axes, the left-hand one about the
        // world's. Scaling angles rather than interpolating rotations lets a change of 720 make
        // two full turns.
        if (s.rotateMode == RotateMode::LocalAxisAdd) q = AsQuat(s.startValue) * Mathf::Euler(angles);
        else if (s.rotateMode == RotateMode::WorldAxisAdd) q = Mathf::Euler(angles) * AsQuat(s.startValue);
        else q = Mathf::Euler(glm::vec3(s.startValue) + angles);
        Write(s.access, AsVec4(q));
        break;
    }
    case Plugin::Jump:
        ApplyJump(s, t, increments);
        break;
    case Plugin::Path:
        ApplyPath(s, t, increments, backwards);
        break;
    case Plugin::None:
    case Plugin::Offsets:
        break;
    }
}

void BuildShake(Slot& s, float duration, const glm::vec3& strength, bool perAxis, int vibrato, float randomness,
                bool ignoreZAxis, bool fadeOut) {
    const int steps = StepCount(vibrato, duration);
    // Without perAxis only strength.x counts. With fadeOut the magnitude falls evenly: 10 over 5
    // steps gives 10, 8, 6, 4 and the closing zero.
    float magnitude = perAxis ? glm::length(strength) : strength.x;
    const float decay = magnitude / static_cast<float>(steps);
    SetStepMarks(s, steps, fadeOut);
    s.points.resize(static_cast<size_t>(steps));
    float angle = Random::Range(0.0f, 360.0f);
    for (int i = 0; i < steps - 1; ++i) {
        // Each offset heads roughly back the way the previous one came.
        if (i > 0) angle = angle - 180.0f + Random::Range(-randomness, randomness);
        const float radians = angle * Mathf::Deg2Rad;
        glm::vec3 offset(std::cos(radians) * magnitude, std::sin(radians) * magnitude, 0.0f);
        // Tilting about Y brings Z into an offset that lies in the XY plane.
        if (perAxis || !ignoreZAxis) offset = Mathf::AngleAxis(Random::Range(-randomness, randomness), {0, 1, 0}) * offset;
        // Holds each axis within its own strength, so an axis with strength 0 does not move.
        if (perAxis) offset = glm::clamp(offset, -glm::abs(strength), glm::abs(strength));
        s.points[i] = offset;
        if (fadeOut) magnitude -= decay;
    }
    // The final offset is zero, so the shake ends on the start value.
    s.points.back() = glm::vec3(0.0f);
}

void BuildPunch(Slot& s, const glm::vec3& direction, float duration, int vibrato, float elasticity) {
    const int steps = StepCount(vibrato, duration);
    float magnitude = glm::length(direction);
    const float decay = magnitude / static_cast<float>(steps);
    elasticity = std::clamp(elasticity, 0.0f, 1.0f);
    SetStepMarks(s, steps, true);
    s.points.resize(static_cast<size_t>(steps));
    for (int i = 0; i < steps - 1; ++i) {
        if (i == 0) s.points[i] = direction;
        else if (i % 2 != 0) s.points[i] = -Mathf::ClampMagnitude(direction, magnitude * elasticity);
        else s.points[i] = Mathf::ClampMagnitude(direction, magnitude);
        magnitude -= decay;
    }
    s.points.back() = glm::vec3(0.0f);
}

} // namespace engine::detail
