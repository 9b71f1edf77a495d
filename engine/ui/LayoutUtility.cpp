/*
 * Answers size queries by trying sources in order of precedence and stopping at the first that
 * applies. It reads the parts cached in the RectTransform, so a component that has not joined them
 * has no effect. Disabled components are passed over as if absent. Each axis is resolved
 * separately, so an element may override its width and leave its height to a group or graphic.
 */
#include "engine/ui/LayoutUtility.h"

#include <algorithm>
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

const LayoutElement* ElementOf(const RectTransform& rect) {
    const LayoutElement* e = rect.parts().layoutElement;
    return e && e->enabled() ? e : nullptr;
}

const LayoutGroup* GroupOf(const RectTransform& rect) {
    const LayoutGroup* g = rect.parts().layoutGroup;
    return g && g->enabled() ? g : nullptr;
}

float Pick(float width, float height, int axis) { return axis == 0 ? width : height; }

} // namespace

bool LayoutUtility::TakesPart(const RectTransform& rect) {
    if (!rect.gameObject()->activeInHierarchy()) return false;
    const LayoutElement* e = ElementOf(rect);
    // A disabled LayoutElement comes back as null from ElementOf, so its ignoreLayout no longer
    // keeps the element out.
    return !e || !e->ignoreLayout;
}

float LayoutUtility::MinSize(const RectTransform& rect, int axis) {
    if (const LayoutElement* e = ElementOf(rect)) {
        const float v = Pick(e->minWidth, e->minHeight, axis);
        if (v >= 0.0f) return v;
    }
    // Graphics have no say in the minimum: a plain text or sprite can be squeezed to 0 unless a
    // LayoutElement sets a floor.
    if (const LayoutGroup* g = GroupOf(rect)) return g->MinSize(axis);
    return 0.0f;
}

float LayoutUtility::PreferredSize(const RectTransform& rect, int axis) {
    float preferred = 0.0f;
    const LayoutElement* e = ElementOf(rect);
    if (e && Pick(e->preferredWidth, e->preferredHeight, axis) >= 0.0f) {
        preferred = Pick(e->preferredWidth, e->preferredHeight, axis);
    } else if (const LayoutGroup* g = GroupOf(rect)) {
        // An enabled group hides a graphic on the same object, even when the group's preferred
        // size is 0.
        preferred = g->PreferredSize(axis);
    } else if (const Graphic* graphic = rect.parts().graphic; graphic && graphic->enabled()) {
        preferred = graphic->preferredSize()[axis];
    }
    // The minimum wins over a smaller preference: a preferred width of 50 with a minWidth of 80
    // gives 80.
    return std::max(MinSize(rect, axis), preferred);
}

float LayoutUtility::FlexibleSize(const RectTransform& rect, int axis) {
    if (const LayoutElement* e = ElementOf(rect)) {
        const float v = Pick(e->flexibleWidth, e->flexibleHeight, axis);
        if (v >= 0.0f) return v;
    }
    if (const LayoutGroup* g = GroupOf(rect)) return g->FlexibleSize(axis);
    return 0.0f;
}

} // namespace engine
