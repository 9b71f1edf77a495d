/*
 * Opens an SDL window with a GLES 3.0 context, paces its frames and parses window sizes. Create
 * gathers the SDL objects in an Impl, whose destructor releases whatever exists so far, so a
 * failure midway needs no cleanup of its own. SwapBuffers measures each frame from lastSwap, which
 * Create sets first and every swap renews.
 */
#include "engine/render/Window.h"

#include <SDL2/SDL.h>

#include <charconv>

namespace engine {

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool vsync = false;
    int targetFrameRate = 60;
    uint64_t lastSwap = 0; // performance counter ticks

    // The context goes before its window, and the video subsystem last. The null checks allow a
    // half-built Impl to be destroyed. SDL_QuitSubSystem balances the SDL_InitSubSystem call in
    // Create, so an Impl may be made only after that call has succeeded.
    ~Impl() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

namespace {

// Call it straight after the failing SDL call: SDL_GetError holds only the latest message, and
// destroying the Impl makes further SDL calls.
bool Fail(std::string* error, const std::string& what) {
    if (error) *error = what + ": " + SDL_GetError();
    return false;
}

} // namespace

std::unique_ptr<Window> Window::Create(const WindowSettings& settings, std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Fail(error, "cannot start SDL video");
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    // SDL reads these attributes when it creates the window and context, so they have to be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0); // the renderer draws into its own framebuffer
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= settings.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    impl->window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    settings.width, settings.height, flags);
    if (!impl->window) {
        Fail(error, "cannot open a window");
        return nullptr;
    }
    impl->context = SDL_GL_CreateContext(impl->window);
    if (!impl->context) {
        Fail(error, "cannot create a GLES 3.0 context");
        return nullptr;
    }
    // A refused swap interval counts as no vsync, so vsync() reports what was obtained, not what
    // was requested.
    impl->vsync = settings.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!impl->vsync) SDL_GL_SetSwapInterval(0);
    impl->targetFrameRate = settings.targetFrameRate;
    impl->lastSwap = SDL_GetPerformanceCounter();
    return std::unique_ptr<Window>(new Window(std::move(impl)));
}

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Window::~Window() = default;

glm::ivec2 Window::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return {w, h};
}

void Window::SwapBuffers() {
    SDL_GL_SwapWindow(impl_->window);
    const uint64_t frequency = SDL_GetPerformanceFrequency();
    if (impl_->targetFrameRate > 0) {
        // Sleep away what is left of the frame's share of a second; vsync at a higher refresh rate
        // does not hold the target by itself.
        const uint64_t frameTicks = frequency / static_cast<uint64_t>(impl_->targetFrameRate);
        // With 1,000,000 ticks per second and a target of 60, frameTicks is 16,666. After 10,000
        // elapsed ticks 6,666 remain, which integer division turns into a 6 ms delay.
        const uint64_t elapsed = SDL_GetPerformanceCounter() - impl_->lastSwap;
        if (elapsed < frameTicks) SDL_Delay(static_cast<Uint32>((frameTicks - elapsed) * 1000 / frequency));
    }
    // Read after the delay, so the time slept is not counted towards the next frame.
    impl_->lastSwap = SDL_GetPerformanceCounter();
}

bool Window::vsync() const { return impl_->vsync; }

void Window::SetTargetFrameRate(int framesPerSecond) { impl_->targetFrameRate = framesPerSecond; }

int Window::targetFrameRate() const { return impl_->targetFrameRate; }

std::optional<glm::ivec2> ParseWindowSize(std::string_view text) {
    const size_t x = text.find('x');
    if (x == std::string_view::npos) return std::nullopt;
    glm::ivec2 size{0};
    for (int i = 0; i < 2; ++i) {
        const std::string_view part = i == 0 ? text.substr(0, x) : text.substr(x + 1);
        auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), size[i]);
        // Each side must be consumed to its end: "540x960" passes, while "540x960px", "1x2x3" and
        // "540x" give nullopt.
        if (part.empty() || ec != std::errc() || end != part.data() + part.size() || size[i] < 1 || size[i] > 16384)
            return std::nullopt;
    }
    return size;
}

} // namespace engine
