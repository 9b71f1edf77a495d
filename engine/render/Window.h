#pragma once
#include <glm/vec2.hpp>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct WindowSettings {
    std::string title = "Steelwind";
    int width = 540;           // px, portrait by default
    int height = 960;          // px
    bool resizable = true;
    bool vsync = true;         // wait for the display's refresh when it is available
    bool hidden = false;       // no visible window (tests, screenshots)
    int targetFrameRate = 60;  // frames per second SwapBuffers keeps to; 0 or less: as fast as possible
};

// The application window with its GLES 3.0 context, through SDL. Under SDL_VIDEODRIVER=offscreen
// it needs no display. Whoever runs the frame loop pumps SDL's events; the window reads its size
// when asked.
class Window {
public:
    // nullptr and the reason in `error` when no window or no GLES 3 context can be had.
    static std::unique_ptr<Window> Create(const WindowSettings& settings, std::string* error = nullptr);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Size of the drawable surface, px (larger than the window size on high-density displays).
    glm::ivec2 drawableSize() const;
    // Shows the frame drawn into the default framebuffer, then waits to keep the target frame rate
    // when vsync does not already hold it.
    void SwapBuffers();
    bool vsync() const;
    void SetTargetFrameRate(int framesPerSecond);
    int targetFrameRate() const;

private:
    struct Impl;
    explicit Window(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// Reads "WxH" (e.g. "540x960"); both sides 1..16384.
std::optional<glm::ivec2> ParseWindowSize(std::string_view text);

} // namespace engine
