/*
 * Runs the game from start to stop. Start sets up the log, the seed, the store, the backends and
 * the content in that order and loads the first scene; the caller then repeats Frame while Running
 * holds, and Stop takes everything down. Recording and replaying share this path through run_: a
 * recording gathers its start state, frame times and pointer steps there and writes them in Stop,
 * while a replay has them read from its file in the constructor and fed back. Seed, save, frame
 * times and clock are thus the same in both runs.
 */
#include "app/Program.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/data/Assets.h"
#include "engine/data/ContentLoader.h"
#include "engine/input/PointerRecorder.h"
#include "engine/input/ScriptedPointer.h"
#include "engine/store/Prefs.h"
#include "game/services/ADManager.h"
#include "game/session/User.h"
#include "game/session/Utilities.h"
#include "game/weapons/Booster.h"
#include "game/weapons/BoostersManager.h"
#include "game/ui/Autoplay.h"

using namespace engine;

// Members are built in the order they are declared, run_, options_, backends_: WithReplay fills
// run_ while options_ is being made, and backends_ then copies the merged options. Reordering the
// members would break this.
Program::Program(const CommandLine& options) : options_(WithReplay(options, run_)), backends_(options_) {}

namespace {

const char* AdsName(const CommandLine& o) {
    if (o.adsOff) return "off";
    switch (o.adsMode) {
    case SimulatedAdMode::Skip: return "skip";
    case SimulatedAdMode::NoFill: return "nofill";
    case SimulatedAdMode::Watch: break;
    }
    return "watch";
}

std::filesystem::path ConsentFile(const CommandLine& o) { return o.dataDir / "ads_consent"; }

} // namespace

CommandLine Program::WithReplay(const CommandLine& options, ReplayFile& replay) {
    if (options.replay.empty()) return options;
    replay = ReplayFile::Read(options.replay);
    replay.CheckPlayable(options.contentDir);
    // What the run was played with comes from the file, whatever else the command line says.
    std::vector<std::string> args = {"--ads", replay.ads, "--size",
                                     std::to_string(replay.width) + "x" + std::to_string(replay.height)};
    // Level, booster and quality are passed on only when the recording had them, because Parse
    // refuses level 0 and empty names. Left out, they keep the defaults: the stored level, no
    // booster and the remembered quality.
    if (replay.level > 0) args.insert(args.end(), {"--level", std::to_string(replay.level)});
    if (!replay.booster.empty()) args.insert(args.end(), {"--booster", replay.booster});
    if (!replay.quality.empty()) args.insert(args.end(), {"--quality", replay.quality});
    CommandLine recorded;
    if (auto problem = CommandLine::Parse(args, recorded))
        throw BadArgument("replay file " + options.replay.string() + " holds bad options: " + *problem);
    // Only the fields that a replay decides are copied from recorded. Its folders are the defaults
    // set by Parse, and taking those would lose the ones given on this command line.
    CommandLine out = options;
    out.seed = replay.seed;
    out.level = recorded.level;
    out.booster = recorded.booster;
    out.quality = recorded.quality;
    out.adsMode = recorded.adsMode;
    out.adsOff = recorded.adsOff;
    out.width = recorded.width;
    out.height = recorded.height;
    out.offline = replay.offline;
    out.consentRegion = replay.consentRegion;
    out.fixedDt.reset();
    // A replay must not run past its recorded frames, since NextFrameTime indexes frameTimes by
    // frame. With 600 recorded, --frames 200 plays 200 and --frames 1000 plays 600.
    out.frames = options.frames > 0 ? std::min<long long>(options.frames, static_cast<long long>(replay.frameTimes.size()))
                                    : static_cast<long long>(replay.frameTimes.size());
    return out;
}

