/*
 * Polls the pointer each frame and passes it through one handler per gesture, each of which runs
 * only while its event has listeners. World taps are handled first, even outside a run; the rest
 * need a running session and, if so configured, a first release that arms them. The joystick and
 * the drag share one stored pointer position, which the drag moves on every frame.
 */
#include "game/character/UserInput.h"

#include <glm/geometric.hpp>
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "game/session/User.h"
#include "game/ui/UIManager.h"
#include "game/ui/UITutorial.h"

using namespace engine;

STEELWIND_COMPONENT(UserInput);

void UserInput::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("doubleFirstActivate", doubleFirstActivate);
    v.Field("HideTutorialOnClick", HideTutorialOnClick);
    v.Field("inputLayerMask", inputLayerMask);
}

void UserInput::ProcessInput() {
    // World taps come even before the run: the weapon handler decides whether they throw.
    if (!onTapPosition.empty()) TapAtPosition();
    if (!User::instance || !User::instance->gameIsRunning) return;
    if (doubleFirstActivate && !activateInput) {
        if (Input::GetMouseButtonUp(0)) activateInput = true;
        // The arming release is used up here: it hides no tutorial and reaches no gesture, which
        // start with the next frame.
        return;
    }
    if (HideTutorialOnClick && Input::GetMouseButtonUp(0)) HideTutorial();
    if (!onTap.empty()) Tap();
    if (!onSwipe.empty()) Swipe();
    if (!onJoystick.empty()) Joystick();
    if (!onHoverTouch.empty()) HoverTouch();
}

void UserInput::HideTutorial() {
    if (UIManager::instance && UIManager::instance->tutorial) UIManager::instance->tutorial->HideAll();
}

void UserInput::ClearAllEvents() {
    onSwipe.RemoveAllListeners();
    onTap.RemoveAllListeners();
    onJoystick.RemoveAllListeners();
}

bool UserInput::isTouchHoverUI() { return EventSystem::IsPointerOverGameObject(); }

void UserInput::TapAtPosition() {
    // Counting stops once a second is reached, which is all the long-press test below needs.
    if (Input::GetMouseButton(0) && timer < 1.0f) timer += Time::deltaTime;
    if (!Input::GetMouseButtonUp(0) || isTouchHoverUI()) return;
    const Camera* camera = Camera::main();
    if (!camera) {
        // Without a camera the tap is dropped, and the next press counts from zero.
        timer = 0.0f;
        return;
    }
    const Ray ray = camera->ScreenPointToRay(Input::mousePosition());
    RaycastHit hit;
    // A sphere instead of a thin ray lets a tap that misses a target narrowly still hit it.
    if (Physics::SphereCast(ray.origin, tapRadius, ray.direction, hit, Physics::Infinity, inputLayerMask))
        onTapPosition(hit.point, timer >= 1.0f, hit.collider);
    else
        onTapPosition(ray.GetPoint(skyDistance), true, nullptr);
    timer = 0.0f;
}

void UserInput::Tap() {
    if (Input::GetMouseButton(0)) onTap();
}

void UserInput::Swipe() {
    const glm::vec3 position = Input::mousePosition();
    if (Input::GetMouseButtonDown(0)) {
        swipeLastInputPosition = position;
        touchTime = static_cast<float>(Time::timeSinceLevelLoad);
    }
    // A press at 3.0 s released at 3.4 s and 250 px to the right is a right swipe; released at 3.5
    // s it is too late.
    if (!Input::GetMouseButtonUp(0) || static_cast<float>(Time::timeSinceLevelLoad) - touchTime >= swipeTime) return;
    const float dx = position.x - swipeLastInputPosition.x;
    if (dx > swipeDistance) onSwipe(true);
    else if (dx < -swipeDistance) onSwipe(false);
}

void UserInput::Joystick() {
    const glm::vec2 position(Input::mousePosition());
    if (Input::GetMouseButtonDown(0)) joystickLastInputPosition = position;
    if (!Input::GetMouseButton(0)) {
        onJoystick(false, glm::vec2(0.0f));
        return;
    }
    glm::vec2 direction = position - joystickLastInputPosition;
    // Offsets are in pixels, so nearly every drag ends up at length 1: (30, 40) becomes (0.6,
    // 0.8).
    if (glm::length(direction) > 1.0f) direction = glm::normalize(direction);
    onJoystick(true, direction);
}

void UserInput::HoverTouch() {
    const glm::vec2 position(Input::mousePosition());
    if (Input::GetMouseButtonDown(0)) joystickLastInputPosition = position;
    if (!Input::GetMouseButton(0)) {
        onHoverTouch(false, glm::vec2(0.0f));
        return;
    }
    onHoverTouch(true, position - joystickLastInputPosition);
    // Moving the reference gives steps, not a total: a pointer at 100, 104 and 110 px reports 4,
    // then 6.
    joystickLastInputPosition = position;
}
