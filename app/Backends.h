#pragma once
#include <memory>
#include <string>
#include <glm/vec2.hpp>
#include "app/CommandLine.h"
#include "engine/render/RenderQuality.h"

namespace engine {
class Window;
}

// The machine-facing backends chosen once at start: the window and renderer (or the headless
// device), sound, platform services, and the pump of the window's events into the engine.
class Backends {
public:
    explicit Backends(const CommandLine& options);
    ~Backends();

    // Opens everything, the renderer at that quality; throws when a window was asked for and
    // cannot be had.
    void Open(engine::RenderQuality quality);
    // Forwards the window's events (pointer, text, pause, quit) to the engine.
    void PumpEvents();
    // The game's screen in pixels: the window's drawable, or the headless device's size.
    glm::ivec2 screenSize() const;
    // True when the window paces frames itself (vsync or its frame limiter).
    bool pacesFrames() const { return window_ != nullptr; }
    // Writes the last drawn frame; false and a log line when there is none.
    bool SaveScreenshot(const std::string& file);
    void Close();

private:
    CommandLine options_;
    std::unique_ptr<engine::Window> window_;
    bool paused_ = false;
    bool open_ = false;
};
