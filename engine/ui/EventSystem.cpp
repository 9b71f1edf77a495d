/*
 * Turns mouse state into handler calls, keeping one press at a time in the file-wide state.
 * Process updates the position, then runs Press or Move, then Release. Press resolves the handlers
 * and stores them as handles; the later steps go through As, so a handler that has gone or been
 * disabled since the press gets no call.
 */
#include "engine/ui/EventSystem.h"

#include <glm/geometric.hpp>
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/input/Input.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PointerEventData.h"

namespace engine {
namespace {

struct PointerState {
    Handle<Component> press;  // got the pointer-down (or is the click handler when none did)
    Handle<Component> click;  // the click handler found at the press
    Handle<Component> drag;   // the drag handler found at the press
    PointerEventData data;
    bool eligibleForClick = false;
};

PointerState state;

// The nearest active, enabled component implementing I on the object or above it.
template <class I> Component* FindHandler(GameObject* go) {
    for (const Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
        for (const auto& c : t->gameObject()->components())
            if (c->isActiveAndEnabled() && dynamic_cast<I*>(c.get())) return c.get();
    return nullptr;
}

template <class I> I* As(const Handle<Component>& handle) {
    Component* c = handle.get();
    return c && c->isActiveAndEnabled() ? dynamic_cast<I*>(c) : nullptr;
}

GameObject* TopmostHit(glm::vec2 position) {
    static std::vector<RaycastResult> hits;
    UIServer::Raycast(position, hits);
    return hits.empty() ? nullptr : hits.front().gameObject;
}

void Press() {
    GameObject* hit = TopmostHit(state.data.position);
    // Comes before the new handlers are called, so a focused field that loses the press ends its
    // edit first.
    InputField::PointerPressedOn(hit);
    state.data.pressPosition = state.data.position;
    state.data.dragging = false;
    Component* down = FindHandler<IPointerDownHandler>(hit);
    state.click = FindHandler<IPointerClickHandler>(hit);
    // With no pointer-down handler the click handler stands in, so pressedObject still reports it;
    // it gets no OnPointerDown.
    state.press = down ? down : state.click.get();
    state.drag = FindHandler<IDragHandler>(hit);
    state.eligibleForClick = true;
    if (auto* handler = As<IPointerDownHandler>(state.press)) handler->OnPointerDown(state.data);
}

// Ends the press for its handler: released, or taken over by a drag.
void Lift() {
    if (auto* handler = As<IPointerUpHandler>(state.press)) handler->OnPointerUp(state.data);
    // Cleared so that the Lift in Release sends no second OnPointerUp after a drag took over.
    state.press = nullptr;
}

void Move() {
    IDragHandler* drag = As<IDragHandler>(state.drag);
    if (!drag) return;
    if (!state.data.dragging) {
        // Measured from the press position, so slow movement adds up. A press at (100, 100) moved
        // to (106, 108) is 10 px away and starts a drag at a threshold of 10.
        if (glm::distance(state.data.position, state.data.pressPosition) < EventSystem::dragThreshold) return;
        state.data.dragging = true;
        drag->OnBeginDrag(state.data);
        // When one component handles both press and drag, it keeps the press and may still get a
        // click on release.
        if (state.press.get() != state.drag.get()) {
            state.eligibleForClick = false;
            Lift();
        }
    }
    if (state.data.delta != glm::vec2(0.0f)) drag->OnDrag(state.data);
}

void Release() {
    Lift();
    Component* clickHere = FindHandler<IPointerClickHandler>(TopmostHit(state.data.position));
    if (state.eligibleForClick && clickHere && clickHere == state.click.get())
        if (auto* handler = As<IPointerClickHandler>(state.click)) handler->OnPointerClick(state.data);
    if (state.data.dragging)
        if (auto* drag = As<IDragHandler>(state.drag)) drag->OnEndDrag(state.data);
    state.click = nullptr;
    state.drag = nullptr;
    state.data.dragging = false;
    state.eligibleForClick = false;
}

} // namespace

bool EventSystem::IsPointerOverGameObject() { return TopmostHit(glm::vec2(Input::mousePosition())) != nullptr; }

void EventSystem::RaycastAll(glm::vec2 screenPoint, std::vector<RaycastResult>& results) {
    UIServer::Raycast(screenPoint, results);
}

GameObject* EventSystem::pressedObject() {
    Component* c = state.press.get();
    return c ? c->gameObject() : nullptr;
}

bool EventSystem::dragging() { return state.data.dragging; }

void EventSystem::Process() {
    const glm::vec2 position(Input::mousePosition());
    // Must be computed before the stored position is overwritten.
    state.data.delta = position - state.data.position;
    state.data.position = position;
    // Release is tested separately, so a press and release in one frame are both delivered. Move
    // also runs on the release frame, so the last movement arrives before the pointer-up.
    if (Input::GetMouseButtonDown(0)) Press();
    else if (Input::GetMouseButton(0) || Input::GetMouseButtonUp(0)) Move();
    if (Input::GetMouseButtonUp(0)) Release();
}

// Sends no OnPointerUp or OnEndDrag to the handlers it forgets.
void EventSystem::Reset() { state = PointerState{}; }

} // namespace engine
