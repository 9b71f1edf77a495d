/*
 * Sends events through EventsManager and examines what reaches the analytics service. The fixture
 * installs a RecordingAnalytics that writes into the fixture's own list and flush counter. Tests
 * then compare event names, parameter order and value kinds, often as the JSON line that
 * JsonlAnalytics would make of them. Level events must also flush at once, and the other kinds
 * tested here must not.
 */
#include <memory>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "engine/services/JsonlAnalytics.h"
#include "engine/services/Services.h"
#include "game/services/EventsManager.h"
#include "support/RecordingAnalytics.h"

using namespace engine;

namespace {

class EventsManagerTest : public ::testing::Test {
protected:
    // The recorder holds pointers to the two members below. TearDown shuts the services down
    // before the fixture is destroyed, so the pointers do not outlive their targets.
    void SetUp() override { Services::SetAnalytics(std::make_unique<RecordingAnalytics>(&events, &flushes)); }
    void TearDown() override { Services::Shutdown(); }

    // Keeps the order of sending, which is part of what is tested. An index beyond the recorded
    // events throws instead of reading past the end.
    std::vector<std::string> Keys(size_t event) const {
        std::vector<std::string> keys;
        for (const auto& [key, value] : events.at(event).params) keys.push_back(key);
        return keys;
    }
    // The JSON form shows the kind of a value as well: text is quoted, numbers and booleans are
    // not.
    std::string Line(size_t event) const { return JsonlAnalytics::ToJsonLine(events.at(event).name, events.at(event).params); }

    std::vector<RecordingAnalytics::Event> events;
    int flushes = 0;
};

TEST_F(EventsManagerTest, LevelStartSendsItsEightParametersInOrderAtOnce) {
    // The capital in "City" is deliberate: the expected line has stage_12_city, so the name is
    // normalised on its way out.
    EventsManager::SendEvent_LevelStart(12, "stage_12_City", 30, "default", 1, true, "normal", "classic");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(Line(0), R"({"event":"level_start","params":{"level_number":12,"level_name":"stage_12_city",)"
                       R"("level_count":30,"level_diff":"default","level_loop":1,"level_random":true,)"
                       R"("level_type":"normal","game_mode":"classic"}})");
    EXPECT_EQ(flushes, 1) << "level events are sent without waiting for the buffer";
}

TEST_F(EventsManagerTest, LevelFinishAddsResultTimeProgressAndContinues) {
    // After the result the call takes progress and then time, 38 and 27, but the event carries
    // time first. Both are plain integers, so the compiler would not notice a swap; the checks on
    // p[9] and p[10] do.
    EventsManager::SendEvent_LevelFinish(4, "stage_4_classic", 4, "default", 1, false, "boss", "lose", 38, 27, 1,
                                         "classic");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "level_finish");
    // The first eight keys are those of level_start in the same order, and the four of the finish
    // follow them.
    EXPECT_EQ(Keys(0), (std::vector<std::string>{"level_number", "level_name", "level_count", "level_diff", "level_loop",
                                                 "level_random", "level_type", "game_mode", "result", "time",
                                                 "progress", "continue"}));
    const AnalyticsParams& p = events[0].params;
    EXPECT_EQ(p[8].second, AnalyticsValue("lose"));
    EXPECT_EQ(p[9].second, AnalyticsValue(27));
    EXPECT_EQ(p[10].second, AnalyticsValue(38));
    EXPECT_EQ(p[11].second, AnalyticsValue(1));
    EXPECT_EQ(flushes, 1);
}

// The other events: names, keys in order, text normalised, numbers and booleans as they are.
TEST_F(EventsManagerTest, SkinRateUsAdGiftAndUpgradeEventsKeepTheirVocabulary) {
    EventsManager::SendEvent_unlockSkin("weapon_skin", "Golden Tanto", "Epic Knives", "level passed");
    EventsManager::SendEvent_rateUs("new_version", 4);
    // No argument here says anything about the connection. The sender adds that parameter itself,
    // and it is true while the platform is online.
    EventsManager::SendEvent_ads(SendEventType::video_ads_watch, SendEventADType::banner, "main screen", "watched");
    EventsManager::SendEvent_gift("Skin", "Golden Tanto", 12);
    EventsManager::SendEvent_unlockUpgrade("Sharp Edge", 2, "random_currency");
    const std::vector<std::string> expected{
        R"({"event":"skin_unlock","params":{"skin_type":"weapon_skin","skin_name":"golden_tanto","skin_rarity":"epic_knives","unlock_type":"level_passed"}})",
        R"({"event":"rate_us","params":{"show_reason":"new_version","rate_result":4}})",
        R"({"event":"video_ads_watch","params":{"ad_type":"banner","placement":"main_screen","result":"watched","connection":true}})",
        R"({"event":"gift_opened","params":{"gift_type":"skin","reward":"golden_tanto","level":12}})",
        R"({"event":"upgrade_unlock","params":{"upgrade_name":"sharp_edge","upgrade_level":2,"unlock_type":"random_currency"}})"};
    ASSERT_EQ(events.size(), expected.size());
    // The sizes were asserted equal first, so the index is valid in both lists.
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(Line(i), expected[i]);
    EXPECT_EQ(flushes, 0) << "only level events are sent at once";
}

TEST_F(EventsManagerTest, AnAdEventSentOfflineSaysSo) {
    Services::platform().SetOffline(true);
    EventsManager::SendEvent_ads(SendEventType::video_ads_available, SendEventADType::rewarded, "revive", "not_available");
    ASSERT_EQ(events.size(), 1u);
    // The connection is the last parameter, and going offline changes its value, not its place.
    // The event is still sent.
    EXPECT_EQ(events[0].params.back(), (std::pair<std::string, AnalyticsValue>{"connection", false}));
}

TEST_F(EventsManagerTest, NormalisingLowersAndJoinsTextOnlyAndKeepsKeys) {
    // "Unlock Type" keeps its capitals and its space because keys are passed through unchanged. In
    // values, spaces become underscores and capitals become small, so "levelPassed_ads" turns into
    // levelpassed_ads with no underscore put in between the words.
    const AnalyticsParams normalised = EventsManager::RemoveSpaceAndUppers(
        {{"Unlock Type", "level passed"}, {"skin", "Golden Knife Of Doom"}, {"ads", "levelPassed_ads"},
         {"count", 7}, {"flag", false}});
    const AnalyticsParams expected{{"Unlock Type", "level_passed"}, {"skin", "golden_knife_of_doom"},
                                   {"ads", "levelpassed_ads"}, {"count", 7}, {"flag", false}};
    EXPECT_EQ(normalised, expected);
    // A number or boolean must not come out as text, so the kinds are asked for directly.
    EXPECT_TRUE(normalised[3].second.isInt());
    EXPECT_TRUE(normalised[4].second.isBool());
}

TEST_F(EventsManagerTest, TheLogLineListsEveryParameterWithBooleansInWords) {
    // The separator also follows the last parameter, and the event name is printed as given. Any
    // change of spacing breaks this exact comparison.
    EXPECT_EQ(EventsManager::DebugEventParametrs("Level Start", {{"level_number", 3}, {"level_random", true}}),
              "Event Sended: Level Start = { [<color=yellow>level_number: 3</color>] ,  "
              "[<color=yellow>level_random: True</color>] , }");
}

} // namespace
