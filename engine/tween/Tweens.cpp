/*
 * Creating calls here claim a slot in the tween pool, fill it with a getter, a setter and an end
 * value, and return a handle made from the slot's index and generation. The getter is not called
 * at that point, as start values are read when the animation starts. Value tweeners go through
 * MakeValue, and the special kinds then look up their slot by index to add their own data. Loop
 * hooks, registered during static initialisation, feed the pool its time steps. Calls by target or
 * id walk the pool's root animations and act on those that match.
 */
#include "engine/tween/Tweens.h"
#include <algorithm>
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/tween/TweenPool.h"
#include "engine/tween/TweenValues.h"

namespace engine {

using detail::Accessor;
using detail::Plugin;
using detail::Slot;
using detail::SlotKind;
using detail::TweenPool;

// Builds handles for the pool's slots.
struct TweenFactory {
    static Tween Of(const Slot& s) { return Tween(s.index, s.generation); }
    static engine::Sequence SequenceOf(const Slot& s) { return engine::Sequence(s.index, s.generation); }
};

namespace {

// The engine loop advances the tweens: frame ones after Update, fixed ones at each physics step.
[[maybe_unused]] const bool hookedIntoLoop = [] {
    // Both steps go along because animations in the same update may run on the scaled or the
    // unscaled clock.
    Engine::AddHook(FramePhase::Tweens,
                    [] { Tweens::Update(UpdateType::Normal, Time::deltaTime, Time::unscaledDeltaTime); });
    Engine::AddHook(FramePhase::FixedStep, [] {
        // Recovers the real length of a physics step: 0.02 s at a time scale of 0.5 gives 0.04 s.
        // A time scale of zero gives 0 instead of a division by zero.
        const float unscaled = Time::timeScale > 0.0f ? Time::fixedDeltaTime / Time::timeScale : 0.0f;
        Tweens::Update(UpdateType::Fixed, Time::fixedDeltaTime, unscaled);
    });
    // A reset ends the running game: its animations must not outlive the objects they capture.
    Engine::onReset() += [] { Tweens::KillAll(false); };
    // The value itself is not used; the constant exists so that its initialiser registers the
    // hooks.
    return true;
}();

// A new tweener of the given kind, with the default ease.
Slot& NewTweener(Plugin plugin, float duration) {
    TweenPool& pool = TweenPool::Get();
    Slot& s = pool.At(pool.Allocate(SlotKind::Tweener));
    s.plugin = plugin;
    s.duration = detail::NonNegative(duration);
    // Copied at creation, so a later change of defaultEase leaves existing tweeners as they are.
    s.ease = Tweens::defaultEase;
    return s;
}

// T decides which accessor the slot holds, while the end value is packed into a vec4 whatever its
// type. The plugin must therefore fit both T and the packing its caller chose, such as Alpha with
// its target in w.
template <class T> Tween MakeValue(Plugin plugin, TweenGetter<T> getter, TweenSetter<T> setter, const glm::vec4& end,
                                   float duration) {
    Slot& s = NewTweener(plugin, duration);
    s.access.emplace<Accessor<T>>(Accessor<T>{std::move(getter), std::move(setter)});
    s.endValue = end;
    return TweenFactory::Of(s);
}

} // namespace

void Tweens::SetCapacity(int tweens, int sequences) { TweenPool::Get().SetCapacity(tweens, sequences); }
int Tweens::tweenCapacity() { return TweenPool::Get().tweenCapacity(); }
int Tweens::sequenceCapacity() { return TweenPool::Get().sequenceCapacity(); }
int Tweens::activeTweens() { return TweenPool::Get().tweensInUse(); }
int Tweens::activeSequences() { return TweenPool::Get().sequencesInUse(); }

void Tweens::Update(UpdateType type, float deltaTime, float unscaledDeltaTime) {
    TweenPool::Get().Update(type, deltaTime, unscaledDeltaTime);
}

// These overloads differ in value type and packing: a float end of 5 becomes {5, 0, 0, 0}.
// Tweens::To picks one through the getter's return type.
Tween Tweens::ToValue(TweenGetter<float> g, TweenSetter<float> s, float end, float duration) {
    return MakeValue<float>(Plugin::Value, std::move(g), std::move(s), {end, 0, 0, 0}, duration);
}
// The end travels as a float, which holds whole numbers exactly up to 16,777,216.
Tween Tweens::ToValue(TweenGetter<int> g, TweenSetter<int> s, int end, float duration) {
    return MakeValue<int>(Plugin::Value, std::move(g), std::move(s), {static_cast<float>(end), 0, 0, 0}, duration);
}
Tween Tweens::ToValue(TweenGetter<glm::vec2> g, TweenSetter<glm::vec2> s, glm::vec2 end, float duration) {
    return MakeValue<glm::vec2>(Plugin::Value, std::move(g), std::move(s), {end, 0, 0}, duration);
}
Tween Tweens::ToValue(TweenGetter<glm::vec3> g, TweenSetter<glm::vec3> s, glm::vec3 end, float duration) {
    return MakeValue<glm::vec3>(Plugin::Value, std::move(g), std::move(s), {end, 0}, duration);
}
Tween Tweens::ToValue(TweenGetter<glm::vec4> g, TweenSetter<glm::vec4> s, glm::vec4 end, float duration) {
    return MakeValue<glm::vec4>(Plugin::Value, std::move(g), std::move(s), end, duration);
}
Tween Tweens::ToValue(TweenGetter<Color> g, TweenSetter<Color> s, Color end, float duration) {
    return MakeValue<Color>(Plugin::Value, std::move(g), std::move(s), end.ToVec4(), duration);
}
// Packed as x, y, z, w, whereas glm::quat's usual constructor takes w first, so code that rebuilds
// the quaternion has to reorder.
Tween Tweens::ToValue(TweenGetter<glm::quat> g, TweenSetter<glm::quat> s, glm::quat end, float duration) {
    return MakeValue<glm::quat>(Plugin::Quaternion, std::move(g), std::move(s), {end.x, end.y, end.z, end.w}, duration);
}

// The zeros are placeholders, not a colour to reach; w alone carries the target.
Tween Tweens::ToAlpha(TweenGetter<Color> getter, TweenSetter<Color> setter, float endAlpha, float duration) {
    return MakeValue<Color>(Plugin::Alpha, std::move(getter), std::move(setter), {0, 0, 0, endAlpha}, duration);
}

Tween Tweens::ToEuler(TweenGetter<glm::quat> getter, TweenSetter<glm::quat> setter, const glm::vec3& endDegrees,
                      float duration, RotateMode mode) {
    // The end stays in degrees because a rotation stored as a quaternion could not tell 370
    // degrees from 10.
    Tween t = MakeValue<glm::quat>(Plugin::Euler, std::move(getter), std::move(setter), {endDegrees, 0}, duration);
    TweenPool::Get().At(t.index_).rotateMode = mode;
    return t;
}

// The getter returns a captured copy of from, so the start value depends on no variable of the
// caller.
Tween Tweens::Float(float from, float to, float duration, TweenSetter<float> onValue) {
    return ToValue([from] { return from; }, std::move(onValue), to, duration);
}

Tween Tweens::Shake(TweenGetter<glm::vec3> getter, TweenSetter<glm::vec3> setter, float duration, float strength,
                    int vibrato, float randomness, bool ignoreZAxis, bool fadeOut) {
    Tween t = MakeValue<glm::vec3>(Plugin::Offsets, std::move(getter), std::move(setter), {}, duration);
    // A strength of 2 is passed as (2, 2, 2) with perAxis false, which marks it as one length and
    // not as three separate bounds.
    detail::BuildShake(TweenPool::Get().At(t.index_), duration, glm::vec3(strength), false, vibrato, randomness,
                       ignoreZAxis, fadeOut);
    return t;
}

Tween Tweens::Shake(TweenGetter<glm::vec3> getter, TweenSetter<glm::vec3> setter, float duration,
                    const glm::vec3& strength, int vibrato, float randomness, bool fadeOut) {
    Tween t = MakeValue<glm::vec3>(Plugin::Offsets, std::move(getter), std::move(setter), {}, duration);
    // With perAxis true each component bounds its own axis, so ignoreZAxis is not needed: a z
    // strength of 0 keeps the shake in x and y.
    detail::BuildShake(TweenPool::Get().At(t.index_), duration, strength, true, vibrato, randomness, false, fadeOut);
    return t;
}

Tween Tweens::Punch(TweenGetter<glm::vec3> getter, TweenSetter<glm::vec3> setter, const glm::vec3& direction,
                    float duration, int vibrato, float elasticity) {
    Tween t = MakeValue<glm::vec3>(Plugin::Offsets, std::move(getter), std::move(setter), {}, duration);
    detail::BuildPunch(TweenPool::Get().At(t.index_), direction, duration, vibrato, elasticity);
    return t;
}

Tween Tweens::Jump(TweenGetter<glm::vec3> getter, TweenSetter<glm::vec3> setter, const glm::vec3& endValue,
                   float jumpPower, int numJumps, float duration) {
    Tween t = MakeValue<glm::vec3>(Plugin::Jump, std::move(getter), std::move(setter), {endValue, 0}, duration);
    Slot& s = TweenPool::Get().At(t.index_);
    s.jumpPower = jumpPower;
    // A count of 0 or less becomes 1, so there is an arc to travel.
    s.numJumps = std::max(numJumps, 1);
    return t;
}

Tween Tweens::Path(TweenGetter<glm::vec3> getter, TweenSetter<glm::vec3> setter, std::span<const glm::vec3> waypoints,
                   float duration, PathType type, bool closed, TweenSetter<glm::quat> orient) {
    Tween t = MakeValue<glm::vec3>(Plugin::Path, std::move(getter), std::move(setter), {}, duration);
    Slot& s = TweenPool::Get().At(t.index_);
    s.pathType = type;
    s.closedPath = closed;
    s.orient = std::move(orient);
    // Room for the start point (and the closing one) and the arc lengths, so starting allocates nothing.
    s.points.reserve(waypoints.size() + 2);
    // Copies the waypoints, so the caller's span need only live through this call. Assigning after
    // the reserve keeps the larger block.
    s.points.assign(waypoints.begin(), waypoints.end());
    // Three waypoints and the start point make up to four segments when closed, so this reserves 4
    // * 32 + 1 = 129 marks, the extra one for the path's beginning.
    s.marks.reserve((waypoints.size() + 1) * detail::CatmullRomSamples + 1);
    return t;
}

engine::Sequence Tweens::Sequence() {
    TweenPool& pool = TweenPool::Get();
    Slot& s = pool.At(pool.Allocate(SlotKind::Sequence));
    // Set here because sequences bypass NewTweener, which hands out defaultEase.
    s.ease = Ease::Linear;
    return TweenFactory::SequenceOf(s);
}

// A tweener with nothing to animate: the wait is its duration and the callback its pass action.
// Using the duration instead of a start delay makes every loop wait again.
Tween Tweens::DelayedCall(float delay, std::function<void()> callback, bool ignoreTimeScale) {
    Slot& s = NewTweener(Plugin::None, delay);
    s.passAction = std::move(callback);
    s.independentUpdate = ignoreTimeScale;
    s.ease = Ease::Linear;
    return TweenFactory::Of(s);
}

namespace {

// Tests each root slot as the walk reaches it, so changes made by earlier actions count. The
// result is the number of matches, whatever the action then does, and a sequence counts once
// however much it nests.
template <class Match, class Action> int ForEachMatching(Match match, Action action) {
    int count = 0;
    TweenPool::Get().ForEachRoot([&](Slot& s, uint32_t) {
        if (!match(s)) return;
        ++count;
        action(s);
    });
    return count;
}

} // namespace

int Tweens::Kill(const void* target, bool complete) {
    // The target is compared as an address and not dereferenced, so its object need not exist any
    // more. Null matches animations whose target is null.
    return ForEachMatching([target](const Slot& s) { return s.target == target; },
                           [complete](Slot& s) { TweenPool::Get().Kill(s, complete); });
}

int Tweens::KillById(int id, bool complete) {
    // Ids need not be unique: the walk goes on after a match and kills all that share the id.
    return ForEachMatching([id](const Slot& s) { return s.id == id; },
                           [complete](Slot& s) { TweenPool::Get().Kill(s, complete); });
}

int Tweens::KillAll(bool complete) {
    return ForEachMatching([](const Slot&) { return true; },
                           [complete](Slot& s) { TweenPool::Get().Kill(s, complete); });
}

int Tweens::Complete(const void* target) {
    // Finished animations are skipped, so they are neither completed again nor counted.
    return ForEachMatching([target](const Slot& s) { return s.target == target && !s.complete; },
                           [](Slot& s) { TweenPool::Get().Complete(s); });
}

int Tweens::Pause(const void* target) {
    // Counts the ones it stops: with three on the target and one already paused, the result is 2.
    return ForEachMatching([target](const Slot& s) { return s.target == target && s.playing; },
                           [](Slot& s) { TweenPool::Get().Pause(s); });
}

int Tweens::Play(const void* target) {
    // Resumes paused animations but passes over finished ones, so it does not replay them.
    return ForEachMatching([target](const Slot& s) { return s.target == target && !s.playing && !s.complete; },
                           [](Slot& s) { TweenPool::Get().Play(s); });
}

bool Tweens::IsTweening(const void* target) {
    bool found = false;
    TweenPool::Get().ForEachRoot([&](Slot& s, uint32_t) { found = found || (s.target == target && s.playing && !s.complete); });
    return found;
}

void Tweens::PlayingTweens(std::vector<Tween>& out) {
    // Clearing keeps the vector's capacity, so a caller can reuse one list without allocating each
    // time.
    out.clear();
    TweenPool::Get().ForEachRoot([&](Slot& s, uint32_t) {
        if (s.playing && !s.complete) out.push_back(TweenFactory::Of(s));
    });
}

} // namespace engine
