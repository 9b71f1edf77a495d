#pragma once
#include <cstdint>
#include <functional>
#include "engine/tween/Ease.h"
#include "engine/tween/TweenTypes.h"

namespace engine {

class AnimationCurve;
class Object;

// What Tween and Sequence handles share: a small value (slot index and generation) naming a pooled
// animation. A handle reads inactive once its animation was killed or recycled, and every call on
// such a handle does nothing. Setters return the handle so that they chain; timing settings (delay,
// loops, speed, update clock) are for before the animation starts and are ignored on an animation
// nested in a sequence.
template <class Self> class TweenHandle {
public:
    bool IsActive() const;              // alive: not killed, not recycled
    bool IsPlaying() const;             // alive, not paused and not complete
    bool IsComplete() const;
    float Elapsed(bool includeLoops = true) const;   // s played (delay excluded)
    float Duration(bool includeLoops = true) const;  // s; infinity for endless loops
    int CompletedLoops() const;
    float timeScale() const;            // own speed factor; 1 when dead
    const void* target() const;
    int id() const;

    Self& SetDelay(float seconds);
    // loops: passes, -1 endless; 0 reads as 1.
    Self& SetLoops(int loops, LoopType loopType = LoopType::Restart);
    Self& SetEase(Ease ease);
    Self& SetEase(Ease ease, float overshootOrAmplitude, float period = Easing::DefaultPeriod);
    // An authored curve as easing: its keys from time 0 to its last key span the animation.
    Self& SetEase(const AnimationCurve& curve);
    // The end value is an offset from the start value.
    Self& SetRelative(bool relative = true);
    // The duration given is a speed (units, or degrees, per second); the duration follows from the
    // distance at start. Not for animations nested in sequences.
    Self& SetSpeedBased(bool speedBased = true);
    // isIndependentUpdate: advance with unscaled time, ignoring Time::timeScale.
    Self& SetUpdate(UpdateType type, bool isIndependentUpdate = false);
    Self& SetUpdate(bool isIndependentUpdate);
    Self& SetTimeScale(float scale);
    // Tweens::Kill(target) and friends find the animation by this.
    Self& SetTarget(const void* target);
    Self& SetId(int id);
    // Killed silently (no callbacks) once the object is destroyed.
    Self& SetLink(const Object& object);
    // Killed on completion (the default); otherwise it stays, complete, until killed.
    Self& SetAutoKill(bool autoKill = true);

    Self& OnStart(std::function<void()> action);        // first start, after the delay
    Self& OnPlay(std::function<void()> action);         // first start and each resume
    Self& OnUpdate(std::function<void()> action);       // every step
    Self& OnStepComplete(std::function<void()> action); // end of each pass
    Self& OnComplete(std::function<void()> action);     // end of the last pass
    Self& OnKill(std::function<void()> action);

    // With complete, the animation first jumps to its end (firing OnComplete); endless loops
    // cannot complete and are just killed.
    void Kill(bool complete = false);
    void Complete();
    void Pause();
    void Play();
    void TogglePause();
    void Restart(bool includeDelay = true);
    // Jumps to a time (s, loops included); pauses unless andPlay.
    void Goto(float position, bool andPlay = false);

    bool operator==(const TweenHandle& other) const = default;

protected:
    TweenHandle() = default;
    TweenHandle(uint32_t index, uint32_t generation) : index_(index), generation_(generation) {}
    Self& self() { return static_cast<Self&>(*this); }

    uint32_t index_ = UINT32_MAX;
    uint32_t generation_ = 0;

    friend class Tweens;
    friend class Tween;
    friend class Sequence;
};

} // namespace engine
