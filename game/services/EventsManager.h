#pragma once
#include <cstdint>
#include <string>
#include "engine/services/AnalyticsValue.h"

// The ad events; each value's name is its event's name.
enum class SendEventType : uint8_t { video_ads_available = 0, video_ads_started = 1, video_ads_watch = 2 };
// The kind of ad; each value's name is sent as "ad_type".
enum class SendEventADType : uint8_t { interstitial = 0, rewarded = 1, banner = 2 };

// Turns the game's reportable moments into named analytics events with a flat, ordered map of
// parameters: normalises the text values, writes a readable line to the log and hands the event
// to the analytics service. Fire-and-forget: no state, nothing reported back.
class EventsManager {
public:
    static void SendEvent_LevelStart(int level, const std::string& levelName, int levelCount,
                                     const std::string& levelDiff, int level_loop, bool level_random,
                                     const std::string& level_type, const std::string& gameMode);
    static void SendEvent_LevelFinish(int level, const std::string& levelName, int levelCount,
                                      const std::string& levelDiff, int level_loop, bool level_random,
                                      const std::string& level_type, const std::string& result, int progress,
                                      int time, int continueCount, const std::string& gameMode);
    static void SendEvent_unlockSkin(const std::string& skinType, const std::string& skinName,
                                     const std::string& skinRarity, const std::string& unlockType);
    static void SendEvent_rateUs(const std::string& showReason, int rateResult);
    // "connection" is whether the internet is reachable now.
    static void SendEvent_ads(SendEventType event_type, SendEventADType ad_type, const std::string& ad_placement,
                              const std::string& result);
    static void SendEvent_gift(const std::string& giftType, const std::string& reward, int level);
    static void SendEvent_unlockUpgrade(const std::string& upgradeName, int upgradeLevel, const std::string& unlockType);

    static const char* EventName(SendEventType type);
    static const char* ADTypeName(SendEventADType type);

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
