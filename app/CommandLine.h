#pragma once
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>
#include "engine/core/Log.h"
#include "engine/render/RenderQuality.h"
#include "engine/services/SimulatedAdService.h"

// An argument that only the loaded game can judge (an unknown booster name, a replay file of
// other content): exit status 2.
struct BadArgument : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// What the command line asks of the program (see the README for each flag).
struct CommandLine {
    std::filesystem::path dataDir;             // saves and logs
    std::filesystem::path contentDir;          // the game's content/
    bool headless = false;
    bool autoplay = false;
    bool autoplayIdle = false;                 // --autoplay=idle: taps the start menu, never throws
    bool autoplayHuman = false;                // --autoplay=human: plays at a person's pace and aim
    std::filesystem::path record;              // writes the run's replay file here at exit
    std::filesystem::path replay;              // plays this replay file instead of a player
    int levels = 0;                            // quit after this many ended levels; 0 = never
    long long frames = 0;                      // quit after this many frames; 0 = never
    int level = 0;                             // 1-based level to start at; 0 = the stored one
    std::optional<double> fixedDt;             // every frame advances exactly this much, s
    std::optional<uint64_t> seed;
    std::filesystem::path screenshot;          // PNG of the last frame, written at exit
    int width = 540, height = 960;             // window size, px
    std::optional<engine::RenderQuality> quality; // remembered once given; unset: the remembered one
    bool offline = false;
    engine::SimulatedAdMode adsMode = engine::SimulatedAdMode::Watch;   // --ads watch|skip|nofill
    bool adsOff = false;                       // --ads off: the game shows no ads
    bool consentRegion = false;                // the ad service says consent applies
    std::string booster;                       // every level starts with this booster; empty for none
    engine::LogLevel logLevel = engine::LogLevel::Warning;
    bool help = false;
    bool version = false;

    // Parses argv; on a bad argument returns the reason.
    static std::optional<std::string> Parse(const std::vector<std::string>& args, CommandLine& out);
    static const char* Usage();
};
