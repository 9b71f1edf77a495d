#pragma once
#include <glm/vec2.hpp>
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/Rect.h"

namespace engine {

class RectTransform;

// A scroll view: dragging moves `content` (through its anchoredPosition) inside `viewport` (by
// default the scroll view's own element; put a RectMask2D on it to clip). After a release the
// content glides on with its velocity, slowing by decelerationRate per second, and an Elastic view
// pulls content dragged past its edges back in `elasticity` seconds. Runs on unscaled time, so it
// works while the game is paused.
class ScrollRect : public Behaviour, public IDragHandler {
public:
    enum class MovementType : uint8_t {
        Unrestricted = 0, // the content goes anywhere
        Elastic = 1,      // past the edges it stretches and springs back
        Clamped = 2,      // it stops at the edges
    };

    Handle<RectTransform> content;
    Handle<RectTransform> viewport;       // none: this element
    bool horizontal = true;               // dragging moves the content sideways
    bool vertical = true;                 // dragging moves it up and down
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;              // s the spring back takes, about
    bool inertia = true;                  // the content glides on after a release
    float decelerationRate = 0.135f;      // fraction of the velocity left after one second of gliding

    glm::vec2 velocity{0.0f};             // of the content, units per second
    Event<glm::vec2> onValueChanged;      // the normalized position, when the content moved
    Event<const PointerEventData&> onBeginDrag;
    Event<const PointerEventData&> onDrag;
    Event<const PointerEventData&> onEndDrag;

    // Where the view is over the content on each axis: 0 at the left (bottom) end, 1 at the right
    // (top) end; 0 when the content fits the view.
    glm::vec2 normalizedPosition() const;
    void SetNormalizedPosition(glm::vec2 position);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float x);
    void SetVerticalNormalizedPosition(float y);
    // Stops gliding.
    void StopMovement() { velocity = {0.0f, 0.0f}; }
    bool isDragging() const { return dragging_; }

    void OnBeginDrag(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;
    void OnEndDrag(const PointerEventData& data) override;

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    struct Bounds {
        Rect view;    // the viewport's rectangle, viewport units
        Rect content; // the content's, in the same space, grown to the view where smaller
    };
    RectTransform* Viewport() const;
    Bounds CurrentBounds() const;
    // How far the content must move (by `delta` more) to meet the view's edges; 0 on an axis
    // where it covers the view.
    glm::vec2 Offset(const Bounds& bounds, glm::vec2 delta) const;
    bool PointerInContentParent(glm::vec2 screenPoint, glm::vec2& local) const;
    void SetContentPosition(glm::vec2 position);
    void SetNormalizedOnAxis(int axis, float value);

    bool dragging_ = false;
    glm::vec2 pointerStart_{0.0f};      // in the content's parent space
    glm::vec2 contentStart_{0.0f};      // content anchoredPosition at the drag start
    glm::vec2 previousPosition_{0.0f};  // content anchoredPosition at the last LateUpdate
};

} // namespace engine