Program::~Program() {
    // Covers a run that never reached Stop, such as one whose Start threw.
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
    Autoplay::seed = seed;
    Log::Info("random seed {}", seed);

    Application::persistentDataPath = options_.dataDir;
    Application::isHeadless = options_.headless;
    Application::quitAfterLevels = options_.levels;
    ADManager::adsSwitchedOff = options_.adsOff;
    User::startLevelOverride = options_.level;
    BoostersManager::startBooster = options_.booster;
    Autoplay::mode = !options_.autoplay      ? Autoplay::Mode::Off
                     : options_.autoplayIdle  ? Autoplay::Mode::Idle
                     : options_.autoplayHuman ? Autoplay::Mode::Human
                                              : Autoplay::Mode::Play;

    Prefs::Open(options_.dataDir / "progress.db");
    // Has to stand between Prefs::Open and RememberQuality. The store must be open to be read or
    // filled, and RememberQuality may write to it: a replay would then find it no longer empty and
    // refuse to start, and a recording would note a save that already holds the new quality.
    if (!options_.record.empty() || !options_.replay.empty()) {
        run_.seed = seed;
        StartFromSave();
    }
    backends_.Open(RememberQuality());
    if (!std::filesystem::is_directory(options_.contentDir))
        throw std::runtime_error("no content folder at " + options_.contentDir.string());
    Assets::SetContentRoot(options_.contentDir);
    Log::Info("content from {}", options_.contentDir.string());
    ContentLoader::Install();
    // Needs the content root and the loader set just above, as it looks the booster up as an
    // asset.
    CheckBooster();
    if (!options_.replay.empty()) {
        replayPointer_ = std::make_unique<ScriptedPointer>();
        PointerRecorder::Play(run_.pointer, *replayPointer_);
    } else if (!options_.record.empty()) {
        recorder_ = std::make_unique<PointerRecorder>();
    }
    SceneManager::LoadSceneNow(SceneManager::BuildIndexOf("Boot"));
    // Taken after the scene is loaded, so that loading does not count into the first frame's time.
    lastFrame_ = std::chrono::steady_clock::now();
}

void Program::CheckBooster() const {
    if (options_.booster.empty() || Assets::Load<Booster>(options_.booster)) return;
    std::vector<std::string> known;
    std::error_code ec;
    // With the error_code a missing folder leaves the list empty, and the message says 'none'.
    // Sorting follows because a directory is read in no fixed order.
    for (const auto& file : std::filesystem::directory_iterator(options_.contentDir / "Boosters", ec))
        if (file.path().extension() == ".json") known.push_back(file.path().stem().string());
    std::sort(known.begin(), known.end());
    std::string list;
    for (const std::string& name : known) list += (list.empty() ? "" : ", ") + name;
    throw BadArgument("unknown booster '" + options_.booster + "' (known: " + (list.empty() ? "none" : list) + ")");
}

void Program::StartFromSave() {
    if (!options_.replay.empty()) {
        // A replay writes its own start into the folder: it never plays over a save it would spoil.
        std::error_code ec;
        if (!Prefs::Entries().empty() || std::filesystem::exists(ConsentFile(options_), ec))
            throw BadArgument("a replay plays into a data folder without a save, and " + options_.dataDir.string() +
                              " has one (give --data-dir an empty folder)");
        for (const auto& [key, value] : run_.save)
            std::visit([&key](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, int32_t>) Prefs::SetInt(key, v);
                else if constexpr (std::is_same_v<T, float>) Prefs::SetFloat(key, v);
                else Prefs::SetString(key, v);
            }, value);
        Prefs::Save();
        // A recording without a consent file holds an empty text, and then none is made here
        // either.
        if (!run_.adsConsent.empty()) std::ofstream(ConsentFile(options_), std::ios::binary) << run_.adsConsent;
    } else {
        run_.version = STEELWIND_VERSION;
        run_.content = ReplayFile::ContentDigest(options_.contentDir);
        run_.level = options_.level;
        run_.booster = options_.booster;
        run_.ads = AdsName(options_);
        run_.quality = options_.quality ? RenderQualityName(*options_.quality) : "";
        run_.offline = options_.offline;
        run_.consentRegion = options_.consentRegion;
        // The backends are not open yet, so this is the size from the options.
        const glm::ivec2 screen = backends_.screenSize();
        run_.width = screen.x;
        run_.height = screen.y;
        run_.clock = Utilities::GetTimestamp();
        run_.save = Prefs::Entries();
        std::ifstream consent(ConsentFile(options_), std::ios::binary);
        run_.adsConsent.assign(std::istreambuf_iterator<char>(consent), std::istreambuf_iterator<char>());
    }
    clock_ = run_.clock;
    Utilities::fixedTimestamp = clock_;
}

