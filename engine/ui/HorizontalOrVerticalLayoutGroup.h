#pragma once
#include "engine/ui/LayoutGroup.h"

namespace engine {

// Children in a row or a column, `spacing` apart. With childControlWidth/Height the group sets the
// children's sizes (their minimum and preferred sizes, plus a share of the space left by their
// flexible sizes); without, it keeps their sizes. childForceExpand makes every child flexible, so
// they spread over the whole length (as slots around kept sizes, when sizes are not controlled).
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0.0f;                // units between neighbours
    bool childControlWidth = false;
    bool childControlHeight = false;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;

    void Arrange(const Rect& rect) override;
    float MinSize(int axis) const override;
    float PreferredSize(int axis) const override;
    float FlexibleSize(int axis) const override;

    void Fields(FieldVisitor& v) override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

private:
    struct ChildSizes {
        float min = 0.0f, preferred = 0.0f, flexible = 0.0f;
    };
    struct Totals {
        float min = 0.0f, preferred = 0.0f, flexible = 0.0f;
    };
    int MainAxis() const { return vertical_ ? 1 : 0; }
    bool Controls(int axis) const { return axis == 0 ? childControlWidth : childControlHeight; }
    bool Expands(int axis) const { return axis == 0 ? childForceExpandWidth : childForceExpandHeight; }
    // A child's sizes on an axis; without control, its current size in `parent`.
    ChildSizes SizesOf(const RectTransform& child, int axis, const Rect& parent) const;
    Totals TotalsOn(int axis, const Rect& parent) const;
    void ArrangeAlong(const Rect& rect);
    void ArrangeAcross(const Rect& rect);

    bool vertical_;
};

} // namespace engine
