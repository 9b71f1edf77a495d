#pragma once
#include <glm/vec2.hpp>

namespace engine {

// The pointer as a UI handler sees it. Positions are screen pixels from the bottom-left corner.
struct PointerEventData {
    glm::vec2 position{0.0f};      // now
    glm::vec2 delta{0.0f};         // since the previous frame
    glm::vec2 pressPosition{0.0f}; // where the current press began
    bool dragging = false;         // the press has turned into a drag
};

// Receivers of pointer events: components of an element (or of one of its parents) implement
// these. The event system finds, from the topmost element hit, the nearest active and enabled
// component that implements each one.
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& data) = 0;
};

// The press that went down on this handler ended (released, or taken over by a drag elsewhere).
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& data) = 0;
};

// A press and a release over the same handler, with no drag taking the press over in between.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& data) = 0;
};

// A press that moved more than EventSystem::dragThreshold: begin, a call per frame of movement, end
// at the release.
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData& data) = 0;
    virtual void OnEndDrag(const PointerEventData&) {}
};

} // namespace engine
