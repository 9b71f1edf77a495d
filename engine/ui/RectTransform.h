#pragma once
#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>
#include "engine/core/Component.h"
#include "engine/ui/Rect.h"

namespace engine {

class Canvas;
class CanvasGroup;
class ContentSizeFitter;
class Graphic;
class LayoutElement;
class LayoutGroup;
class RectMask2D;

// The 2D layout of a UI element, a component beside its object's Transform (which stays the
// hierarchy and adds scale and rotation about the pivot). The element's rectangle is placed in its
// parent's rectangle by anchors, a pivot, an anchored position and a size delta, as in the common
// engines. Lengths are canvas units (the 1080 × 1920 reference of a scaled canvas); screen points
// are pixels from the bottom-left corner, y up, as Input reports them. An element whose parent has
// no RectTransform lays out against the whole screen, one unit a pixel.
//
// The object's Transform position is not used by the UI: move an element with anchoredPosition.
class RectTransform final : public Component {
public:
    // Where a rectangle is: its own rectangle (relative to its pivot) and the map from that space
    // to screen pixels.
    struct Placement {
        Rect rect;                      // canvas units, relative to the pivot
        glm::mat3 localToScreen{1.0f};  // 2D affine map, local units to screen px
    };
    enum class Axis : uint8_t { Horizontal = 0, Vertical = 1 };
    // The UI components beside this one, which the UI reads every frame without searching.
    struct Parts {
        Graphic* graphic = nullptr; // the first graphic
        CanvasGroup* canvasGroup = nullptr;
        RectMask2D* mask = nullptr;
        LayoutGroup* layoutGroup = nullptr;
        LayoutElement* layoutElement = nullptr;
        ContentSizeFitter* fitter = nullptr;
    };

    glm::vec2 anchorMin{0.5f, 0.5f};      // lower-left anchor, fractions of the parent's rectangle
    glm::vec2 anchorMax{0.5f, 0.5f};      // upper-right anchor
    glm::vec2 pivot{0.5f, 0.5f};          // fractions of the own rectangle: the point placed, scaled and turned about
    glm::vec2 anchoredPosition{0.0f};     // pivot relative to its anchor point, units
    glm::vec2 sizeDelta{100.0f, 100.0f};  // size minus the span of the anchors, units
    // Press feedback of a selectable, multiplying the Transform's scale (not authored).
    float feedbackScale = 1.0f;

    // The corners relative to their anchors, units; setting one keeps the other.
    glm::vec2 offsetMin() const { return anchoredPosition - sizeDelta * pivot; }
    glm::vec2 offsetMax() const { return anchoredPosition + sizeDelta * (glm::vec2(1.0f) - pivot); }
    void SetOffsetMin(glm::vec2 offset);
    void SetOffsetMax(glm::vec2 offset);
    // Fills the parent's rectangle: anchors at its corners, no offsets.
    void StretchToParent();
    // Makes the rectangle `size` units long on the axis, keeping anchors and pivot.
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // The own rectangle relative to the pivot, units.
    Rect rect() const { return placement().rect; }
    glm::vec2 size() const { return rect().size(); }
    // The pivot relative to the parent's pivot, units (before this element's scale and rotation).
    glm::vec2 localPosition() const;
    void SetLocalPosition(glm::vec2 position);

    Placement placement() const;
    // The pivot on the screen, px; setting it moves anchoredPosition.
    glm::vec2 position() const;
    void SetPosition(glm::vec2 screenPoint);
    // Corners on the screen, px: bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(glm::vec2 corners[4]) const;
    // The screen area covered (bounds of the corners), px.
    Rect screenRect() const;
    bool ContainsScreenPoint(glm::vec2 screenPoint) const;
    // A screen point in the space of the own rectangle (relative to the pivot); false when the
    // element is scaled to nothing.
    bool ScreenPointToLocalPoint(glm::vec2 screenPoint, glm::vec2& local) const;
    glm::vec2 LocalPointToScreenPoint(glm::vec2 local) const;

    // The RectTransform of the parent object; null when it has none.
    RectTransform* parentRectTransform() const;
    // The root canvas this element is drawn in; null outside any canvas.
    Canvas* canvas() const;

    const Parts& parts() const { return parts_; }
    // The object's RectTransform, found without searching its components; null when it has none
    // or the object has never been active.
    static RectTransform* Of(const GameObject* gameObject);
    // UI components join their object's parts when they wake and leave them when destroyed.
    static void AttachPart(Component* part);
    static void DetachPart(Component* part);

    // Places a child's rectangle inside its parent's placement.
    static Placement ChildPlacement(const Placement& parent, const RectTransform& child);
    // The element's RectTransform, added when missing (UI components call it from Awake).
    static RectTransform* Ensure(GameObject* gameObject);

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void OnDestroy() override;

private:
    void Classify(Component* part, bool attach);

    // The parent rectangle's lower-left and upper-right anchor points, units in the parent's space.
    Rect AnchorArea(const Rect& parentRect) const;
    Placement ParentPlacement() const;

    Parts parts_;
};

} // namespace engine
