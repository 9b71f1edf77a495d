#pragma once
#include "engine/core/Color.h"
#include "engine/render/ViewPass.h"

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <span>
#include <vector>

namespace engine {

class Texture;

// A rectangle in screen pixels, origin at the bottom-left corner of the frame, y up.
struct PixelRect {
    float x = 0.0f;      // left, px
    float y = 0.0f;      // bottom, px
    float width = 0.0f;  // px
    float height = 0.0f; // px
};

// 2D drawing over the 3D world, in screen pixels (origin bottom-left, y up), drawn after every
// camera in the order of submission with alpha blending. The UI builds one each frame; a camera
// command draws a 3D view (for UI previews) at that point of the order.
class DrawList2D {
public:
    struct Command {
        enum class Kind : uint8_t { Triangles, View };
        Kind kind = Kind::Triangles;
        const Texture* texture = nullptr; // none: white
        glm::ivec4 clip{0, 0, -1, -1};    // x, y, width, height in px; a negative width means no clip
        uint32_t firstIndex = 0;          // into indices()
        uint32_t indexCount = 0;
        uint32_t view = 0;                // Kind::View: the number given to AddView
    };

    // A textured, tinted rectangle; uv (0, 0) is the texture's bottom-left corner.
    void AddQuad(const PixelRect& rect, const Color& color, const Texture* texture = nullptr,
                 glm::vec2 uvMin = {0.0f, 0.0f}, glm::vec2 uvMax = {1.0f, 1.0f});
    // Any triangles (fills, rounded shapes); vertex positions in px, indices into `vertices`.
    void AddTriangles(std::span<const DynamicVertex> vertices, std::span<const uint32_t> indices,
                      const Texture* texture = nullptr);
    // Marks where a 3D view is drawn; `view` is the caller's number for it (the render server's
    // camera slot).
    void AddView(uint32_t view);
    // Later commands draw only inside the rectangle (intersected with the current clip).
    void PushClipRect(const PixelRect& rect);
    void PopClipRect();
    void Clear();

    const std::vector<DynamicVertex>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    const std::vector<Command>& commands() const { return commands_; }

private:
    // Continues the last command when it draws with the same texture and clip.
    Command& TrianglesCommand(const Texture* texture);

    std::vector<DynamicVertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<Command> commands_;
    std::vector<glm::ivec4> clipStack_;
};

} // namespace engine
