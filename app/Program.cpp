#include "app/Program.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/data/Assets.h"
#include "engine/data/ContentLoader.h"
#include "engine/store/Prefs.h"
#include "game/services/ADManager.h"
#include "game/session/User.h"
#include "game/weapons/Booster.h"
#include "game/weapons/BoostersManager.h"
#include "game/ui/Autoplay.h"

using namespace engine;

Program::Program(const CommandLine& options) : options_(options), backends_(options) {}

Program::~Program() {
    if (!stopped_) Stop();
}

void Program::Start() {
    // A folder that cannot be made is no reason to stop: the store says so and saves once it can.
    std::error_code ec;
    std::filesystem::create_directories(options_.dataDir, ec);
    Log::SetConsoleLevel(options_.logLevel);
    Log::OpenFile(options_.dataDir / "steelwind.log");
    Log::Info("steelwind {} starting", STEELWIND_VERSION);

    const uint64_t seed = options_.seed ? *options_.seed
                                        : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    Random::InitState(seed);
    Log::Info("random seed {}", seed);

    Application::persistentDataPath = options_.dataDir;
    Application::isHeadless = options_.headless;
    Application::quitAfterLevels = options_.levels;
    ADManager::adsSwitchedOff = options_.adsOff;
    User::startLevelOverride = options_.level;
    BoostersManager::startBooster = options_.booster;
    Autoplay::mode = !options_.autoplay ? Autoplay::Mode::Off
                     : options_.autoplayIdle ? Autoplay::Mode::Idle
                                             : Autoplay::Mode::Play;

    Prefs::Open(options_.dataDir / "progress.db");
    backends_.Open(RememberQuality());
    if (!std::filesystem::is_directory(options_.contentDir))
        throw std::runtime_error("no content folder at " + options_.contentDir.string());
    Assets::SetContentRoot(options_.contentDir);
    Log::Info("content from {}", options_.contentDir.string());
    ContentLoader::Install();
    CheckBooster();
    SceneManager::LoadSceneNow(SceneManager::BuildIndexOf("Boot"));
    lastFrame_ = std::chrono::steady_clock::now();
}

void Program::CheckBooster() const {
    if (options_.booster.empty() || Assets::Load<Booster>(options_.booster)) return;
    std::vector<std::string> known;
    std::error_code ec;
    for (const auto& file : std::filesystem::directory_iterator(options_.contentDir / "Boosters", ec))
        if (file.path().extension() == ".json") known.push_back(file.path().stem().string());
    std::sort(known.begin(), known.end());
    std::string list;
    for (const std::string& name : known) list += (list.empty() ? "" : ", ") + name;
    throw BadArgument("unknown booster '" + options_.booster + "' (known: " + (list.empty() ? "none" : list) + ")");
}

RenderQuality Program::RememberQuality() const {
    constexpr const char* kKey = "quality";
    if (options_.quality) {
        Prefs::SetString(kKey, RenderQualityName(*options_.quality));
        Prefs::Save();
        return *options_.quality;
    }
    const std::string stored = Prefs::GetString(kKey, RenderQualityName(RenderQuality::High));
    if (auto quality = ParseRenderQuality(stored)) return *quality;
    Log::Warning("the stored quality '{}' is neither low nor high; high it is", stored);
    return RenderQuality::High;
}

bool Program::Running() const {
    if (Engine::quitRequested()) return false;
    return options_.frames == 0 || framesRun_ < options_.frames;
}

float Program::NextFrameTime() {
    if (options_.fixedDt) return static_cast<float>(*options_.fixedDt);
    // Paces the loop to the target frame rate (unless the window does) and measures the real time.
    using clock = std::chrono::steady_clock;
    const auto target = std::chrono::duration<double>(1.0 / std::max(1, Application::targetFrameRate));
    const auto due = lastFrame_ + std::chrono::duration_cast<clock::duration>(target);
    if (!backends_.pacesFrames() && clock::now() < due) std::this_thread::sleep_until(due);
    const auto now = clock::now();
    const float dt = std::chrono::duration<float>(now - lastFrame_).count();
    lastFrame_ = now;
    return dt;
}

void Program::Frame() {
    backends_.PumpEvents();
    Engine::Frame(NextFrameTime());
    ++framesRun_;
}

void Program::RequestQuit() { Engine::Quit(); }

void Program::Stop() {
    stopped_ = true;
    Engine::SendApplicationQuit();
    if (!options_.screenshot.empty() && !backends_.SaveScreenshot(options_.screenshot.string())) exitStatus_ = 1;
    Prefs::Close();
    Engine::Reset();
    backends_.Close();
    Log::Info("steelwind stopped after {} frames", framesRun_);
    Log::CloseFile();
}
