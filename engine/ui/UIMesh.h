#pragma once
#include <cstdint>
#include <vector>
#include <glm/vec2.hpp>
#include "engine/render/ViewPass.h"
#include "engine/ui/Rect.h"

namespace engine {

// The triangles of one graphic in its own rectangle's units (relative to the pivot), before they
// are placed on the screen. Reused from graphic to graphic while a frame is drawn.
struct UIMesh {
    std::vector<DynamicVertex> vertices; // positions in local units; z unused
    std::vector<uint32_t> indices;

    void Clear() {
        vertices.clear();
        indices.clear();
    }
    // Returns the new vertex's index.
    uint32_t AddVertex(glm::vec2 position, glm::vec2 uv, uint32_t color) {
        vertices.push_back({{position, 0.0f}, uv, color});
        return static_cast<uint32_t>(vertices.size() - 1);
    }
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c) { indices.insert(indices.end(), {a, b, c}); }
    // uv (0, 0) at the rectangle's bottom-left corner.
    void AddQuad(const Rect& rect, glm::vec2 uvMin, glm::vec2 uvMax, uint32_t color) {
        const uint32_t a = AddVertex(rect.min(), uvMin, color);
        const uint32_t b = AddVertex({rect.x + rect.width, rect.y}, {uvMax.x, uvMin.y}, color);
        const uint32_t c = AddVertex(rect.max(), uvMax, color);
        const uint32_t d = AddVertex({rect.x, rect.y + rect.height}, {uvMin.x, uvMax.y}, color);
        AddTriangle(a, b, c);
        AddTriangle(a, c, d);
    }
};

} // namespace engine
