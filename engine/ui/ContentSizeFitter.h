#pragma once
#include "engine/core/Component.h"

namespace engine {

// Sizes its own element to what its content asks for (a layout group's children, a text's lines):
// a scroll view's content that grows with its items, a label's background. Runs in the same layout
// pass as the groups, before its element's children are arranged.
class ContentSizeFitter final : public Component {
public:
    enum class FitMode : uint8_t { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };

    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    // Resizes the element now.
    void Fit();

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void OnDestroy() override;
};

} // namespace engine
