#pragma once
#include <filesystem>
#include <string>
#include "engine/core/NetworkReachability.h"

namespace engine {

// What the game may know of the running program: where it writes, whether it is drawn, when it
// should stop. Set once by app/ at start.
struct Application {
    static inline std::filesystem::path persistentDataPath;   // saves and logs
    static inline std::string version = STEELWIND_VERSION;
    static inline int targetFrameRate = 60;                   // frames per second the loop aims at
    static inline bool isHeadless = false;                    // nothing is drawn or heard
    static inline int quitAfterLevels = 0;                    // 0: never; else quit once this many levels ended
    static inline int levelsEnded = 0;

    // The game reports each won or lost level; the program quits after the requested number.
    static void NotifyLevelEnded();
    // A lost level goes on after all (a revive): it no longer counts as ended.
    static void NotifyLevelResumed();
    static void Quit();
};

} // namespace engine
