#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <vector>
#include "BenchGame.h"
#include "engine/core/Engine.h"
#include "engine/core/Objects.h"
#include "engine/data/Resources.h"
#include "game/enemies/Condition.h"
#include "game/enemies/Enemy.h"
#include "game/level/Level.h"
#include "game/objects/TrapActivator.h"
#include "game/session/User.h"
#include "game/weapons/BoosterShell.h"
#include "game/ui/Autoplay.h"

using namespace engine;
using Clock = std::chrono::steady_clock;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kHeaviestLevel = 8;    // an ordinary stage with the most enemies of the classic pack
constexpr int kCrowdedLevel = 68;    // plays "Stage 18", 9 enemies, one of them big
constexpr int kTrapLevel = 5;        // plays "Stage 5": a floor fan whose button the frames below keep pressing, and a weight
constexpr int kBossLevel = 10;       // the classic pack's boss stage, four drones at a time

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

// The frames a benchmark times, one an iteration: each is the iteration's manual time, and their
// 99th percentile is reported.
struct FrameTimes {
    std::vector<double> seconds;
    FrameTimes() { seconds.reserve(1 << 16); }
    // Times `work` and then one engine frame.
    template <class Work> double Frame(benchmark::State& state, Work work) {
        const auto start = Clock::now();
        work();
        Engine::Frame(kFrame);
        const double took = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(took);
        seconds.push_back(took);
        return took;
    }
    double Frame(benchmark::State& state) { return Frame(state, [] {}); }
    void ReportP99(benchmark::State& state) {
        if (seconds.empty()) return;
        std::sort(seconds.begin(), seconds.end());
        state.counters["p99_ms"] = seconds[std::min(seconds.size() - 1, seconds.size() * 99 / 100)] * 1e3;
    }
};

