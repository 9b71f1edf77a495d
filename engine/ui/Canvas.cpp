/*
 * Maps the screen to canvas units. scaleFactor derives the pixels per unit from the scale mode and
 * frame size, and RootPlacement uses it to build the rectangle and matrix of a root canvas.
 * Enabling and disabling adds the canvas to UIServer and removes it.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/render/RenderServer.h"
#include "engine/ui/UIServer.h"

namespace engine {

STEELWIND_COMPONENT(Canvas);

void Canvas::Fields(FieldVisitor& v) {
    Component::Fields(v);
    v.Field("uiScaleMode", uiScaleMode, CanvasScaleMode::ConstantPixelSize, CanvasScaleMode::ScaleWithScreenSize);
    v.Field("referenceResolution", referenceResolution);
    v.Field("screenMatchMode", screenMatchMode, CanvasScreenMatchMode::MatchWidthOrHeight, CanvasScreenMatchMode::Expand);
    v.Field("matchWidthOrHeight", matchWidthOrHeight);
    v.Field("constantScaleFactor", constantScaleFactor);
    v.Field("sortingOrder", sortingOrder);
}

void Canvas::Awake() { RectTransform::Ensure(gameObject()); }

void Canvas::OnEnable() { UIServer::Add(this); }

void Canvas::OnDisable() { UIServer::Forget(this); }

float Canvas::scaleFactor() const {
    if (uiScaleMode == CanvasScaleMode::ConstantPixelSize) return constantScaleFactor > 0.0f ? constantScaleFactor : 1.0f;
    const glm::vec2 screen = screenSize();
    // The ratios need positive sizes, for the divisions here and the logarithms below; otherwise
    // the scale is 1.
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || screen.x <= 0.0f || screen.y <= 0.0f) return 1.0f;
    const float byWidth = screen.x / referenceResolution.x, byHeight = screen.y / referenceResolution.y;
    if (screenMatchMode == CanvasScreenMatchMode::Expand) return std::min(byWidth, byHeight);
    const float logWidth = std::log2(byWidth);
    const float logHeight = std::log2(byHeight);
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // Blending logarithms treats doubling and halving as equal: ratios 2 and 0.5 at match 0.5 give
    // 1, where a plain average gives 1.25.
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

bool Canvas::isRootCanvas() const {
    // Starts at the parent so the canvas does not find itself.
    const Transform* parent = transform()->parent();
    return !parent || !parent->gameObject()->GetComponentInParent<Canvas>(true);
}

RectTransform::Placement Canvas::RootPlacement() const {
    const glm::vec2 screen = screenSize();
    const float scale = scaleFactor();
    const RectTransform* rt = GetComponent<RectTransform>();
    const glm::vec2 pivot = rt ? rt->pivot : glm::vec2(0.5f);
    const glm::vec2 size = screen / scale;
    RectTransform::Placement p;
    p.rect = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    // The third column moves the pivot to its screen position. For a 1080 px width, scale 2 and
    // pivot 0.5, the left edge is -270 units and lands on -270 * 2 + 540 = 0.
    p.localToScreen = glm::mat3(scale, 0.0f, 0.0f, 0.0f, scale, 0.0f, screen.x * pivot.x, screen.y * pivot.y, 1.0f);
    return p;
}

glm::vec2 Canvas::screenSize() { return glm::vec2(RenderServer::frameSize()); }

void Canvas::ForceUpdateCanvases() { UIServer::UpdateLayout(); }

} // namespace engine
