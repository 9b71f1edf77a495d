/*
 * Implements the handle's calls by looking the animation up in the pool each time, so a handle
 * keeps no pointer that could go stale. Two lookups decide who may do what: Live accepts any
 * living animation and serves queries, easing, identity and callbacks, while Root also requires
 * that it is not nested and guards timing and playback control. A failed lookup makes a setter do
 * nothing and a query return a neutral value. Playback commands are passed to TweenPool, which
 * does the actual work.
 */
#include "engine/tween/TweenHandle.h"
#include <limits>
#include "engine/core/AnimationCurve.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenPool.h"

namespace engine {

using detail::NoSlot;
using detail::Slot;
using detail::TweenPool;

namespace {
Slot* Live(uint32_t index, uint32_t generation) { return TweenPool::Get().Find(index, generation); }
// Timing settings only make sense on an animation that runs on its own.
Slot* Root(uint32_t index, uint32_t generation) {
    Slot* s = Live(index, generation);
    return s && s->parent == NoSlot ? s : nullptr;
}
} // namespace

template <class Self> bool TweenHandle<Self>::IsActive() const { return Live(index_, generation_) != nullptr; }

template <class Self> bool TweenHandle<Self>::IsPlaying() const {
    const Slot* s = Live(index_, generation_);
    // An animation still waiting out its delay counts as playing. A nested one does too, even
    // before its turn on the timeline, since nesting sets its playing flag.
    return s && s->playing && !s->complete;
}

template <class Self> bool TweenHandle<Self>::IsComplete() const {
    const Slot* s = Live(index_, generation_);
    return s && s->complete;
}

template <class Self> float TweenHandle<Self>::Elapsed(bool includeLoops) const {
    const Slot* s = Live(index_, generation_);
    if (!s) return 0.0f;
    if (includeLoops) return static_cast<float>(s->elapsed);
    // At the end completedLoops includes the last pass, so the subtraction below would give 0
    // instead of a full pass.
    if (s->complete) return s->duration;
    // With a 2 s pass and 5 s elapsed, two passes are done and the result is 1 s.
    return static_cast<float>(s->elapsed - static_cast<double>(s->completedLoops) * s->duration);
}

template <class Self> float TweenHandle<Self>::Duration(bool includeLoops) const {
    const Slot* s = Live(index_, generation_);
    if (!s) return 0.0f;
    // The infinity of an endless animation survives the conversion to float.
    return includeLoops ? static_cast<float>(TweenPool::FullDuration(*s)) : s->duration;
}

template <class Self> int TweenHandle<Self>::CompletedLoops() const {
    const Slot* s = Live(index_, generation_);
    return s ? s->completedLoops : 0;
}

template <class Self> float TweenHandle<Self>::timeScale() const {
    const Slot* s = Live(index_, generation_);
    return s ? s->timeScale : 1.0f;
}

template <class Self> const void* TweenHandle<Self>::target() const {
    const Slot* s = Live(index_, generation_);
    return s ? s->target : nullptr;
}

template <class Self> int TweenHandle<Self>::id() const {
    const Slot* s = Live(index_, generation_);
    return s ? s->id : 0;
}

template <class Self> Self& TweenHandle<Self>::SetDelay(float seconds) {
    if (Slot* s = Root(index_, generation_)) s->delay = detail::NonNegative(seconds);
    return self();
}

template <class Self> Self& TweenHandle<Self>::SetLoops(int loops, LoopType loopType) {
    if (Slot* s = Root(index_, generation_)) {
        // Any negative count becomes -1 and 0 becomes 1, so -5 is stored as -1. A stored 0 would
        // make the full duration zero and end the animation at once.
        s->loops = loops < 0 ? -1 : std::max(loops, 1);
        s->loopType = loopType;
    }
    return self();
}

template <class Self> Self& TweenHandle<Self>::SetEase(Ease ease) {
    return SetEase(ease, Easing::DefaultOvershoot, Easing::DefaultPeriod);
}

template <class Self> Self& TweenHandle<Self>::SetEase(Ease ease, float overshootOrAmplitude, float period) {
    if (Slot* s = Live(index_, generation_)) {
        s->ease = ease;
        s->overshoot = overshootOrAmplitude;
        s->period = period;
        // Drops a curve set earlier, which would otherwise still be flagged as the easing.
        s->hasCurve = false;
    }
    return self();
}

template <class Self> Self& TweenHandle<Self>::SetEase(const AnimationCurve& curve) {
    if (Slot* s = Live(index_, generation_)) {
        // The keys are copied into the slot's own container, so the caller's curve may change or
        // go away afterwards, and memory left from an earlier animation is reused.
        s->curve.keys.assign(curve.keys.begin(), curve.keys.end());
        s->curve.preWrapMode = curve.preWrapMode;
        s->curve.postWrapMode = curve.postWrapMode;
        s->hasCurve = true;
    }
    return self();
}

template <class Self> Self& TweenHandle<Self>::SetRelative(bool relative) {
    // Ignored once the animation has started up. The check is on startedUp rather than on playing,
    // so pausing does not open the setting again.
    if (Slot* s = Live(index_, generation_); s && !s->startedUp) s->relative = relative;
    return self();
}

template <class Self> Self& TweenHandle<Self>::SetSpeedBased(bool speedBased) {
    if (Slot* s = Root(index_, generation_); s && !s->startedUp) s->speedBased = speedBased;
    return self();
}

template <class Self> Self& TweenHandle<Self>::SetUpdate(UpdateType type, bool isIndependentUpdate) {
    if (Slot* s = Root(index_, generation_)) {
        // The pool compares this type at every update, so the change counts from the next one.
        s->updateType = type;
        s->independentUpdate = isIndependentUpdate;
    }
    return self();
}

template <class Self> Self& TweenHandle<Self>::SetUpdate(bool isIndependentUpdate) {
    if (Slot* s = Root(index_, generation_)) s->independentUpdate = isIndependentUpdate;
    return self();
}

template <class Self> Self& TweenHandle<Self>::SetTimeScale(float scale) {
    // The factor also applies to the delay: at 2, a 1 s delay passes in half a second. At 0 the
    // animation stands still but still reads as playing.
    if (Slot* s = Root(index_, generation_)) s->timeScale = detail::NonNegative(scale);
    return self();
}

template <class Self> Self& TweenHandle<Self>::SetTarget(const void* target) {
    if (Slot* s = Live(index_, generation_)) s->target = target;
    return self();
}

template <class Self> Self& TweenHandle<Self>::SetId(int id) {
    if (Slot* s = Live(index_, generation_)) s->id = id;
    return self();
}

template <class Self> Self& TweenHandle<Self>::SetLink(const Object& object) {
    // Keeps the object's token rather than its address, so the pool can tell later that the object
    // is gone. If a nested animation's object dies, that child is skipped while its sequence plays
    // on.
    if (Slot* s = Live(index_, generation_)) s->link = object.token();
    return self();
}

template <class Self> Self& TweenHandle<Self>::SetAutoKill(bool autoKill) {
    if (Slot* s = Root(index_, generation_)) s->autoKill = autoKill;
    return self();
}

// Defines one setter per callback field. Setting a callback again replaces the earlier one, and
// nested animations accept callbacks too.
#define STEELWIND_TWEEN_CALLBACK(Name, field)                                          \
    template <class Self> Self& TweenHandle<Self>::Name(std::function<void()> action) { \
        if (Slot* s = Live(index_, generation_)) s->field = std::move(action);         \
        return self();                                                                  \
    }
STEELWIND_TWEEN_CALLBACK(OnStart, onStart)
STEELWIND_TWEEN_CALLBACK(OnPlay, onPlay)
STEELWIND_TWEEN_CALLBACK(OnUpdate, onUpdate)
STEELWIND_TWEEN_CALLBACK(OnStepComplete, onStepComplete)
STEELWIND_TWEEN_CALLBACK(OnComplete, onComplete)
STEELWIND_TWEEN_CALLBACK(OnKill, onKill)
#undef STEELWIND_TWEEN_CALLBACK

template <class Self> void TweenHandle<Self>::Kill(bool complete) {
    // Has no effect on a nested animation, whose life belongs to its sequence.
    if (Slot* s = Root(index_, generation_)) TweenPool::Get().Kill(*s, complete);
}

template <class Self> void TweenHandle<Self>::Complete() {
    if (Slot* s = Root(index_, generation_)) TweenPool::Get().Complete(*s);
}

template <class Self> void TweenHandle<Self>::Pause() {
    if (Slot* s = Root(index_, generation_)) TweenPool::Get().Pause(*s);
}

template <class Self> void TweenHandle<Self>::Play() {
    if (Slot* s = Root(index_, generation_)) TweenPool::Get().Play(*s);
}

template <class Self> void TweenHandle<Self>::TogglePause() {
    // A completed animation does not read as playing, so this goes to Play, which ignores
    // completed ones. Toggling it therefore changes nothing; Restart is the way to run it again.
    if (IsPlaying()) Pause();
    else Play();
}

template <class Self> void TweenHandle<Self>::Restart(bool includeDelay) {
    if (Slot* s = Root(index_, generation_)) TweenPool::Get().Restart(*s, includeDelay);
}

template <class Self> void TweenHandle<Self>::Goto(float position, bool andPlay) {
    if (Slot* s = Root(index_, generation_)) TweenPool::Get().Goto(*s, position, andPlay);
}

// The member templates are defined in this source file, so other files link against these two
// instantiations. They have to stay below every member definition, or a method defined later would
// be left out.
template class TweenHandle<Tween>;
template class TweenHandle<Sequence>;

// Both handles name the same slot, so settings made through one show in the other and killing
// through either ends both.
Tween::Tween(const Sequence& sequence) : TweenHandle(sequence.index_, sequence.generation_) {}

Tween& Tween::From() {
    // Takes effect during the call, not at the next update. A handle converted from a Sequence is
    // ignored by the pool.
    if (Slot* s = Root(index_, generation_)) TweenPool::Get().From(*s);
    return *this;
}

Tween& Tween::SetLookAt(float lookAhead) {
    if (Slot* s = Live(index_, generation_)) s->lookAhead = detail::NonNegative(lookAhead);
    return *this;
}

} // namespace engine
