#pragma once
#include <cstdint>
#include <optional>
#include <glm/vec2.hpp>

namespace engine {
class Button;
}

// The built-in player of `--autoplay`. It plays only through the scripted pointer at screen points,
// as a person would: it accepts the consent panel, closes ads once they may be closed, taps the start
// menu, presses the main button of whatever screen is open (the revive offer's and the fail
// panel's revive video included) once it has faded in, and throws at the nearest living enemy it
// can see, head first, never where a knife could strike a hostage, a barrel or a glass floor that
// takes out enemies first; on a boss stage it throws ahead of the nearest drone and fires a loaded
// bazooka at the boss. It reads the scene only to decide where to tap. A tap that changed nothing is simply tried again later.
// It runs in the frame's input phase, just before the pointer is read.
//
// The human-paced one plays the same way within a person's limits: it throws at a target only
// once it has been on screen for a reaction time, taps at most a few times a second, and its taps
// land a few pixels off the point it aims at. It tells whether a stage is fair to people.
class Autoplay {
public:
    enum class Mode : uint8_t {
        Off = 0,    // nobody plays
        Play = 1,   // taps the screens and throws
        Idle = 2,   // taps the screens but never throws
        Human = 3,  // plays at a person's pace and aim
    };

    // Set by the app from --autoplay[=idle|human].
    static inline Mode mode = Mode::Off;
    // Seeds the human-paced player's own aim errors (never the game's random numbers, so that
    // its run replays without it).
    static inline uint64_t seed = 0;

    static constexpr float buttonRetryTime = 0.5f;  // s of unscaled time before a screen's button is tried again
    static constexpr float throwInterval = 0.15f;   // s of unscaled time between taps that throw; early ones are ignored
    static constexpr float timePerAim = 1.5f;       // s of game time at one aim point without a kill before another is tried
    static constexpr int aimsBeforeAnyTap = 4;      // aims without a kill before taps that might not reach are tried
    static constexpr float humanReactionTime = 0.45f;   // s of unscaled time a target is on screen before a person throws at it
    static constexpr float humanTapInterval = 1.0f / 3.0f;   // s of unscaled time between a person's taps
    static constexpr float humanAimError = 5.0f;    // px (on a 960 px high screen) a person's tap lands off its aim, at most

    // The frame's decision: at most one tap is started, and only once the previous one has played out.
    static void Step();
    // Forgets the pointer and what was aimed at.
    static void Reset();

    // A visit to the shop, as a player who can afford a page: from the start menu into the shop,
    // to the page, one purchase, and back. True when it queued a tap or a drag (or waits for the
    // shop), so that nothing else is tried this frame.
    static bool VisitShop();
    // Where a person would tap to go on: the close control of an ad once it shows, the consent
    // panel's accept control, the main button of the topmost open screen, or the start menu's
    // control (on the first start menu, the settings button first), once it is ready (faded in,
    // interactable, popped in, not covered).
    static std::optional<glm::vec2> ButtonToPress();
    // That button, or null.
    static const engine::Button* NextButton();
    // Where to tap to throw: at the barrel or glass floor that takes out the most enemies, else at
    // the nearest living enemy whose head (or, after misses, body) a tap there would hit with nothing
    // but breakable cover in the knife's way; after long without a kill, also one that might not be
    // reached. Never where the knife's line passes near a hostage. None while nothing is in reach
    // or no run is in progress.
    static std::optional<glm::vec2> ThrowPoint();
    // A button is on screen, interactable, faded in, popped in and the first thing a tap at its
    // centre meets.
    static bool IsReady(const engine::Button* button);
};
