/*
 * Holds a game session open for the length of a scope: the constructor resets the engine's static
 * state, installs the outputs and content and loads the scene, and the destructor takes it all
 * down again. Since that state is global to the process, only one such object may live at a time.
 * The caller drives the frames itself with Engine::Frame.
 */
#pragma once
#include <memory>
#include "engine/audio/AudioServer.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/data/Assets.h"
#include "engine/data/ContentLoader.h"
#include "engine/input/Input.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderServer.h"
#include "engine/store/Prefs.h"
#include "game/session/User.h"
#include "game/ui/Autoplay.h"

// The game as `steelwind --headless --autoplay` runs it, in this process, with an empty store; with
// a drawing device, as the windowed game draws it.
class BenchGame {
public:
    explicit BenchGame(int level, std::unique_ptr<engine::RenderDevice> device = nullptr) {
        using namespace engine;
        Engine::Reset();
        Prefs::DeleteAll();
        Random::InitState(1);
        User::gameLoaded = false;
        User::startLevelOverride = level;
        Application::quitAfterLevels = 0;
        AudioServer::Initialize(AudioOutput::Silent);
        // Must be read before the next line, which moves `device` away and leaves it null.
        RenderServer::buildViews = device != nullptr;   // the headless program builds none
        RenderServer::Install(device ? std::move(device) : CreateHeadlessRenderDevice({540, 960}));
        Assets::SetContentRoot(STEELWIND_CONTENT_DIR);
        ContentLoader::Install();
        Autoplay::mode = Autoplay::Mode::Play;
        // Comes last, since the scene loads at once and needs the level, content root and servers
        // set above.
        SceneManager::LoadSceneNow(SceneManager::BuildIndexOf("Game"));
    }
    ~BenchGame() {
        using namespace engine;
        Autoplay::mode = Autoplay::Mode::Off;
        Engine::Reset();
        RenderServer::buildViews = true;
        RenderServer::Shutdown();
        AudioServer::Shutdown();
        Input::Reset();
        Prefs::DeleteAll();
    }
    // A copy would run the destructor's global teardown a second time.
    BenchGame(const BenchGame&) = delete;
    BenchGame& operator=(const BenchGame&) = delete;

    // Also false while there is no User, so callers can poll it as a scene loads.
    static bool Running() { return User::instance && User::instance->gameIsRunning; }
};
