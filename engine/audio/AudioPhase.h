#pragma once

namespace engine {

// The audio work of a frame, run by the engine loop after LateUpdate (render phase): sources and
// the listener are brought up to date, then the mixer advances by the frame's unscaled time.
class AudioPhase {
public:
    static void Run();
};

} // namespace engine
