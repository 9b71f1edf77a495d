/*
 * Lays children out in a line, with one code path for rows and columns. SizesOf reads one child,
 * TotalsOn combines the children for size queries and for ArrangeAlong, and ArrangeAcross handles
 * each child on its own. Both arranging steps either set a child's size or only move it, depending
 * on whether that axis is controlled.
 */
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void HorizontalOrVerticalLayoutGroup::Fields(FieldVisitor& v) {
    LayoutGroup::Fields(v);
    v.Field("spacing", spacing);
    v.Field("childControlWidth", childControlWidth);
    v.Field("childControlHeight", childControlHeight);
    v.Field("childForceExpandWidth", childForceExpandWidth);
    v.Field("childForceExpandHeight", childForceExpandHeight);
}

HorizontalOrVerticalLayoutGroup::ChildSizes HorizontalOrVerticalLayoutGroup::SizesOf(const RectTransform& child,
                                                                                       int axis, const Rect& parent) const {
    ChildSizes s;
    if (Controls(axis)) {
        s.min = LayoutUtility::MinSize(child, axis);
        s.preferred = LayoutUtility::PreferredSize(child, axis);
        s.flexible = LayoutUtility::FlexibleSize(child, axis);
    } else {
        // Equal minimum and preferred sizes mean an uncontrolled child's slot never shrinks below
        // its current size.
        s.min = s.preferred = CurrentSize(child, axis, parent);
    }
    // A child with no flexible size still gets a share of the surplus, while a larger flexible
    // size keeps its weight.
    if (Expands(axis)) s.flexible = std::max(s.flexible, 1.0f);
    return s;
}

HorizontalOrVerticalLayoutGroup::Totals HorizontalOrVerticalLayoutGroup::TotalsOn(int axis, const Rect& parent) const {
    const auto children = LayoutChildren();
    const bool along = axis == MainAxis();
    Totals t;
    for (const RectTransform* child : children) {
        const ChildSizes s = SizesOf(*child, axis, parent);
        // Along the line sizes add up; across it the largest child decides.
        if (along) {
            t.min += s.min;
            t.preferred += std::max(s.min, s.preferred);
            t.flexible += s.flexible;
        } else {
            t.min = std::max(t.min, s.min);
            t.preferred = std::max(t.preferred, s.preferred);
            t.flexible = std::max(t.flexible, s.flexible);
        }
    }
    // Gaps count only between children and only along the line: 3 children have 2 gaps.
    if (along && children.size() > 1) {
        const float gaps = spacing * static_cast<float>(children.size() - 1);
        t.min += gaps;
        t.preferred += gaps;
    }
    t.min += PaddingOnAxis(axis);
    t.preferred += PaddingOnAxis(axis);
    return t;
}

// Sizes read without control are the children's current ones, so the parent rectangle matters;
// the group's own rectangle stands in when asked from outside a layout pass.
float HorizontalOrVerticalLayoutGroup::MinSize(int axis) const {
    return TotalsOn(axis, GetComponent<RectTransform>()->rect()).min;
}
float HorizontalOrVerticalLayoutGroup::PreferredSize(int axis) const {
    return TotalsOn(axis, GetComponent<RectTransform>()->rect()).preferred;
}
float HorizontalOrVerticalLayoutGroup::FlexibleSize(int axis) const {
    return TotalsOn(axis, GetComponent<RectTransform>()->rect()).flexible;
}

void HorizontalOrVerticalLayoutGroup::Arrange(const Rect& rect) {
    ArrangeAlong(rect);
    ArrangeAcross(rect);
}

void HorizontalOrVerticalLayoutGroup::ArrangeAlong(const Rect& rect) {
    const int axis = MainAxis();
    const float available = rect.size()[axis];
    const Totals totals = TotalsOn(axis, rect);
    float position = axis == 0 ? padding.left : padding.top;
    float perFlexible = 0.0f;
    // Surplus is shared by flexible weight. Two children preferring 100 with spacing 10 in 310
    // units leave 100; with weight 1 each they get 50 more, and 150 + 10 + 150 fills the length.
    const float surplus = available - totals.preferred;
    if (surplus > 0.0f) {
        // With nothing flexible the whole line is aligned as a block. The padding is taken off
        // because StartOffset is given content sizes without it here, as in ArrangeAcross.
        if (totals.flexible == 0.0f) position = StartOffset(axis, totals.preferred - PaddingOnAxis(axis), available);
        else perFlexible = surplus / totals.flexible;
    }
    // Between the minimum and preferred sizes when the space is short of the preferred total.
    const float towardsPreferred = totals.min != totals.preferred
                                       ? Mathf::Clamp01((available - totals.min) / (totals.preferred - totals.min))
                                       : 1.0f;
    for (RectTransform* child : LayoutChildren()) {
        const ChildSizes s = SizesOf(*child, axis, rect);
        const float slot = Mathf::LerpUnclamped(s.min, std::max(s.min, s.preferred), towardsPreferred) + s.flexible * perFlexible;
        if (Controls(axis)) {
            SetChildAlongAxis(*child, axis, position, slot);
        } else {
            // The child keeps its size and is aligned inside its slot: 100 in a slot of 150 with
            // alignment 0.5 moves by 25.
            const float inSlot = (slot - CurrentSize(*child, axis, rect)) * AlignmentOnAxis(axis);
            SetChildPositionAlongAxis(*child, axis, position + inSlot, rect);
        }
        position += slot + spacing;
    }
}

void HorizontalOrVerticalLayoutGroup::ArrangeAcross(const Rect& rect) {
    const int axis = 1 - MainAxis();
    const float available = rect.size()[axis];
    const float inner = available - PaddingOnAxis(axis);
    for (RectTransform* child : LayoutChildren()) {
        const ChildSizes s = SizesOf(*child, axis, rect);
        // A flexible child fills the inner space, and others stop at their preferred size. With
        // inner 80, minimum 20 and preferred 50 the result is 80 or 50. The max calls keep the
        // upper bound at or above the minimum, as std::clamp requires.
        const float required = std::clamp(inner, s.min, s.flexible > 0.0f ? std::max(s.min, inner) : std::max(s.min, s.preferred));
        const float start = StartOffset(axis, required, available);
        if (Controls(axis)) {
            SetChildAlongAxis(*child, axis, start, required);
        } else {
            const float inSlot = (required - CurrentSize(*child, axis, rect)) * AlignmentOnAxis(axis);
            SetChildPositionAlongAxis(*child, axis, start + inSlot, rect);
        }
    }
}

} // namespace engine
