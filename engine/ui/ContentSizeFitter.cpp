/*
 * Resizes an element to its content through RectTransform and LayoutUtility. Awake attaches the
 * component to its RectTransform as a part and OnDestroy detaches it; Fit does the work one axis
 * at a time.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"

namespace engine {

STEELWIND_COMPONENT(ContentSizeFitter);

void ContentSizeFitter::Fields(FieldVisitor& v) {
    Component::Fields(v);
    v.Field("horizontalFit", horizontalFit, FitMode::Unconstrained, FitMode::PreferredSize);
    v.Field("verticalFit", verticalFit, FitMode::Unconstrained, FitMode::PreferredSize);
}

void ContentSizeFitter::Awake() { RectTransform::AttachPart(this); }

void ContentSizeFitter::OnDestroy() { RectTransform::DetachPart(this); }

void ContentSizeFitter::Fit() {
    RectTransform* rect = RectTransform::Ensure(gameObject());
    const FitMode modes[2] = {horizontalFit, verticalFit};
    // Width is set before height, because a height can depend on the width, as GridLayoutGroup's
    // preferred height does. An unconstrained axis keeps its size.
    for (int axis = 0; axis < 2; ++axis) {
        if (modes[axis] == FitMode::Unconstrained) continue;
        const float size = modes[axis] == FitMode::MinSize ? LayoutUtility::MinSize(*rect, axis)
                                                           : LayoutUtility::PreferredSize(*rect, axis);
        rect->SetSizeWithCurrentAnchors(static_cast<RectTransform::Axis>(axis), size);
    }
}

} // namespace engine
