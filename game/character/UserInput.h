#pragma once
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"

namespace engine {
class Collider;
}

// Turns the pointer into the game's gestures: a tap aimed into the world (the throw), a held
// pointer, a quick horizontal swipe, a virtual joystick and a drag delta. Each gesture runs only
// while it has listeners.
class UserInput : public engine::Behaviour {
public:
    bool doubleFirstActivate = false;   // the first release of the run only arms the input
    bool HideTutorialOnClick = false;   // each release during a run hides the tutorial hints
    engine::LayerMask inputLayerMask{engine::Physics::AllLayers};   // layers a world tap can hit

    // World tap: the point hit (or 100 m along the ray into the sky), whether the press was held
    // for a second or more, and the collider hit (null for the sky).
    engine::Event<glm::vec3, bool, engine::Collider*> onTapPosition;
    engine::Event<> onTap;                          // every frame the pointer is held
    engine::Event<bool> onSwipe;                    // right: true
    engine::Event<bool, glm::vec2> onJoystick;      // active, direction of length ≤ 1
    engine::Event<bool, glm::vec2> onHoverTouch;    // active, movement since the last frame, px

    glm::vec3 swipeLastInputPosition{0.0f};     // px, pointer at the last press
    glm::vec2 joystickLastInputPosition{0.0f};  // px, at the last press (joystick) or last frame (drag)
    bool activateInput = false;                 // armed, with doubleFirstActivate
    float touchTime = 0.0f;                     // s since the scene loaded, at the last press
    float timer = 0.0f;                         // s the current press has been held, at most 1

    static constexpr float swipeDistance = 200.0f;   // px
    static constexpr float swipeTime = 0.5f;         // s
    static constexpr float tapRadius = 0.2f;         // m, radius of the world tap's sphere cast
    static constexpr float skyDistance = 100.0f;     // m along the ray when nothing is hit

    void Fields(engine::FieldVisitor& v) override;
    void Update() override { ProcessInput(); }

    void ProcessInput();
    // Drops the listeners of onSwipe, onTap and onJoystick.
    void ClearAllEvents();
    // The pointer is over an element of the user interface.
    static bool isTouchHoverUI();

private:
    void HideTutorial();
    void TapAtPosition();
    void Tap();
    void Swipe();
    void Joystick();
    void HoverTouch();
};