// A headless game frame on the heaviest stage while the autoplay plays it: enemies walk, attack,
// fall and die, knives fly and stick. Each level ends and reloads the same stage, whose reload
// frames count too. Reports the 99th percentile and the physics share.
void MeasureGameFrames(benchmark::State& state, Autoplay::Mode player) {
    BenchGame game(kHeaviestLevel);
    Autoplay::mode = player;
    for (int i = 0; i < 600 && !BenchGame::Running(); ++i) Engine::Frame(kFrame);
    PhysicsClock physics;
    FrameTimes frames;
    double physicsTotal = 0, total = 0;
    for (auto _ : state) {
        User::startLevelOverride = kHeaviestLevel;   // every reload plays the same stage
        physics.frameSeconds = 0;
        total += frames.Frame(state);
        physicsTotal += physics.frameSeconds;
    }
    frames.ReportP99(state);
    if (!frames.seconds.empty()) state.counters["physics_share"] = total > 0 ? physicsTotal / total : 0;
}
void BM_GameFrame(benchmark::State& state) { MeasureGameFrames(state, Autoplay::Mode::Play); }
BENCHMARK(BM_GameFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(6000);

// The same with the human-paced player, who watches every target on screen each frame.
void BM_GameFrameHumanPaced(benchmark::State& state) { MeasureGameFrames(state, Autoplay::Mode::Human); }
BENCHMARK(BM_GameFrameHumanPaced)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(6000);

void Strike(const std::shared_ptr<Template>& shell, int& strikes);
void Crowd(size_t enemies);

constexpr size_t kBoosterCrowd = 14;   // enemies on the stage of the booster frame

// A headless game frame on the crowded stage, brought to 14 enemies, while booster conditions
// play: every sixth of a second the next standing enemy is frozen, shocked or blown up in turn,
// with the shells' own effects, so that several conditions always run at once. A stage with no one
// left reloads.
void BM_GameFrameBoosters(benchmark::State& state) {
    BenchGame game(kCrowdedLevel);
    Autoplay::mode = Autoplay::Mode::Off;
    for (int i = 0; i < 10; ++i) Engine::Frame(kFrame);
    Crowd(kBoosterCrowd);
    state.counters["enemies"] = Level::instance ? static_cast<double>(Level::instance->allEnemies.size()) : 0;
    const char* const kinds[] = {"Boosters/Shells/Freeze Bolt", "Boosters/Shells/Lightning Bolt", "Boosters/Shells/Dynamite"};
    std::vector<std::shared_ptr<Template>> shells;
    for (const char* kind : kinds) shells.push_back(Resources::Load(kind));
    FrameTimes frames;
    int frame = 0, strikes = 0;
    for (auto _ : state) {
        User::startLevelOverride = kCrowdedLevel;
        frames.Frame(state, [&] {
            if (++frame % 10 == 0 && Level::instance) Strike(shells[static_cast<size_t>(strikes) % shells.size()], strikes);
        });
        if (Level::instance && Level::instance->allEnemies.empty() && User::instance) {
            User* before = User::instance.get();
            before->Restart();
            while (User::instance.get() == before || !Level::instance) Engine::Frame(kFrame);
            Crowd(kBoosterCrowd);
        }
    }
    frames.ReportP99(state);
}

// More of the game's enemies beside the stage's own, each a metre and a half to the side of one
// of them, until the level counts `enemies`.
void Crowd(size_t enemies) {
    auto classic = Resources::Load("Enemies/Classic");
    std::vector<Handle<Enemy>>& all = Level::instance->allEnemies;
    for (size_t i = 0; all.size() < enemies && i < all.size(); ++i) {
        const glm::vec3 beside = all[i]->transform()->position() + glm::vec3(1.5f, 0, 0);
        all.emplace_back(Instantiate(classic->root(), beside, all[i]->transform()->rotation())->GetComponent<Enemy>());
    }
}

// Hits the first standing enemy of the level that no condition holds with a shell of `shell`.
void Strike(const std::shared_ptr<Template>& shell, int& strikes) {
    for (const auto& enemy : Level::instance->allEnemies) {
        if (!enemy || enemy->dead || (enemy->condition && enemy->condition->typeCondition != TypeCondition::None)) continue;
        GameObject* made = Instantiate(shell->root(), enemy->PelvisPosition() + glm::vec3(0, 0, -1), glm::quat(1, 0, 0, 0));
        made->GetComponent<BoosterShell>()->Hit(enemy->pelvis->gameObject());
        ++strikes;
        return;
    }
}
BENCHMARK(BM_GameFrameBoosters)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(6000);

// A headless game frame of a boss stage while its drones are in the air: the boss flies and
// launches, drones chase and weave, knives knock them down. Frames without drones (between
// batches, the bazooka duel, reloads) run untimed.
void BM_GameFrameBoss(benchmark::State& state) {
    BenchGame game(kBossLevel);
    const auto dronesInTheAir = [] { return Level::instance && !Level::instance->allDrones.empty(); };
    FrameTimes frames;
    double drones = 0;
    for (auto _ : state) {
        User::startLevelOverride = kBossLevel;   // every reload plays the same stage
        for (int i = 0; i < 6000 && !(BenchGame::Running() && dronesInTheAir()); ++i) Engine::Frame(kFrame);
        drones += static_cast<double>(Level::instance ? Level::instance->allDrones.size() : 0);
        frames.Frame(state);
    }
    frames.ReportP99(state);
    if (!frames.seconds.empty()) state.counters["drones_in_air"] = drones / static_cast<double>(frames.seconds.size());
}
BENCHMARK(BM_GameFrameBoss)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3000);

// A headless game frame on a stage with traps while they fire: every released button is pressed
// again, so that the traps run their cycles all the time while the autoplay plays on.
void BM_GameFrameTraps(benchmark::State& state) {
    BenchGame game(kTrapLevel);
    for (int i = 0; i < 600 && !BenchGame::Running(); ++i) Engine::Frame(kFrame);
    FrameTimes frames;
    for (auto _ : state) {
        User::startLevelOverride = kTrapLevel;
        for (TrapActivator* button : FindObjectsOfType<TrapActivator>())
            if (!button->isPressed()) button->EnableButton();
        frames.Frame(state);
    }
    frames.ReportP99(state);
}
BENCHMARK(BM_GameFrameTraps)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3000);

// From User::Restart to the end of the first frame of the next level.
void BM_SceneReload(benchmark::State& state) {
    BenchGame game(kHeaviestLevel);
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
