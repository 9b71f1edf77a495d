#pragma once
#include <string>

// The analytics events of a level's start and end.
class EventsManager {
public:
    static void SendEvent_LevelStart(int level, const std::string& levelName, int levelCount,
                                     const std::string& levelDiff, int level_loop, bool level_random,
                                     const std::string& level_type, const std::string& gameMode);
    static void SendEvent_LevelFinish(int level, const std::string& levelName, int levelCount,
                                      const std::string& levelDiff, int level_loop, bool level_random,
                                      const std::string& level_type, const std::string& result, int progress,
                                      int time, int continueCount, const std::string& gameMode);
};
