#pragma once
#include <functional>
#include "engine/tween/Tween.h"

namespace engine {

// A handle of a timeline of animations and callbacks. Build it before it starts (at the first
// tween update after its creation); an animation added is owned by the sequence and is no longer
// updated, killed or paused on its own. A nested animation's delay is added to its place on the
// timeline; nested endless loops run once. Sequences ease linearly unless told otherwise, and
// their incremental loops restart like Restart ones.
class Sequence : public TweenHandle<Sequence> {
public:
    Sequence() = default;

    Sequence& Append(Tween tween);                       // after everything so far
    Sequence& Prepend(Tween tween);                      // before everything, pushing it later
    Sequence& Join(Tween tween);                         // with the last appended or inserted one
    Sequence& Insert(float atTime, Tween tween);         // at a time, s
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& PrependCallback(std::function<void()> callback);
    // Fires once per pass when the timeline reaches the time, also when a long step skips past it.
    Sequence& InsertCallback(float atTime, std::function<void()> callback);

private:
    Sequence(uint32_t index, uint32_t generation) : TweenHandle(index, generation) {}
    friend class Tweens;
    friend class Tween;
    friend struct TweenFactory;
};

} // namespace engine
