#pragma once

namespace engine {

// Frame timing. The engine loop writes it; game code only reads it (and sets timeScale and
// fixedDeltaTime). Two clocks: game time, stretched by timeScale, and unscaled time.
struct Time {
    static inline float deltaTime = 0.0f;            // scaled time of this frame, s (0 while paused)
    static inline float unscaledDeltaTime = 0.0f;    // wall-clock time of this frame, s
    static inline float timeScale = 1.0f;            // game clock speed; 0 pauses physics and scaled waits
    static inline float fixedDeltaTime = 0.02f;      // physics step, s of game time
    static inline float maximumDeltaTime = 0.3333f;  // a frame never advances game time by more, s
    static inline double time = 0.0;                 // game time since start, s
    static inline double unscaledTime = 0.0;         // unscaled time since start, s
    static inline double fixedTime = 0.0;            // game time of the current physics step, s
    static inline double timeSinceLevelLoad = 0.0;   // game time since the active scene loaded, s
    static inline double levelLoadTime = 0.0;        // game time at which the active scene loaded, s
    static inline long long frameCount = 0;          // frames begun since start
    static inline long long fixedStepCount = 0;      // physics steps begun since start
    static inline bool inFixedTimeStep = false;      // true inside FixedUpdate and physics callbacks

    // Back to the state of a fresh process (tests).
    static void Reset() {
        deltaTime = unscaledDeltaTime = 0.0f;
        timeScale = 1.0f;
        fixedDeltaTime = 0.02f;
        maximumDeltaTime = 0.3333f;
        time = unscaledTime = fixedTime = timeSinceLevelLoad = levelLoadTime = 0.0;
        frameCount = fixedStepCount = 0;
        inFixedTimeStep = false;
    }
};

} // namespace engine
