#pragma once
#include <functional>
#include <span>
#include <type_traits>
#include <vector>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <glm/gtc/quaternion.hpp>
#include "engine/core/Color.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"

namespace engine {

template <class T> using TweenGetter = std::function<T()>;
template <class T> using TweenSetter = std::function<void(const T&)>;

// The value-animation library: creates animations from a getter and a setter, keeps them in a pool
// sized once at start, and advances them when the engine loop calls Update. Animations start
// playing at once; their start values are read when they start (after their delay).
//
//   Tweens::To([&] { return alpha; }, [&](float a) { alpha = a; }, 1.0f, 0.3f)
//       .SetEase(Ease::OutBack).SetDelay(0.2f).OnComplete([] { ... });
class Tweens {
public:
    // Ease of new tweeners (sequences ease linearly).
    static inline Ease defaultEase = Ease::OutQuad;

    // Sizes the pool; when it is full it grows with a logged warning.
    static void SetCapacity(int tweens, int sequences);
    static int tweenCapacity();
    static int sequenceCapacity();
    static int activeTweens();       // tweeners in use (delayed calls included)
    static int activeSequences();

    // Advances every animation of the update type with the step of its clock, s. Called by the
    // engine loop: Normal once per frame after Update, Fixed once per physics step.
    static void Update(UpdateType type, float deltaTime, float unscaledDeltaTime);

    // A number, vector, colour or (spherically interpolated) quaternion, from its current value to
    // endValue over duration seconds. The value type is the getter's.
    template <class Getter, class Setter>
    static Tween To(Getter getter, Setter setter, std::decay_t<std::invoke_result_t<Getter&>> endValue, float duration) {
        using T = std::decay_t<std::invoke_result_t<Getter&>>;
        return ToValue(TweenGetter<T>(std::move(getter)), TweenSetter<T>(std::move(setter)), endValue, duration);
    }
    // Only the alpha of a colour; the other channels are left as the getter reads them.
    static Tween ToAlpha(TweenGetter<Color> getter, TweenSetter<Color> setter, float endAlpha, float duration);
    // A rotation through Euler angles (degrees, Z then X then Y).
    static Tween ToEuler(TweenGetter<glm::quat> getter, TweenSetter<glm::quat> setter, const glm::vec3& endDegrees,
                         float duration, RotateMode mode = RotateMode::Fast);
    // A plain number handed to onValue, from `from` to `to`.
    static Tween Float(float from, float to, float duration, TweenSetter<float> onValue);

    // Random offsets from the start value that fade towards the end and come back to it: about
    // vibrato offsets per second, each turning away from the previous by up to randomness degrees.
    // The float strength is a length (ignoreZAxis keeps the offsets in x and y); the vector one
    // bounds each axis.
    static Tween Shake(TweenGetter<glm::vec3> getter, TweenSetter<glm::vec3> setter, float duration, float strength,
                       int vibrato = 10, float randomness = 90.0f, bool ignoreZAxis = true, bool fadeOut = true);
    static Tween Shake(TweenGetter<glm::vec3> getter, TweenSetter<glm::vec3> setter, float duration,
                       const glm::vec3& strength, int vibrato = 10, float randomness = 90.0f, bool fadeOut = true);
    // A push towards direction that springs back and forth to the start value; elasticity 0..1 is
    // how far it swings back past the start.
    static Tween Punch(TweenGetter<glm::vec3> getter, TweenSetter<glm::vec3> setter, const glm::vec3& direction,
                       float duration, int vibrato = 10, float elasticity = 1.0f);
    // numJumps arcs jumpPower high (on +Y) ending at endValue.
    static Tween Jump(TweenGetter<glm::vec3> getter, TweenSetter<glm::vec3> setter, const glm::vec3& endValue,
                      float jumpPower, int numJumps, float duration);
    // Through the waypoints at constant speed, starting from the current value. orient, when
    // given, receives the rotation along the path once SetLookAt is set.
    static Tween Path(TweenGetter<glm::vec3> getter, TweenSetter<glm::vec3> setter, std::span<const glm::vec3> waypoints,
                      float duration, PathType type = PathType::Linear, bool closed = false,
                      TweenSetter<glm::quat> orient = {});

    static engine::Sequence Sequence();
    // Calls callback after delay seconds (unscaled by default); with loops, once per pass.
    static Tween DelayedCall(float delay, std::function<void()> callback, bool ignoreTimeScale = true);

    // By target or id, root animations only (not those nested in sequences). Return how many.
    static int Kill(const void* target, bool complete = false);
    static int KillById(int id, bool complete = false);
    static int KillAll(bool complete = false);
    static int Complete(const void* target);
    static int Pause(const void* target);
    static int Play(const void* target);
    static bool IsTweening(const void* target);   // an alive, playing root animation has this target
    // Fills out with the root animations that are playing now.
    static void PlayingTweens(std::vector<Tween>& out);

private:
    static Tween ToValue(TweenGetter<float> getter, TweenSetter<float> setter, float endValue, float duration);
    static Tween ToValue(TweenGetter<int> getter, TweenSetter<int> setter, int endValue, float duration);
    static Tween ToValue(TweenGetter<glm::vec2> getter, TweenSetter<glm::vec2> setter, glm::vec2 endValue, float duration);
    static Tween ToValue(TweenGetter<glm::vec3> getter, TweenSetter<glm::vec3> setter, glm::vec3 endValue, float duration);
    static Tween ToValue(TweenGetter<glm::vec4> getter, TweenSetter<glm::vec4> setter, glm::vec4 endValue, float duration);
    static Tween ToValue(TweenGetter<Color> getter, TweenSetter<Color> setter, Color endValue, float duration);
    static Tween ToValue(TweenGetter<glm::quat> getter, TweenSetter<glm::quat> setter, glm::quat endValue, float duration);
};

} // namespace engine
