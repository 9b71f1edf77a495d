#pragma once
#include <glm/vec2.hpp>
#include "engine/core/Component.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// How a canvas turns its units into screen pixels.
enum class CanvasScaleMode : uint8_t {
    ConstantPixelSize = 0,  // constantScaleFactor pixels a unit, whatever the screen
    ScaleWithScreenSize = 1, // the reference resolution fills the screen, by screenMatchMode
};

// How ScaleWithScreenSize picks its scale when the screen's shape is not the reference's.
enum class CanvasScreenMatchMode : uint8_t {
    MatchWidthOrHeight = 0, // a logarithmic blend of the width's and the height's ratios
    Expand = 1,             // the smaller ratio: the whole reference fits, the extra room is at two edges
};

// The root of a screen-space UI drawn over the 3D view. Its rectangle is the whole screen in its
// own units: with ScaleWithScreenSize the units are those of a 1080 × 1920 layout, so the same
// screen fits phones of other sizes through anchors. Root canvases draw by ascending sortingOrder;
// a canvas inside another canvas is an ordinary element of it.
class Canvas final : public Component {
public:
    CanvasScaleMode uiScaleMode = CanvasScaleMode::ScaleWithScreenSize;
    glm::vec2 referenceResolution{1080.0f, 1920.0f}; // units of the layout as authored
    CanvasScreenMatchMode screenMatchMode = CanvasScreenMatchMode::MatchWidthOrHeight;
    // With MatchWidthOrHeight: 0 scales by the width's ratio, 1 by the height's; between, a blend.
    float matchWidthOrHeight = 0.0f;
    float constantScaleFactor = 1.0f; // px a unit with ConstantPixelSize
    int sortingOrder = 0;             // root canvases draw from low to high; the highest is on top

    // Pixels per canvas unit on the current screen.
    float scaleFactor() const;
    // True when no canvas lies above this one.
    bool isRootCanvas() const;
    // The canvas's own rectangle: the screen in canvas units, placed by the pivot.
    RectTransform::Placement RootPlacement() const;

    // The size of the frame the UI draws on, px (the render server's frame).
    static glm::vec2 screenSize();
    // Runs the layout of every canvas now (layout groups, size fitters) instead of at the next
    // input or render phase, for code that reads rectangles right after changing a layout.
    static void ForceUpdateCanvases();

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace engine
