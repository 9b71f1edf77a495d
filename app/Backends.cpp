/*
 * Connects the machine to the engine: Open installs the platform services, sound and a renderer,
 * PumpEvents turns SDL events into calls on Input, InputField and Engine, and Close takes it all
 * down. Much of this hangs on window_, which only an Open that is not headless sets: without it
 * PumpEvents returns at once and the screen size comes from the options. The destructor calls
 * Close, so a caller may leave it out.
 */
#include "app/Backends.h"

#include <SDL.h>
#include <stdexcept>
#include "engine/audio/AudioServer.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderServer.h"
#include "engine/render/Window.h"
#include "engine/services/Services.h"
#include "engine/ui/InputField.h"

using namespace engine;

Backends::Backends(const CommandLine& options) : options_(options) {}

Backends::~Backends() { Close(); }

void Backends::Open(RenderQuality quality) {
    // Set before anything can throw, so that Close still undoes an Open that failed half way, for
    // instance with services and sound up but no window.
    open_ = true;
    ServicesConfig services;
    services.headless = options_.headless;
    services.offline = options_.offline;
    services.dataDir = options_.dataDir;
    services.ads.mode = options_.adsMode;
    services.ads.consentDialogApplies = options_.consentRegion;
    Services::Install(services);
    AudioServer::Initialize(options_.headless ? AudioOutput::Silent : AudioOutput::Device);
    // Returning early leaves window_ null, so pacesFrames() is false and the frame loop does its
    // own waiting.
    if (options_.headless) {
        RenderServer::Install(CreateHeadlessRenderDevice({options_.width, options_.height}));
        RenderServer::buildViews = false;
        return;
    }
    std::string error;
    WindowSettings settings;
    settings.width = options_.width;
    settings.height = options_.height;
    // A fixed time step is for repeatable runs: draw as fast as the machine allows.
    if (options_.fixedDt) settings.vsync = false, settings.targetFrameRate = 0;
    window_ = Window::Create(settings, &error);
    if (!window_) throw std::runtime_error("cannot open a window: " + error);
    auto device = CreateGLRenderDevice(*window_, RenderDeviceSettings::For(quality), &error);
    if (!device) throw std::runtime_error("cannot start the renderer: " + error);
    Log::Info("renderer: {}, {} quality", device->description(), RenderQualityName(quality));
    RenderServer::Install(std::move(device));
}

glm::ivec2 Backends::screenSize() const {
    return window_ ? window_->drawableSize() : glm::ivec2(options_.width, options_.height);
}

void Backends::PumpEvents() {
    if (!window_) return;
    const float height = static_cast<float>(window_->drawableSize().y);
    // On a dense screen the two sizes differ: a drawable 1920 high over a window of 960 points
    // gives a scale of 2, and a click at (100, 50) becomes pixel (200, 100). A window height of 0
    // falls back to 1 instead of dividing by it.
    int windowW = 0, windowH = 0;
    SDL_GetWindowSize(SDL_GL_GetCurrentWindow(), &windowW, &windowH);
    // Mouse positions come in window points; the game works in drawable pixels.
    const float scale = windowH > 0 ? height / static_cast<float>(windowH) : 1.0f;
    // The keyboard (and a phone's on-screen one) is up only while a text field has the focus.
    const bool typing = InputField::focused() != nullptr;
    // SDL is told only when its own state and the focus differ, not on each call.
    if (typing != (SDL_IsTextInputActive() == SDL_TRUE)) {
        if (typing) SDL_StartTextInput();
        else SDL_StopTextInput();
    }
    // A replay's pointer is the recorded one: the mouse over its window only watches.
    const bool replaying = !options_.replay.empty();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // Only pointer events are dropped in a replay; quit, keys, text and window events still
        // get through.
        if (replaying && (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP || e.type == SDL_MOUSEMOTION ||
                          e.type == SDL_FINGERDOWN || e.type == SDL_FINGERUP || e.type == SDL_FINGERMOTION))
            continue;
        switch (e.type) {
        case SDL_QUIT: Engine::Quit(); break;
        case SDL_TEXTINPUT: InputField::FeedText(e.text.text); break;
        case SDL_KEYDOWN:
            if (e.key.keysym.sym == SDLK_BACKSPACE) InputField::FeedKey(InputField::Key::Backspace);
            else if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER)
                InputField::FeedKey(InputField::Key::Enter);
            else if (e.key.keysym.sym == SDLK_ESCAPE) InputField::FeedKey(InputField::Key::Escape);
            break;
        case SDL_MOUSEBUTTONDOWN:
            // SDL can also report a touch as a mouse event under SDL_TOUCH_MOUSEID. The finger
            // cases below handle touches, so skipping it here keeps one touch from arriving as two
            // presses.
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                Input::FeedPress(Input::FromTopLeft({e.button.x * scale, e.button.y * scale}, height));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                Input::FeedRelease(Input::FromTopLeft({e.button.x * scale, e.button.y * scale}, height));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                Input::FeedMove(Input::FromTopLeft({e.motion.x * scale, e.motion.y * scale}, height));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            const glm::ivec2 size = window_->drawableSize();
            // Finger positions are fractions of the window, so they are multiplied by the drawable
            // size and not by scale: (0.5, 0.25) on 1080x1920 pixels is (540, 480) from the top
            // left.
            const glm::vec2 p = Input::FromTopLeft({e.tfinger.x * size.x, e.tfinger.y * size.y}, height);
            const int id = static_cast<int>(e.tfinger.fingerId) + 1;   // the mouse is 0
            if (e.type == SDL_FINGERDOWN) Input::FeedPress(p, id);
            else if (e.type == SDL_FINGERUP) Input::FeedRelease(p, id);
            else Input::FeedMove(p, id);
            break;
        }
        case SDL_WINDOWEVENT:
            // paused_ pairs the calls: a repeated minimize sends nothing, and neither does a
            // restore without a minimize before it, such as one from a maximized window.
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED && !paused_) {
                paused_ = true;
                Engine::SendApplicationPause(true);
            } else if (e.window.event == SDL_WINDOWEVENT_RESTORED && paused_) {
                paused_ = false;
                Engine::SendApplicationPause(false);
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND: Engine::SendApplicationPause(true); break;
        case SDL_APP_DIDENTERFOREGROUND: Engine::SendApplicationPause(false); break;
        default: break;
        }
    }
}

bool Backends::SaveScreenshot(const std::string& file) {
    std::string error;
    if (RenderServer::SaveScreenshot(file, &error)) return true;
    Log::Error("no screenshot written to {}: {}", file, error);
    return false;
}

void Backends::Close() {
    // A second call does nothing: Program::Stop closes explicitly and the destructor closes again.
    if (!open_) return;
    open_ = false;
    // The renderer goes first, while the window its device was made on still exists.
    RenderServer::Shutdown();
    window_.reset();
    AudioServer::Shutdown();
    Services::Shutdown();
}
