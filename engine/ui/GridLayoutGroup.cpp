/*
 * Places children in equal cells and reports the sizes such a grid needs. CellCounts turns the
 * child count and rectangle into columns and rows; Arrange uses it to place children, and
 * PreferredSize uses it to find the height at the current width. Cell sizes come from cellSize
 * alone, so the children's own sizes play no part.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

STEELWIND_COMPONENT(GridLayoutGroup);

namespace {
// Rounds up, so a partly filled line counts: 7 children in 3 columns give (7 + 2) / 3 = 3 rows.
int CeilDiv(int a, int b) { return b > 0 ? (a + b - 1) / b : a; }
} // namespace

void GridLayoutGroup::Fields(FieldVisitor& v) {
    LayoutGroup::Fields(v);
    v.Field("cellSize", cellSize);
    v.Field("spacing", spacing);
    v.Field("startCorner", startCorner, Corner::UpperLeft, Corner::LowerRight);
    v.Field("startAxis", startAxis, StartAxis::Horizontal, StartAxis::Vertical);
    v.Field("constraint", constraint, Constraint::Flexible, Constraint::FixedRowCount);
    v.Field("constraintCount", constraintCount, 1, 1000);
}

// Length of a run of cells with gaps only between them, padding excluded; no cells take no space.
float GridLayoutGroup::Span(int axis, int cells) const {
    return cells > 0 ? cells * cellSize[axis] + (cells - 1) * spacing[axis] : 0.0f;
}

glm::ivec2 GridLayoutGroup::CellCounts(int count, glm::vec2 size) const {
    const int fixed = std::max(1, constraintCount);
    auto fitting = [&](int axis) {
        // n cells have only n - 1 gaps, so one spacing is added before dividing by the step. Width
        // 320 without padding, cells of 100 and spacing 10 give 330.001 / 110, so 3 columns. The
        // 0.001 keeps rounding error from losing a cell that fits exactly.
        const float inner = size[axis] - PaddingOnAxis(axis) + spacing[axis] + 0.001f;
        const float step = cellSize[axis] + spacing[axis];
        return step > 0.0f ? std::max(1, static_cast<int>(std::floor(inner / step))) : 1;
    };
    switch (constraint) {
    case Constraint::FixedColumnCount: return {fixed, CeilDiv(count, fixed)};
    case Constraint::FixedRowCount: return {CeilDiv(count, fixed), fixed};
    case Constraint::Flexible: break;
    }
    // Filling along the start axis first, the other axis takes what the children need.
    if (startAxis == StartAxis::Horizontal) {
        // Never more columns than children, and at least one even when the rectangle is too
        // narrow.
        const int columns = std::clamp(fitting(0), 1, std::max(1, count));
        return {columns, CeilDiv(count, columns)};
    }
    const int rows = std::clamp(fitting(1), 1, std::max(1, count));
    return {CeilDiv(count, rows), rows};
}

void GridLayoutGroup::Arrange(const Rect& rect) {
    const auto children = LayoutChildren();
    const int count = static_cast<int>(children.size());
    if (count == 0) return;
    const glm::ivec2 cells = CellCounts(count, rect.size());
    // The part of the grid that children really occupy, so alignment ignores empty columns and
    // rows. With 4 fixed columns, 5 children and a vertical start axis, cells is 4 × 2 but used is
    // 3 × 2.
    const glm::ivec2 used{std::min(cells.x, startAxis == StartAxis::Horizontal ? count : CeilDiv(count, cells.y)),
                          std::min(cells.y, startAxis == StartAxis::Vertical ? count : CeilDiv(count, cells.x))};
    const glm::vec2 start{StartOffset(0, Span(0, used.x), rect.width), StartOffset(1, Span(1, used.y), rect.height)};
    const bool fromRight = startCorner == Corner::UpperRight || startCorner == Corner::LowerRight;
    const bool fromBottom = startCorner == Corner::LowerLeft || startCorner == Corner::LowerRight;
    for (int i = 0; i < count; ++i) {
        // The remainder steps along the start axis and the quotient moves to the next line. With 3
        // columns filled horizontally, child 4 lands in column 1, row 1.
        int column = startAxis == StartAxis::Horizontal ? i % cells.x : i / cells.y;
        int row = startAxis == StartAxis::Horizontal ? i / cells.x : i % cells.y;
        // Mirrored within the used cells rather than all cells, so that the block stays where
        // start put it.
        if (fromRight) column = used.x - 1 - column;
        if (fromBottom) row = used.y - 1 - row;
        SetChildAlongAxis(*children[i], 0, start.x + column * (cellSize.x + spacing.x), cellSize.x);
        SetChildAlongAxis(*children[i], 1, start.y + row * (cellSize.y + spacing.y), cellSize.y);
    }
}

float GridLayoutGroup::MinSize(int axis) const {
    const int count = static_cast<int>(LayoutChildren().size());
    // A flexible grid can shrink to one column. The minimum height is the preferred one, since the
    // rows cannot be squeezed.
    if (axis == 0) {
        const int columns = constraint == Constraint::FixedColumnCount ? std::max(1, constraintCount)
                            : constraint == Constraint::FixedRowCount  ? CeilDiv(count, std::max(1, constraintCount))
                                                                       : 1;
        return PaddingOnAxis(0) + Span(0, std::min(columns, std::max(count, 1)));
    }
    return PreferredSize(1);
}

// Width for a square-ish grid (or the fixed columns); height for the rows the current width holds.
float GridLayoutGroup::PreferredSize(int axis) const {
    const int count = static_cast<int>(LayoutChildren().size());
    if (count == 0) return PaddingOnAxis(axis);
    if (axis == 0) {
        // A flexible grid takes the rounded-up square root: 7 children ask for 3 columns.
        const int columns = constraint == Constraint::FixedColumnCount ? std::max(1, constraintCount)
                            : constraint == Constraint::FixedRowCount  ? CeilDiv(count, std::max(1, constraintCount))
                                                                       : static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
        return PaddingOnAxis(0) + Span(0, columns);
    }
    // Height follows from the rectangle's present width, so the width must be settled before this
    // is asked.
    const glm::ivec2 cells = CellCounts(count, GetComponent<RectTransform>()->rect().size());
    return PaddingOnAxis(1) + Span(1, cells.y);
}

} // namespace engine
