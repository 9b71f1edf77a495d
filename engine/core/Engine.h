#pragma once
#include <cstdint>
#include <functional>
#include "engine/core/Event.h"

namespace engine {

// Where a service's work runs inside a frame (see DESIGN.md's frame order).
enum class FramePhase : uint8_t {
    FixedStep,   // each physics step, after FixedUpdate (the physics step and its callbacks, fixed tweens)
    Input,       // after the physics steps, before Update
    Tweens,      // after Update and the routines that wait frames or seconds
    Animators,   // after the tweens
    Render,      // after LateUpdate
    EndOfFrame,  // after the end-of-frame routines, before deferred destruction
};

// The frame loop: one call of Frame runs the fixed steps that are due, input, Update, routines,
// tweens, animators, LateUpdate, rendering, end-of-frame routines, destruction and scene loads.
class Engine {
public:
    using Hook = std::function<void()>;

    // Adds work to a phase; hooks of a phase run by ascending order, then in the order added.
    static int AddHook(FramePhase phase, Hook hook, int order = 0);
    static void RemoveHook(int id);

    // Advances the game by one frame of `unscaledDeltaTime` seconds of real time.
    static void Frame(float unscaledDeltaTime);

    // At most this many physics steps run in one frame; the rest of the backlog is dropped.
    static inline int maxFixedStepsPerFrame = 8;

    static void Quit() { quitRequested_ = true; }
    static bool quitRequested() { return quitRequested_; }
    // Tells every behaviour that the application is paused or resumed, or quits.
    static void SendApplicationPause(bool paused);
    static void SendApplicationQuit();

    // Destroys every scene, stops every routine and resets the clocks (tests; process end).
    static void Reset();
    // Raised at the start of Reset, so that modules drop what they keep for the running game.
    static Event<>& onReset();

private:
    static inline bool quitRequested_ = false;
};

} // namespace engine
