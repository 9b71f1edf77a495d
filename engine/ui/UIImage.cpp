/*
 * Turns an image's settings into quads or a triangle fan for its rectangle, textured from the
 * sprite if there is one. PopulateMesh picks the path: Sliced goes straight to the nine-cell grid,
 * the others are first fitted to the sprite's proportions and then drawn whole, as a strip or as a
 * sector. The fill helpers work in fractions of the rectangle and use the same fractions for
 * positions and texture, so a partial fill reveals the sprite without squeezing it.
 */
#include "engine/ui/UIImage.h"

#include <algorithm>
#include <cmath>
#include <vector>
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIMesh.h"

namespace engine {

// Content calls it "Image", as the common engines do; the C++ name stays clear of the pixel Image.
static const detail::ComponentRegistrar<UIImage> steelwindRegistrar_UIImage("Image");

namespace {

// A point of the square [-1, 1]² on its boundary, in the direction `degrees` clockwise from up.
glm::vec2 SquareBoundary(float degrees) {
    const float a = degrees * Mathf::Deg2Rad;
    const glm::vec2 d{std::sin(a), std::cos(a)};
    // Dividing by the larger component puts the point on an edge: 45 degrees gives (1, 1), 90
    // gives (1, 0).
    return d / std::max(std::fabs(d.x), std::fabs(d.y));
}

// The direction of each radial origin, degrees clockwise from up: bottom, right, top, left.
float OriginDegrees(int origin) {
    constexpr float degrees[4] = {180.0f, 90.0f, 0.0f, 270.0f};
    return degrees[std::clamp(origin, 0, 3)];
}

} // namespace

void UIImage::Fields(FieldVisitor& v) {
    Graphic::Fields(v);
    v.Field("sprite", sprite);
    v.Field("imageType", imageType, ImageType::Simple, ImageType::Filled);
    v.Field("fillMethod", fillMethod, FillMethod::Horizontal, FillMethod::Radial360);
    v.Field("fillOrigin", fillOrigin, 0, 3);
    v.Field("fillAmount", fillAmount);
    v.Field("fillClockwise", fillClockwise);
    v.Field("preserveAspect", preserveAspect);
    v.Field("pixelsPerUnitMultiplier", pixelsPerUnitMultiplier);
}

void UIImage::SetNativeSize() {
    if (!sprite) return;
    RectTransform* rt = rectTransform();
    // With the anchors collapsed to a point, the parent's size no longer adds to sizeDelta.
    rt->anchorMax = rt->anchorMin;
    rt->sizeDelta = sprite->size();
}

const Texture* UIImage::mainTexture() const { return sprite ? sprite->texture() : nullptr; }

glm::vec2 UIImage::preferredSize() const { return sprite ? sprite->size() : glm::vec2(0.0f); }

glm::vec2 UIImage::UvAt(glm::vec2 fraction) const { return sprite ? sprite->UvAt(fraction) : fraction; }

Rect UIImage::AspectFitted(const Rect& rect) const {
    if (!preserveAspect || !sprite || sprite->size().x <= 0.0f || sprite->size().y <= 0.0f) return rect;
    const float aspect = sprite->size().x / sprite->size().y;
    glm::vec2 size = rect.size();
    // A 100 by 50 sprite has aspect 2, so a 100 by 100 rectangle keeps its width and gets height
    // 50, centred.
    if (size.x > size.y * aspect) size.x = size.y * aspect;
    else size.y = size.x / aspect;
    const glm::vec2 min = rect.center() - size * 0.5f;
    return {min.x, min.y, size.x, size.y};
}

void UIImage::PopulateMesh(UIMesh& mesh, const Rect& rect, uint32_t packedColor) const {
    if (imageType == ImageType::Sliced) return AddSliced(mesh, rect, packedColor);
    const Rect fitted = AspectFitted(rect);
    if (imageType != ImageType::Filled || fillAmount >= 1.0f)
        return mesh.AddQuad(fitted, UvAt({0.0f, 0.0f}), UvAt({1.0f, 1.0f}), packedColor);
    if (fillAmount <= 0.0f) return;
    if (fillMethod == FillMethod::Radial360) AddRadialFill(mesh, fitted, packedColor);
    else AddLinearFill(mesh, fitted, packedColor);
}

void UIImage::AddSliced(UIMesh& mesh, const Rect& rect, uint32_t color) const {
    const glm::vec4 border = sprite ? sprite->border() : glm::vec4(0.0f);
    // Without a border one quad is enough; past this point the sprite is known to be non-null.
    if (border == glm::vec4(0.0f)) return mesh.AddQuad(rect, UvAt({0.0f, 0.0f}), UvAt({1.0f, 1.0f}), color);
    const glm::vec2 spriteSize = glm::max(sprite->size(), glm::vec2(1.0f));
    // Borders in units, shrunk together when the rectangle is smaller than both of them.
    const float perUnit = pixelsPerUnitMultiplier > 0.0f ? pixelsPerUnitMultiplier : 1.0f;
    glm::vec2 lo{border.x / perUnit, border.y / perUnit};
    glm::vec2 hi{border.z / perUnit, border.w / perUnit};
    for (int axis = 0; axis < 2; ++axis) {
        const float total = lo[axis] + hi[axis];
        if (total > rect.size()[axis] && total > 0.0f) {
            // Borders of 20 and 20 in a width of 30 shrink by 0.75 to 15 each, leaving the middle
            // empty.
            const float shrink = rect.size()[axis] / total;
            lo[axis] *= shrink;
            hi[axis] *= shrink;
        }
    }
    const float xs[4] = {rect.x, rect.x + lo.x, rect.x + rect.width - hi.x, rect.x + rect.width};
    const float ys[4] = {rect.y, rect.y + lo.y, rect.y + rect.height - hi.y, rect.y + rect.height};
    // Uses the unshrunk border, so a squeezed corner still shows its whole part of the sprite: 16
    // px borders on a 64 px width give 0, 0.25, 0.75, 1.
    const float us[4] = {0.0f, border.x / spriteSize.x, 1.0f - border.z / spriteSize.x, 1.0f};
    const float vs[4] = {0.0f, border.y / spriteSize.y, 1.0f - border.w / spriteSize.y, 1.0f};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            const Rect cell = Rect::MinMax({xs[col], ys[row]}, {xs[col + 1], ys[row + 1]});
            // A missing border or a middle squeezed to nothing leaves an empty cell.
            if (cell.width <= 0.0f || cell.height <= 0.0f) continue;
            mesh.AddQuad(cell, UvAt({us[col], vs[row]}), UvAt({us[col + 1], vs[row + 1]}), color);
        }
}

