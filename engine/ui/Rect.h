#pragma once
#include <glm/vec2.hpp>

namespace engine {

// An axis-aligned rectangle, y up: (x, y) is its bottom-left corner.
struct Rect {
    float x = 0.0f;      // left
    float y = 0.0f;      // bottom
    float width = 0.0f;
    float height = 0.0f;

    static Rect MinMax(glm::vec2 min, glm::vec2 max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }

    glm::vec2 min() const { return {x, y}; }
    glm::vec2 max() const { return {x + width, y + height}; }
    glm::vec2 size() const { return {width, height}; }
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // The point at fractions (0..1 each) of the rectangle from its bottom-left corner.
    glm::vec2 PointAt(glm::vec2 fraction) const { return {x + width * fraction.x, y + height * fraction.y}; }
    // Edges included.
    bool Contains(glm::vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
    bool operator==(const Rect&) const = default;
};

} // namespace engine
