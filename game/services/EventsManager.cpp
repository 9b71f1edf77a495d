/*
 * Each SendEvent method builds an ordered parameter list and picks two names, one for the service
 * and one for the log line; the private Send does the rest. There the text values are normalised
 * once, and that same list goes first to the log and then to the service, so the log shows the
 * values as they are reported. The two level events share their leading parameters through one
 * helper and ask for an immediate flush, while the other events leave the moment of sending to the
 * service. No call depends on an earlier one.
 */
#include "game/services/EventsManager.h"

#include <cctype>
#include "engine/core/Log.h"
#include "engine/services/Services.h"

using engine::AnalyticsParams;

namespace {

// The eight parameters that start every level event.
AnalyticsParams LevelParameters(int level, const std::string& levelName, int levelCount, const std::string& levelDiff,
                                int level_loop, bool level_random, const std::string& level_type,
                                const std::string& gameMode) {
    // Later steps walk the list from front to back, so the order written here is also the order in
    // the log and in the report.
    return {{"level_number", level},     {"level_name", levelName},     {"level_count", levelCount},
            {"level_diff", levelDiff},   {"level_loop", level_loop},    {"level_random", level_random},
            {"level_type", level_type},  {"game_mode", gameMode}};
}

// Used for the log line only. Whatever is neither text nor boolean is read as an integer, so a
// further kind of value would need its own branch before the last return.
std::string ValueText(const engine::AnalyticsValue& value) {
    if (value.isString()) return value.asString();
    if (value.isBool()) return value.asBool() ? "True" : "False";
    return std::to_string(value.asInt());
}

} // namespace

void EventsManager::SendEvent_LevelStart(int level, const std::string& levelName, int levelCount,
                                         const std::string& levelDiff, int level_loop, bool level_random,
                                         const std::string& level_type, const std::string& gameMode) {
    Send("level_start", "Level Start",
         LevelParameters(level, levelName, levelCount, levelDiff, level_loop, level_random, level_type, gameMode),
         true);
}

void EventsManager::SendEvent_LevelFinish(int level, const std::string& levelName, int levelCount,
                                          const std::string& levelDiff, int level_loop, bool level_random,
                                          const std::string& level_type, const std::string& result, int progress,
                                          int time, int continueCount, const std::string& gameMode) {
    AnalyticsParams parametrs =
        LevelParameters(level, levelName, levelCount, levelDiff, level_loop, level_random, level_type, gameMode);
    // The outcome goes behind the shared parameters, so both level events begin alike. Time is
    // added before progress although the arguments arrive the other way round; both are plain
    // ints, so a caller that swaps them still compiles and only the keys tell them apart.
    parametrs.emplace_back("result", result);
    parametrs.emplace_back("time", time);
    parametrs.emplace_back("progress", progress);
    parametrs.emplace_back("continue", continueCount);
    Send("level_finish", "Level Finish", parametrs, true);
}

void EventsManager::SendEvent_unlockSkin(const std::string& skinType, const std::string& skinName,
                                         const std::string& skinRarity, const std::string& unlockType) {
    Send("skin_unlock", "unlock skin event",
         {{"skin_type", skinType}, {"skin_name", skinName}, {"skin_rarity", skinRarity}, {"unlock_type", unlockType}},
         false);
}

void EventsManager::SendEvent_rateUs(const std::string& showReason, int rateResult) {
    Send("rate_us", "Rate us event", {{"show_reason", showReason}, {"rate_result", rateResult}}, false);
}

void EventsManager::SendEvent_ads(SendEventType event_type, SendEventADType ad_type, const std::string& ad_placement,
                                  const std::string& result) {
    // Asked anew for each ad event. Every answer other than NotReachable counts as connected,
    // whatever the kind of network.
    const bool connection =
        engine::Services::platform().internetReachability() != engine::NetworkReachability::NotReachable;
    const char* name = EventName(event_type);
    Send(name, name,
         {{"ad_type", ADTypeName(ad_type)}, {"placement", ad_placement}, {"result", result}, {"connection", connection}},
         false);
}

void EventsManager::SendEvent_gift(const std::string& giftType, const std::string& reward, int level) {
    engine::Log::Info("Events sended:giftOpened & {} & {}", giftType, reward);
    Send("gift_opened", "gift event", {{"gift_type", giftType}, {"reward", reward}, {"level", level}}, false);
}

void EventsManager::SendEvent_unlockUpgrade(const std::string& upgradeName, int upgradeLevel,
                                            const std::string& unlockType) {
    engine::Log::Info("Events sended:unlockSkin & {} & {} & {}", upgradeName, upgradeLevel, unlockType);
    Send("upgrade_unlock", "Unlock upgrade event",
         {{"upgrade_name", upgradeName}, {"upgrade_level", upgradeLevel}, {"unlock_type", unlockType}}, false);
}

// The switch has no default label, which lets the compiler warn when a new enumerator is left out.
// The return after it serves a value cast from outside the enum.
const char* EventsManager::EventName(SendEventType type) {
    switch (type) {
        case SendEventType::video_ads_available: return "video_ads_available";
        case SendEventType::video_ads_started: return "video_ads_started";
        case SendEventType::video_ads_watch: return "video_ads_watch";
    }
    return "video_ads_watch";
}

const char* EventsManager::ADTypeName(SendEventADType type) {
    switch (type) {
        case SendEventADType::interstitial: return "interstitial";
        case SendEventADType::rewarded: return "rewarded";
        case SendEventADType::banner: return "banner";
    }
    return "interstitial";
}

// Builds a new list and leaves the caller's untouched. Keys are copied as they are, so they must
// already be written in their final form.
AnalyticsParams EventsManager::RemoveSpaceAndUppers(const AnalyticsParams& parametrs) {
    AnalyticsParams normalised;
    normalised.reserve(parametrs.size());
    for (const auto& [key, value] : parametrs) {
        if (!value.isString()) {
            normalised.emplace_back(key, value);
            continue;
        }
        std::string text = value.asString();
        for (char& c : text) {
            // The cast is needed because std::tolower is undefined for negative values other than
            // EOF, and a plain char can be negative. Replacement is one for one: "City Boss"
            // becomes "city_boss", and two spaces in a row become two underscores.
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (c == ' ') c = '_';
        }
        normalised.emplace_back(key, std::move(text));
    }
    return normalised;
}

std::string EventsManager::DebugEventParametrs(const std::string& eventName, const AnalyticsParams& parametrs) {
    std::string line = "Event Sended: " + eventName + " = {";
    // The separator follows the last entry too, so a filled list ends in a comma before the
    // closing brace, and an empty one prints just the two braces.
    for (const auto& [key, value] : parametrs) line += " [<color=yellow>" + key + ": " + ValueText(value) + "</color>] , ";
    return line + "}";
}

void EventsManager::Send(const std::string& eventName, const std::string& logName, const AnalyticsParams& parametrs,
                         bool sendNow) {
    const AnalyticsParams normalised = RemoveSpaceAndUppers(parametrs);
    // The line is passed as an argument and not as the format, because it contains braces of its
    // own that would be read as placeholders.
    engine::Log::Info("{}", DebugEventParametrs(logName, normalised));
    engine::AnalyticsService& analytics = engine::Services::analytics();
    analytics.LogEvent(eventName, normalised);
    // Flushing comes after LogEvent so that this event is part of what is sent.
    if (sendNow) analytics.Flush();
}
