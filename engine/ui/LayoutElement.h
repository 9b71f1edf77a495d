#pragma once
#include "engine/core/Component.h"

namespace engine {

// Overrides the sizes a layout group reads from an element. A negative value means "not set": the
// element's own size (a text's or sprite's, a nested group's) counts instead.
class LayoutElement final : public Component {
public:
    bool ignoreLayout = false;    // layout groups leave this element alone
    float minWidth = -1.0f;       // units
    float minHeight = -1.0f;
    float preferredWidth = -1.0f;
    float preferredHeight = -1.0f;
    float flexibleWidth = -1.0f;  // share of the space left over, relative to the siblings'
    float flexibleHeight = -1.0f;

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void OnDestroy() override;
};

} // namespace engine
