#pragma once
#include <map>
#include <memory>
#include <string>
#include <gtest/gtest.h>
#include "engine/audio/AudioServer.h"
#include "engine/core/Application.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/data/Assets.h"
#include "engine/data/ContentLoader.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedPointer.h"
#include "engine/render/Image.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderServer.h"
#include "engine/render/Window.h"
#include "engine/store/Prefs.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/level/StageManager.h"
#include "game/session/User.h"
#include "game/ui/Autoplay.h"
#include "game/ui/UIManager.h"
#include "support/EngineTest.h"

// The game scene as the program runs it, headless at phone size, with an empty store: levels are
// played through the pointer, frame by frame at 60 frames a second.
class GameScreensTest : public EngineTest {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        EngineTest::SetUp();
        engine::Input::Reset();
        engine::EventSystem::Reset();
        pointer = std::make_unique<engine::ScriptedPointer>();
        engine::Tweens::KillAll();
        engine::Prefs::DeleteAll();
        User::gameLoaded = false;
        User::startLevelOverride = 0;
        User::temporalGameStartedCount = 0;
        User::temporalGameFinishedCount = 0;
        StageManager::savedLastLevelPassed = -1;
        StageManager::temporalLastLevelPassed = -1;
        engine::Application::levelsEnded = 0;
        engine::Application::quitAfterLevels = 0;
        engine::Random::InitState(1);
        engine::AudioServer::Initialize(engine::AudioOutput::Silent);
        engine::RenderServer::Install(engine::CreateHeadlessRenderDevice({540, 960}));
        engine::Assets::SetContentRoot(STEELWIND_CONTENT_DIR);
        engine::ContentLoader::Install();
    }
    void TearDown() override {
        Autoplay::mode = Autoplay::Mode::Off;
        pointer.reset();
        engine::Tweens::KillAll();
        EngineTest::TearDown();
        engine::RenderServer::Shutdown();
        engine::AudioServer::Shutdown();
        engine::Input::Reset();
        engine::EventSystem::Reset();
        engine::Prefs::DeleteAll();
    }

    // Draws the frames into a hidden offscreen window of `size` px instead, so that they can be
    // saved; false (with the reason) where no GL context can be had.
    static bool DrawOffscreen(std::string& error, glm::ivec2 size = {540, 960}) {
        // The windows live as long as the GL driver, so the map is never destroyed either.
        static auto& windows = *new std::map<std::pair<int, int>, engine::Window*>;
        engine::Window*& window = windows[{size.x, size.y}];
        if (!window) {
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
            engine::WindowSettings settings;
            settings.width = size.x;
            settings.height = size.y;
            settings.hidden = true;
            settings.vsync = false;
            settings.targetFrameRate = 0;
            window = engine::Window::Create(settings, &error).release();
        }
        if (!window) return false;
        auto device = engine::CreateGLRenderDevice(*window, {}, &error);
        if (!device) return false;
        engine::RenderServer::Install(std::move(device));
        return true;
    }

    // Tests that keep pictures play undrawn at `size` and draw only the frames they keep
    // (DrawFramesOffscreen): a frame of the software renderer costs many times the game's own.
    static void PlayUndrawn(glm::ivec2 size = {540, 960}) {
        engine::RenderServer::Install(engine::CreateHeadlessRenderDevice(size));
    }
    // Draws the next frames offscreen at `size` (two, so that nothing drawn lags a frame behind);
    // the last stays on the device, to be read or saved, until PlayUndrawn.
    static void DrawFramesOffscreen(glm::ivec2 size = {540, 960}) {
        std::string error;
        ASSERT_TRUE(DrawOffscreen(error, size)) << error;
        for (int frame = 0; frame < 2; ++frame) engine::Engine::Frame(kFrame);
    }

    static void LoadGame() { engine::SceneManager::LoadSceneNow(engine::SceneManager::BuildIndexOf("Game")); }
    // As if the booster offer of that 1-based level had been closed already, so that the start
    // menu is the first screen.
    static void OfferSeen(int level) { engine::Prefs::SetInt("LastLevelWhenBoostersShown", level - 1); }

    // Plays the 1-based level up to its win panel, as a player reaches it: the start tapped, the win.
    void WinLevel(int level) {
        User::startLevelOverride = level;
        LoadGame();
        ASSERT_TRUE(WaitForClearView());
        Tap(UIManager::instance->startButton.get());
        User::instance->Finish(true);
    }

    // Runs frames until the condition holds or `seconds` have passed; true when it held.
    template <class Condition> static bool RunUntil(Condition condition, double seconds) {
        const double end = engine::Time::unscaledTime + seconds;
        while (!condition()) {
            if (engine::Time::unscaledTime >= end) return false;
            engine::Engine::Frame(kFrame);
        }
        return true;
    }

    // Plays frames for `seconds` of unscaled time.
    static void Wait(double seconds) { RunUntil([] { return false; }, seconds); }

    // Taps the centre of a UI element with the scripted pointer and lets the tap play out.
    void Tap(const engine::Component* element) {
        pointer->Tap(CentreOf(element));
        RunUntil([this] { return pointer->idle(); }, 1.0);
        engine::Engine::Frame(kFrame);
    }
    // Waits until the screen manager would let a person tap again: the black fade is clear.
    static bool WaitForClearView() {
        return RunUntil([] { return UIManager::instance && UIManager::instance->blackFadeAlpha() == 0.0f; }, 5.0);
    }

    // The screen point at the centre of a UI element, px.
    static glm::vec2 CentreOf(const engine::Component* c) {
        return c->GetComponent<engine::RectTransform>()->screenRect().center();
    }

    struct Rgb {
        int r, g, b;
    };
    // The colour of a kept frame at a fraction of an element's screen rectangle (from its
    // bottom-left corner).
    static Rgb ColourAt(const engine::Image& frame, const engine::Component* element, glm::vec2 fraction) {
        const engine::Rect r = element->GetComponent<engine::RectTransform>()->screenRect();
        const int x = static_cast<int>(r.x + r.width * fraction.x);
        const int y = frame.height - 1 - static_cast<int>(r.y + r.height * fraction.y);
        const uint32_t p = frame.GetPixel(x, y);
        return {static_cast<int>(p >> 24), static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff)};
    }

    std::unique_ptr<engine::ScriptedPointer> pointer;   // made after the input's reset, which detaches scripts
};
