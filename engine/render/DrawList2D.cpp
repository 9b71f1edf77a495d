/*
 * Collects 2D triangles into one shared vertex and index array, with a list of commands that cut
 * the indices into runs of one texture and clip. AddQuad goes through AddTriangles, which lets
 * TrianglesCommand continue the last run or open a new one. A view command ends a run, so the
 * order of submission survives. Clip rectangles are stored already intersected, which makes the
 * top of the stack the whole current clip.
 */
#include "engine/render/DrawList2D.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr glm::ivec4 kNoClip{0, 0, -1, -1};

// For {0, 0, 100, 100} and {80, 50, 50, 100} the result is {80, 50, 20, 50}. Rectangles that do
// not meet give a width or height of 0, which draws nothing, whereas a negative width would mean
// no clip.
glm::ivec4 Intersect(const glm::ivec4& a, const glm::ivec4& b) {
    if (a.z < 0) return b;
    if (b.z < 0) return a;
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.z, b.x + b.z), y1 = std::min(a.y + a.w, b.y + b.w);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

} // namespace

// Growing the last run works because its indices end where indices_ ends. The reference holds only
// until commands_ next changes.
DrawList2D::Command& DrawList2D::TrianglesCommand(const Texture* texture) {
    const glm::ivec4 clip = clipStack_.empty() ? kNoClip : clipStack_.back();
    if (!commands_.empty()) {
        Command& last = commands_.back();
        if (last.kind == Command::Kind::Triangles && last.texture == texture && last.clip == clip) return last;
    }
    Command c;
    c.texture = texture;
    c.clip = clip;
    c.firstIndex = static_cast<uint32_t>(indices_.size());
    return commands_.emplace_back(c);
}

void DrawList2D::AddQuad(const PixelRect& r, const Color& color, const Texture* texture, glm::vec2 uvMin, glm::vec2 uvMax) {
    const uint32_t packed = DynamicVertex::Pack(color);
    const DynamicVertex corners[4] = {
        {{r.x, r.y, 0.0f}, {uvMin.x, uvMin.y}, packed},
        {{r.x + r.width, r.y, 0.0f}, {uvMax.x, uvMin.y}, packed},
        {{r.x + r.width, r.y + r.height, 0.0f}, {uvMax.x, uvMax.y}, packed},
        {{r.x, r.y + r.height, 0.0f}, {uvMin.x, uvMax.y}, packed},
    };
    const uint32_t quad[6] = {0, 1, 2, 0, 2, 3};
    AddTriangles(corners, quad, texture);
}

void DrawList2D::AddTriangles(std::span<const DynamicVertex> vertices, std::span<const uint32_t> indices,
                              const Texture* texture) {
    const uint32_t base = static_cast<uint32_t>(vertices_.size());
    const size_t whole = indices.size() - indices.size() % 3;
    if (whole == 0) return;
    for (size_t i = 0; i < whole; ++i)
        if (indices[i] >= vertices.size()) return; // a bad index drops the whole call
    // Asked for only after the checks, so a rejected call leaves no empty command behind.
    Command& c = TrianglesCommand(texture);
    vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
    for (size_t i = 0; i < whole; ++i) indices_.push_back(base + indices[i]);
    c.indexCount += static_cast<uint32_t>(whole);
}

void DrawList2D::AddView(uint32_t view) {
    Command c;
    c.kind = Command::Kind::View;
    c.view = view;
    c.firstIndex = static_cast<uint32_t>(indices_.size());
    commands_.push_back(c);
}

void DrawList2D::PushClipRect(const PixelRect& rect) {
    const glm::ivec4 r{static_cast<int>(std::floor(rect.x)), static_cast<int>(std::floor(rect.y)),
                       std::max(0, static_cast<int>(std::ceil(rect.width))), std::max(0, static_cast<int>(std::ceil(rect.height)))};
    clipStack_.push_back(Intersect(clipStack_.empty() ? kNoClip : clipStack_.back(), r));
}

void DrawList2D::PopClipRect() {
    if (!clipStack_.empty()) clipStack_.pop_back();
}

void DrawList2D::Clear() {
    vertices_.clear();
    indices_.clear();
    commands_.clear();
    clipStack_.clear();
}

} // namespace engine
