#pragma once
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

class ScriptedPointer;

// The pointer: one finger or the mouse's left button, the phone game's only input.
//
// Positions are in pixels of the game's screen with the origin at the BOTTOM-LEFT corner and y
// pointing up, the same convention as Camera::ScreenPointToRay. Window code that receives
// top-left coordinates converts them with FromTopLeft.
//
// Platform code (the SDL window, the scripted pointer) feeds raw presses, moves and releases at
// any time; Update, run once in the frame's input phase (after the fixed steps, before Update of
// the behaviours), turns them into this frame's state. At most one press or release takes effect
// per frame, so a click whose press and release arrive together still reads as down on one frame
// and up on the next. Main thread only.
class Input {
public:
    // Button 0 (the finger or the left mouse button) went down this frame.
    static bool GetMouseButtonDown(int button);
    // Button 0 is held this frame (true on the frame it went down, false on the frame it rose).
    static bool GetMouseButton(int button);
    // Button 0 was released this frame.
    static bool GetMouseButtonUp(int button);
    // The pointer's position, pixels from the bottom-left corner (z is always 0). Keeps the last
    // known position while nothing is pressed.
    static glm::vec3 mousePosition();
    // Fingers on the screen as the game sees them: 1 while the pointer is held, else 0.
    static int touchCount();

    // Raw events from the platform. `pointerId` tells fingers apart (the mouse is 0): only the
    // finger that pressed first is followed until it lifts; other fingers are ignored.
    static void FeedPress(glm::vec2 position, int pointerId = 0);
    static void FeedMove(glm::vec2 position, int pointerId = 0);
    static void FeedRelease(glm::vec2 position, int pointerId = 0);
    // A window position with a top-left origin (y down), as pixels with a bottom-left origin.
    static glm::vec2 FromTopLeft(glm::vec2 position, float screenHeight);

    // The frame's input phase: steps the attached scripted pointer, then applies queued events.
    static void Update();
    // Forgets all state and queued events, and detaches the scripted pointer (tests).
    static void Reset();

private:
    friend class ScriptedPointer;
    static void Attach(ScriptedPointer* script);
    static void Detach(ScriptedPointer* script);
};

} // namespace engine