void Program::AdvanceClock(float dt) {
    if (options_.record.empty() && options_.replay.empty()) return;
    // Both runs add the same float steps in the same order to the same start, so the sums agree
    // exactly.
    clock_ += dt;
    Utilities::fixedTimestamp = clock_;
}

void Program::WriteRecording() {
    // There is no recorder when Start threw before making one; the recording then has no pointer
    // steps.
    run_.pointer = recorder_ ? recorder_->steps() : std::vector<PointerRecorder::Step>{};
    std::string why;
    if (run_.Write(options_.record, why)) {
        Log::Info("run recorded in {}: {} frames, {} pointer steps", options_.record.string(), run_.frameTimes.size(),
                  run_.pointer.size());
        return;
    }
    Log::Error("no replay written: {}", why);
    std::fprintf(stderr, "steelwind: no replay written: %s\n", why.c_str());
    exitStatus_ = 1;
}

RenderQuality Program::RememberQuality() const {
    constexpr const char* kKey = "quality";
    if (options_.quality) {
        Prefs::SetString(kKey, RenderQualityName(*options_.quality));
        Prefs::Save();
        return *options_.quality;
    }
    // High is the answer both for a store without the key and for an unknown word, which stays in
    // the store as it is.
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
    if (!options_.replay.empty()) return run_.frameTimes[static_cast<size_t>(framesRun_)];
    if (options_.fixedDt) return static_cast<float>(*options_.fixedDt);
    // Paces the loop to the target frame rate (unless the window does) and measures the real time.
    using clock = std::chrono::steady_clock;
    // At a target rate of 60 the next frame is due 16.7 ms after lastFrame_; if the work took 5
    // ms, the thread sleeps for the other 11.7. max() turns a rate of 0 or less into 1, which
    // avoids a division by zero.
    const auto target = std::chrono::duration<double>(1.0 / std::max(1, Application::targetFrameRate));
    const auto due = lastFrame_ + std::chrono::duration_cast<clock::duration>(target);
    if (!backends_.pacesFrames() && clock::now() < due) std::this_thread::sleep_until(due);
    // Read again after the sleep, so a late frame is passed on as long as it really was.
    const auto now = clock::now();
    const float dt = std::chrono::duration<float>(now - lastFrame_).count();
    lastFrame_ = now;
    return dt;
}

void Program::Frame() {
    backends_.PumpEvents();
    const float dt = NextFrameTime();
    if (!options_.record.empty()) run_.frameTimes.push_back(dt);
    Engine::Frame(dt);
    // Comes after the frame, so that during it the game reads the time at which the frame began:
    // the first one sees the starting clock itself.
    AdvanceClock(dt);
    // Counted last, because NextFrameTime uses it as the index of the current frame.
    ++framesRun_;
}

void Program::RequestQuit() { Engine::Quit(); }

void Program::Stop() {
    // Set first, so that the destructor does not stop the program a second time.
    stopped_ = true;
    Engine::SendApplicationQuit();
    // The recording needs recorder_ and the screenshot needs the renderer, so both are written
    // before the resets and the Close below.
    if (!options_.record.empty()) WriteRecording();
    if (!options_.screenshot.empty() && !backends_.SaveScreenshot(options_.screenshot.string())) exitStatus_ = 1;
    Prefs::Close();
    recorder_.reset();
    replayPointer_.reset();
    Utilities::fixedTimestamp.reset();
    Engine::Reset();
    backends_.Close();
    Log::Info("steelwind stopped after {} frames", framesRun_);
    Log::CloseFile();
}
