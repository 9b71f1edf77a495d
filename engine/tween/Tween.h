#pragma once
#include "engine/tween/TweenHandle.h"

namespace engine {

class Sequence;

// A handle of one value animation (or of any animation, a sequence included, when converted from
// a Sequence). Default-constructed, it names nothing and reads inactive.
class Tween : public TweenHandle<Tween> {
public:
    Tween() = default;
    Tween(const Sequence& sequence);

    // The animation runs from its end value to the current one, and takes the end value now.
    Tween& From();
    // Path animations made with an orientation: turn along the path, looking lookAhead (share of
    // the path, 0..1) ahead.
    Tween& SetLookAt(float lookAhead);

private:
    Tween(uint32_t index, uint32_t generation) : TweenHandle(index, generation) {}
    friend class Tweens;
    friend class Sequence;
    friend struct TweenFactory;
};

} // namespace engine
