#pragma once
#include <vector>
#include "engine/core/Component.h"
#include "engine/ui/Rect.h"
#include "engine/ui/RectOffset.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

class RectTransform;

// The base of the layout groups: places the active children of its element inside its rectangle,
// less the padding. The UI runs it before pointer input and before drawing, top down, so a group's
// rectangle is final when it arranges its children. A placed child is anchored at the group's
// top-left corner; its pivot is kept.
class LayoutGroup : public Component {
public:
    RectOffset padding;                              // units
    TextAnchor childAlignment = TextAnchor::UpperLeft; // where children sit when they do not fill the space

    // Places the children in the group's own rectangle (units, relative to its pivot).
    virtual void Arrange(const Rect& rect) = 0;
    // What the group needs on an axis (0 horizontal, 1 vertical) for its children, padding included.
    virtual float MinSize(int axis) const = 0;
    virtual float PreferredSize(int axis) const = 0;
    virtual float FlexibleSize(int axis) const = 0;

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void OnDestroy() override;

protected:
    // The children that take part in the layout, in sibling order.
    std::vector<RectTransform*> LayoutChildren() const;
    // The child's size on an axis in a parent rectangle as it is now, units.
    static float CurrentSize(const RectTransform& child, int axis, const Rect& parent);
    // Puts the child `position` units in from the group's left (axis 0) or top (axis 1) edge,
    // `size` long on that axis.
    static void SetChildAlongAxis(RectTransform& child, int axis, float position, float size);
    // The same, keeping the child's size.
    static void SetChildPositionAlongAxis(RectTransform& child, int axis, float position, const Rect& parent);
    // childAlignment on an axis, as a fraction from the left (axis 0) or from the top (axis 1).
    float AlignmentOnAxis(int axis) const;
    // Where a block of `required` units starts on an axis of `available` units, padding included.
    float StartOffset(int axis, float required, float available) const;
    float PaddingOnAxis(int axis) const { return axis == 0 ? padding.horizontal() : padding.vertical(); }
};

} // namespace engine