void UIImage::AddLinearFill(UIMesh& mesh, const Rect& rect, uint32_t color) const {
    const int axis = fillMethod == FillMethod::Vertical ? 1 : 0;
    glm::vec2 lo{0.0f}, hi{1.0f};
    // From the right with fillAmount 0.25, lo.x is 0.75 and the quad covers the last quarter of
    // both rectangle and sprite. Origins other than 1 count as 0.
    if (fillOrigin == 1) lo[axis] = 1.0f - fillAmount;
    else hi[axis] = fillAmount;
    mesh.AddQuad(Rect::MinMax(rect.PointAt(lo), rect.PointAt(hi)), UvAt(lo), UvAt(hi), color);
}

// A fan from the centre through the rectangle's boundary, drawn in the unit square so that a
// quarter of the fill is a quarter of the rectangle whatever its proportions.
void UIImage::AddRadialFill(UIMesh& mesh, const Rect& rect, uint32_t color) const {
    const float origin = OriginDegrees(fillOrigin);
    const float sweep = 360.0f * fillAmount;
    const float turn = fillClockwise ? 1.0f : -1.0f;
    std::vector<float> steps{0.0f, sweep};   // degrees from the origin, along the fill
    // The corners lie at 45, 135, 225 and 315 degrees in the unit square. One inside the sweep
    // needs its own vertex, or a triangle would cut straight across it.
    for (float corner = 45.0f; corner < 360.0f; corner += 90.0f) {
        // With origin 180 clockwise, corner 45 gives -135, wrapped to 225 along the fill.
        const float along = Mathf::Repeat((corner - origin) * turn, 360.0f);
        if (along > 0.0f && along < sweep) steps.push_back(along);
    }
    // The corners were found in order from up, not from the origin, and sweep was added before
    // them.
    std::sort(steps.begin(), steps.end());
    auto vertexAt = [&](glm::vec2 square) {
        const glm::vec2 fraction = (square + glm::vec2(1.0f)) * 0.5f;
        return mesh.AddVertex(rect.PointAt(fraction), UvAt(fraction), color);
    };
    const uint32_t centre = vertexAt({0.0f, 0.0f});
    uint32_t previous = vertexAt(SquareBoundary(origin));
    for (size_t i = 1; i < steps.size(); ++i) {
        const uint32_t next = vertexAt(SquareBoundary(origin + steps[i] * turn));
        // Counter-clockwise on the screen, like every other overlay triangle.
        if (fillClockwise) mesh.AddTriangle(centre, next, previous);
        else mesh.AddTriangle(centre, previous, next);
        previous = next;
    }
}

} // namespace engine
