/*
 * Plays the game headless with simulated ads and checks the analytics events it leaves behind.
 * Each test calls Run once, which plays into the fixture's data directory, and the query helpers
 * then read the events back from there, so Run has to come first. Time step, seed and frame cap
 * are the same for all runs; the tests differ in the autoplay mode, the number of levels and the
 * offline switch.
 */
#include <gtest/gtest.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>
#include "support/ProgramRunner.h"

namespace fs = std::filesystem;

namespace {

// Whole runs of the program with the simulated ad service: what the ads scheduler reports, and the
// revive offer taken by the autoplay.
class AdsRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name make the directory unique, so tests running in parallel
        // processes don't read each other's events.
        dir = fs::path(testing::TempDir()) /
              ("ads-run-" + std::to_string(::getpid()) + "-" + testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // The 20000 frames of 1/60 s cap a run at about 333 s of game time. A failed ASSERT here
    // leaves only this helper; the calling test goes on to its own checks.
    void Run(const std::string& args) {
        const ProgramRun run = RunSteelwind("--headless --fixed-dt 0.0166667 --seed 1 --frames 20000 " + args +
                                            " --data-dir " + ShellQuote(dir.string()));
        ASSERT_EQ(run.status, 0) << run.output;
    }
    std::vector<nlohmann::json> Events(const std::string& name) const { return AnalyticsEvents(dir, name); }
    // The parameter keys of the first event of that name and ad type, in the order they were written.
    std::vector<std::string> KeysOf(const std::string& name, const std::string& type) const {
        std::ifstream in(dir / "analytics.jsonl");
        for (std::string line; std::getline(in, line);) {
            // ordered_json keeps the keys as written, while the plain json type sorts them by name
            // and would hide a changed order.
            const auto event = nlohmann::ordered_json::parse(line);
            if (event["event"] != name || event["params"]["ad_type"] != type) continue;
            std::vector<std::string> keys;
            for (auto it = event["params"].begin(); it != event["params"].end(); ++it) keys.push_back(it.key());
            return keys;
        }
        return {};
    }
    // The ad events of that name whose ad type and placement are these.
    std::vector<nlohmann::json> AdEvents(const std::string& name, const std::string& type, const std::string& placement) const {
        std::vector<nlohmann::json> found;
        for (const auto& e : Events(name))
            if (e["ad_type"] == type && e["placement"] == placement) found.push_back(e);
        return found;
    }

    fs::path dir;
};

TEST_F(AdsRunTest, ThreeLevelsReportTheFinishInterstitialAndTheBanner) {
    Run("--autoplay --levels 3");
    // Comparing vectors checks the order of the keys as well as their presence.
    const std::vector<std::string> keys{"ad_type", "placement", "result", "connection"};
    const auto available = AdEvents("video_ads_available", "interstitial", "finish_screen");
    const auto started = AdEvents("video_ads_started", "interstitial", "finish_screen");
    ASSERT_FALSE(available.empty());
    ASSERT_FALSE(started.empty());
    EXPECT_EQ(KeysOf("video_ads_available", "interstitial"), keys);
    EXPECT_EQ(available[0]["result"], "success");
    EXPECT_EQ(started[0]["result"], "start");
    EXPECT_EQ(started[0]["connection"], true);
    const auto banner = AdEvents("video_ads_watch", "banner", "main_screen");
    ASSERT_FALSE(banner.empty());
    EXPECT_EQ(KeysOf("video_ads_watch", "banner"), keys);
    EXPECT_EQ(banner[0]["result"], "watched");
    EXPECT_EQ(Events("level_finish").size(), 3u);
}

// Being revived doesn't finish the level, so two deaths still give a single level_finish, with its
// continue count at 1.
TEST_F(AdsRunTest, AKilledIdleFighterTakesTheReviveAndTheLevelEndsLaterWithOneContinue) {
    Run("--autoplay=idle --levels 1");
    // With no such event at(0) throws, which googletest reports as a failure of this test.
    EXPECT_EQ(AdEvents("video_ads_watch", "rewarded", "revive_screen").at(0)["result"], "watched");
    const auto finishes = Events("level_finish");
    ASSERT_EQ(finishes.size(), 1u);
    EXPECT_EQ(finishes[0]["result"], "lose");
    EXPECT_EQ(finishes[0]["continue"], 1);
    EXPECT_GT(finishes[0]["time"].get<int>(), 15) << "the revived fighter was killed again later";
}

TEST_F(AdsRunTest, OfflineTheKilledFighterLosesAtOnce) {
    Run("--autoplay=idle --levels 1 --offline");
    EXPECT_TRUE(AdEvents("video_ads_started", "rewarded", "revive_screen").empty());
    const auto finishes = Events("level_finish");
    ASSERT_EQ(finishes.size(), 1u);
    EXPECT_EQ(finishes[0]["continue"], 0);
    // The same 15 splits the two idle runs: a first death falls below it, a death after a revive
    // above it.
    EXPECT_LT(finishes[0]["time"].get<int>(), 15);
}

} // namespace
