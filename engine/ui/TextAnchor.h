#pragma once
#include <cstdint>
#include <glm/vec2.hpp>

namespace engine {

// Where text sits in its rectangle, or a layout group's children in theirs: rows from the top.
enum class TextAnchor : uint8_t {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};

// The anchor as fractions of the rectangle from its bottom-left corner: (0, 1) upper left,
// (0.5, 0.5) the middle, (1, 0) lower right.
inline glm::vec2 AnchorFraction(TextAnchor anchor) {
    const int index = static_cast<int>(anchor) <= 8 ? static_cast<int>(anchor) : 4;
    return {static_cast<float>(index % 3) * 0.5f, 1.0f - static_cast<float>(index / 3) * 0.5f};
}

} // namespace engine
