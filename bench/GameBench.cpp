#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <vector>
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

using namespace engine;
using Clock = std::chrono::steady_clock;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kHeaviestLevel = 20;   // the stage with the most enemies of the classic pack

// The game as `steelwind --headless --autoplay` runs it, in this process, with an empty store.
class HeadlessGame {
public:
    explicit HeadlessGame(int level) {
        Engine::Reset();
        Prefs::DeleteAll();
        Random::InitState(1);
        User::gameLoaded = false;
        User::startLevelOverride = level;
        Application::quitAfterLevels = 0;
        AudioServer::Initialize(AudioOutput::Silent);
        RenderServer::Install(CreateHeadlessRenderDevice({540, 960}));
        RenderServer::buildViews = false;   // as the headless program does
        Assets::SetContentRoot(STEELWIND_CONTENT_DIR);
        ContentLoader::Install();
        Autoplay::mode = Autoplay::Mode::Play;
        SceneManager::LoadSceneNow(SceneManager::BuildIndexOf("Game"));
    }
    ~HeadlessGame() {
        Autoplay::mode = Autoplay::Mode::Off;
        Engine::Reset();
        RenderServer::buildViews = true;
        RenderServer::Shutdown();
        AudioServer::Shutdown();
        Input::Reset();
        Prefs::DeleteAll();
    }
    static bool Running() { return User::instance && User::instance->gameIsRunning; }
};

// Times the physics steps of each frame: hooks just before and after the physics hook.
struct PhysicsClock {
    Clock::time_point started;
    double frameSeconds = 0;
    int before = 0, after = 0;
    PhysicsClock() {
        before = Engine::AddHook(FramePhase::FixedStep, [this] { started = Clock::now(); }, -1);
        after = Engine::AddHook(FramePhase::FixedStep, [this] {
            frameSeconds += std::chrono::duration<double>(Clock::now() - started).count();
        }, 1);
    }
    ~PhysicsClock() {
        Engine::RemoveHook(before);
        Engine::RemoveHook(after);
    }
};

// A headless game frame on the heaviest stage while the autoplay plays it: enemies walk, attack,
// fall and die, knives fly and stick. Each level ends and reloads the same stage, whose reload
// frames count too. Reports the 99th percentile and the physics share.
void BM_GameFrame(benchmark::State& state) {
    HeadlessGame game(kHeaviestLevel);
    for (int i = 0; i < 600 && !HeadlessGame::Running(); ++i) Engine::Frame(kFrame);
    PhysicsClock physics;
    std::vector<double> frames;
    frames.reserve(1 << 16);
    double physicsTotal = 0, total = 0;
    for (auto _ : state) {
        User::startLevelOverride = kHeaviestLevel;   // every reload plays the same stage
        physics.frameSeconds = 0;
        const auto start = Clock::now();
        Engine::Frame(kFrame);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        frames.push_back(seconds);
        total += seconds;
        physicsTotal += physics.frameSeconds;
    }
    std::sort(frames.begin(), frames.end());
    if (!frames.empty()) {
        state.counters["p99_ms"] = frames[std::min(frames.size() - 1, frames.size() * 99 / 100)] * 1e3;
        state.counters["physics_share"] = total > 0 ? physicsTotal / total : 0;
    }
}
BENCHMARK(BM_GameFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(6000);

// From User::Restart to the end of the first frame of the next level.
void BM_SceneReload(benchmark::State& state) {
    HeadlessGame game(kHeaviestLevel);
    Autoplay::mode = Autoplay::Mode::Off;
    Engine::Frame(kFrame);
    for (auto _ : state) {
        User::startLevelOverride = kHeaviestLevel;
        User* before = User::instance.get();
        const auto start = Clock::now();
        before->Restart();
        while (User::instance.get() == before || !User::instance) Engine::Frame(kFrame);   // the load ends a frame
        Engine::Frame(kFrame);                                                            // the level's first frame
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}
BENCHMARK(BM_SceneReload)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace
