#pragma once
#include <vector>
#include <glm/vec2.hpp>
#include "engine/ui/UIServer.h"

namespace engine {

class GameObject;

// Turns the pointer into UI events, once a frame in the input phase (right after Input::Update, so
// that buttons see this frame's press before any Update runs). A press goes to the nearest
// pointer-down or click handler above the topmost element hit; a release over the same click
// handler is a click; a press that moves dragThreshold pixels goes to the nearest drag handler,
// and when that is another component the press is cancelled (no click). Touches over the UI are
// for the UI: game code asks IsPointerOverGameObject before treating a tap as a world tap.
class EventSystem {
public:
    static inline float dragThreshold = 10.0f; // px the pointer moves before a press becomes a drag

    // The pointer (Input::mousePosition) is over a raycast-target graphic of an active canvas,
    // in canvas groups that block raycasts.
    static bool IsPointerOverGameObject();
    // The raycast targets under a screen point, topmost first.
    static void RaycastAll(glm::vec2 screenPoint, std::vector<RaycastResult>& results);
    // The object of the handler holding the current press; null when nothing is pressed.
    static GameObject* pressedObject();
    // The current press is being dragged.
    static bool dragging();

    // The input-phase step: reads Input and sends the events.
    static void Process();
    // Forgets the current press and drag (tests, scene loads).
    static void Reset();
};

} // namespace engine
