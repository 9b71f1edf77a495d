#pragma once
#include "engine/core/Component.h"

namespace engine {

// Clips the elements below it to its rectangle, for drawing and for pointer hits (a scroll view's
// viewport). The clip is the screen area the rectangle covers.
class RectMask2D final : public Component {
public:
    void Awake() override;
    void OnDestroy() override;
};

} // namespace engine
