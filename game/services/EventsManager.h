#pragma once
#include <string>
#include "engine/services/AnalyticsValue.h"

// Turns the game's reportable moments into named analytics events with a flat, ordered map of
// parameters: normalises the text values, writes a readable line to the log and hands the event
// to the analytics service. Fire-and-forget: no state, nothing reported back. The level events
// come first; the skin, rate-us and ad events join them with their screens.
class EventsManager {
public:
    static void SendEvent_LevelStart(int level, const std::string& levelName, int levelCount,
                                     const std::string& levelDiff, int level_loop, bool level_random,
                                     const std::string& level_type, const std::string& gameMode);
    static void SendEvent_LevelFinish(int level, const std::string& levelName, int levelCount,
                                      const std::string& levelDiff, int level_loop, bool level_random,
                                      const std::string& level_type, const std::string& result, int progress,
                                      int time, int continueCount, const std::string& gameMode);

    // The same keys in the same order; text values lower-cased with spaces turned into
    // underscores, numbers and booleans unchanged.
    static engine::AnalyticsParams RemoveSpaceAndUppers(const engine::AnalyticsParams& parametrs);
    // The log line of an event: "Event Sended: <name> = { [<color=yellow>key: value</color>] , ...}",
    // booleans as True or False.
    static std::string DebugEventParametrs(const std::string& eventName, const engine::AnalyticsParams& parametrs);

private:
    // Normalises the parameters, logs them under the event's log name and reports the event; with
    // sendNow the service sends what it buffered at once (the level events).
    static void Send(const std::string& eventName, const std::string& logName, const engine::AnalyticsParams& parametrs,
                     bool sendNow);
};
