#pragma once
#include <glm/vec2.hpp>
#include "engine/ui/LayoutGroup.h"

namespace engine {

// Children in cells of one size, filled row by row (or column by column) from a corner; the grid as
// a whole sits in the padded rectangle by childAlignment.
class GridLayoutGroup final : public LayoutGroup {
public:
    enum class Corner : uint8_t { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
    enum class StartAxis : uint8_t { Horizontal = 0, Vertical = 1 };
    enum class Constraint : uint8_t {
        Flexible = 0,         // as many columns (and rows) as fit the rectangle
        FixedColumnCount = 1, // constraintCount columns
        FixedRowCount = 2,    // constraintCount rows
    };

    glm::vec2 cellSize{100.0f, 100.0f}; // units
    glm::vec2 spacing{0.0f, 0.0f};      // units between cells
    Corner startCorner = Corner::UpperLeft;
    StartAxis startAxis = StartAxis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    void Arrange(const Rect& rect) override;
    float MinSize(int axis) const override;
    float PreferredSize(int axis) const override;
    float FlexibleSize(int) const override { return 0.0f; }

    void Fields(FieldVisitor& v) override;

private:
    // Columns and rows for `count` children in a rectangle of `size` units.
    glm::ivec2 CellCounts(int count, glm::vec2 size) const;
    float Span(int axis, int cells) const;
};

} // namespace engine
