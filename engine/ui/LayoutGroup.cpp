/*
 * Turns distances from a group's left or top edge into the anchors, size and position of a child.
 * The group joins its RectTransform's parts so that LayoutUtility can measure it when it is
 * nested. LayoutChildren picks the children, StartOffset gives the first position, and the
 * SetChild methods write straight into a child's RectTransform.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void LayoutGroup::Fields(FieldVisitor& v) {
    Component::Fields(v);
    v.Field("padding", padding);
    v.Field("childAlignment", childAlignment, TextAnchor::UpperLeft, TextAnchor::LowerRight);
}

void LayoutGroup::Awake() { RectTransform::AttachPart(this); }

void LayoutGroup::OnDestroy() { RectTransform::DetachPart(this); }

std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
    std::vector<RectTransform*> children;
    for (const Transform* child : transform()->children()) {
        RectTransform* rect = RectTransform::Of(child->gameObject());
        if (rect && LayoutUtility::TakesPart(*rect)) children.push_back(rect);
    }
    return children;
}

float LayoutGroup::CurrentSize(const RectTransform& child, int axis, const Rect& parent) {
    return (child.anchorMax[axis] - child.anchorMin[axis]) * parent.size()[axis] + child.sizeDelta[axis];
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float position, float size) {
    const float edge = axis == 0 ? 0.0f : 1.0f;
    child.anchorMin[axis] = child.anchorMax[axis] = edge;
    child.sizeDelta[axis] = size;
    // Positions grow downwards on axis 1 while y grows upwards, hence the minus signs. With
    // position 10, size 40 and pivot.y 0.5 the pivot lands at -30, so the top edge is at -10.
    child.anchoredPosition[axis] = axis == 0 ? position + size * child.pivot.x
                                             : -position - size * (1.0f - child.pivot.y);
}

void LayoutGroup::SetChildPositionAlongAxis(RectTransform& child, int axis, float position, const Rect& parent) {
    // The size is worked out before the anchors collapse to one edge; afterwards their span would
    // no longer count.
    SetChildAlongAxis(child, axis, position, CurrentSize(child, axis, parent));
}

float LayoutGroup::AlignmentOnAxis(int axis) const {
    const glm::vec2 fraction = AnchorFraction(childAlignment);
    return axis == 0 ? fraction.x : 1.0f - fraction.y;
}

float LayoutGroup::StartOffset(int axis, float required, float available) const {
    const float lead = axis == 0 ? padding.left : padding.top;
    const float inner = available - PaddingOnAxis(axis);
    // With 10 of padding on both sides, 200 available, 100 required and centred children, the
    // start is 10 + (180 - 100) * 0.5 = 50. A block too big for the space gives a negative
    // remainder and, unless aligned to the start, begins before the padding.
    return lead + (inner - required) * AlignmentOnAxis(axis);
}

} // namespace engine
