#include <gtest/gtest.h>
#include <sys/wait.h>
#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>
#include "engine/store/Prefs.h"
#include "support/ProgramRunner.h"
#include "support/Sanitizers.h"

namespace fs = std::filesystem;

namespace {

// The program plays whole levels by itself, headless, and what it keeps is checked afterwards:
// the store and the analytics events of every level.
class AutoplayRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::path(testing::TempDir()) /
              ("autoplay-" + std::to_string(::getpid()) + "-" + testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        engine::Prefs::Close();
        fs::remove_all(dir);
    }

    // Runs the program headless with the autoplay for `levels` levels, or until a level would have
    // taken over a minute and a half on average; its exit status.
    int Play(int levels, int seed, const std::string& extra = "") {
        const ProgramRun run = RunSteelwind(extra + " --headless --autoplay --fixed-dt 0.0166667 --levels " + std::to_string(levels) +
                                            " --frames " + std::to_string(levels * 90 * 60) + " --seed " +
                                            std::to_string(seed) + " --data-dir " + ShellQuote((dir / "data").string()));
        output += run.output;
        return run.status;
    }
    std::vector<nlohmann::json> EventsNamed(const std::string& name) const { return AnalyticsEvents(dir / "data", name); }
    int Stored(const char* key) {
        if (!engine::Prefs::IsOpen()) engine::Prefs::Open(dir / "data" / "progress.db");
        return engine::Prefs::GetInt(key, -1);
    }

    // Every level of the run started once, counted from 1, and was won.
    void ExpectWonLevels(int levels) {
        const auto starts = EventsNamed("level_start");
        const auto finishes = EventsNamed("level_finish");
        ASSERT_EQ(starts.size(), static_cast<size_t>(levels)) << output;
        ASSERT_EQ(finishes.size(), static_cast<size_t>(levels)) << output;
        for (int i = 0; i < levels; ++i) {
            EXPECT_EQ(starts[i]["level_count"], i + 1);
            EXPECT_EQ(finishes[i]["level_count"], i + 1);
            EXPECT_EQ(finishes[i]["level_name"], starts[i]["level_name"]);
            EXPECT_EQ(finishes[i]["result"], "win") << "level " << i + 1 << ": " << finishes[i].dump();
            EXPECT_EQ(finishes[i]["progress"], 100) << "level " << i + 1;
            if (i < 10) {
                EXPECT_EQ(starts[i]["level_name"], "stage_" + std::to_string(i + 1) + "_classic");
            }
            EXPECT_EQ(starts[i]["level_type"], (i + 1) % 10 == 0 ? "boss" : "normal") << "level " << i + 1;
        }
        EXPECT_EQ(Stored("Stage"), levels);
        EXPECT_EQ(Stored("TotalLevelsStarted"), levels);
    }

    std::string StoredString(const std::string& key) {
        if (!engine::Prefs::IsOpen()) engine::Prefs::Open(dir / "data" / "progress.db");
        return engine::Prefs::GetString(key, "<none>");
    }
    // The autoplay bought skins in the shop with its coins, and the store says so.
    void ExpectSkinsBought() {
        const std::string owned = StoredString("ShopData_CLASSIC");
        EXPECT_EQ(owned.rfind("default,", 0), 0u) << owned;
        EXPECT_GT(owned.size(), std::string("default,").size()) << "a skin bought besides the default";
        // One selection is shared by the categories; gifts and chests may have selected a skin of another.
        const std::string selected = StoredString("SelectedShopSkin_CLASSIC");
        const std::string everything = owned + StoredString("ShopData_EPIC") + StoredString("ShopData_LEGEND");
        EXPECT_NE(everything.find(selected + ","), std::string::npos) << "the selection " << selected << " is owned";
        const std::string prices = StoredString("ShopDataPrices");
        EXPECT_EQ(std::count(prices.begin(), prices.end(), ','), 4) << prices << ": one entry per page";
        EXPECT_EQ(prices.back(), ',');
        const auto unlocks = EventsNamed("skin_unlock");
        EXPECT_TRUE(std::any_of(unlocks.begin(), unlocks.end(),
                                [](const nlohmann::json& e) { return e["unlock_type"] == "random_currency"; }));
    }
    // The skin-progress gifts were taken for videos, and the chest room after the tenth level paid
    // rubies (and perhaps its best prize).
    void ExpectGiftsAndChests() {
        const auto unlocks = EventsNamed("skin_unlock");
        EXPECT_TRUE(std::any_of(unlocks.begin(), unlocks.end(), [](const nlohmann::json& e) {
            return e["unlock_type"] == "level_passed" || e["unlock_type"] == "levelpassed_ads";
        })) << output;
        EXPECT_GT(Stored("secondoryMoneys"), 0) << "rubies from the chests";
        EXPECT_EQ(Stored("Keys"), 0) << "every key was spent";
    }

    fs::path dir;
    std::string output;
};

TEST_F(AutoplayRunTest, FiveLevelsAreWonAndPaid) {
    ASSERT_EQ(Play(5, 1), 0) << output;
    ExpectWonLevels(5);
    EXPECT_GT(Stored("moneys"), 50) << "the finish screens paid the kills";
    // The settings were opened and closed on the first start menu, changing nothing.
    for (const char* key : {"music", "sounds", "haptic"}) EXPECT_EQ(Stored(key), 1) << key;
    // The prompt of the second scene was rated with four stars, which ends the prompts.
    const auto rated = EventsNamed("rate_us");
    ASSERT_EQ(rated.size(), 1u) << output;
    EXPECT_EQ(rated[0]["show_reason"], "new_version");
    EXPECT_EQ(rated[0]["rate_result"], 4);
    EXPECT_EQ(Stored("RateUs_Attempts"), 3);
    // The free booster offer before the third level was taken, and that level was played with it.
    EXPECT_EQ(Stored("LastLevelWhenBoostersShown"), 2);
    const std::string queue = StoredString("BoostersQueue");
    EXPECT_FALSE(queue.empty());
    EXPECT_EQ(queue.find("Soul taker"), std::string::npos) << queue;
    std::ifstream logFile(dir / "data" / "steelwind.log");
    const std::string log((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
    const size_t granted = log.find("booster offer: Soul taker");
    ASSERT_NE(granted, std::string::npos);
    EXPECT_LT(log.find("level 3: "), granted);
    EXPECT_LT(granted, log.find("level_number: 3")) << "before the third level's run began";
    EXPECT_EQ(log.find("booster offer: ", granted + 1), std::string::npos) << "one offer in five levels";
}

TEST_F(AutoplayRunTest, TwentyLevelsAreWonWithAnotherSeed) {
    SKIP_UNDER_SANITIZERS("twenty levels of play take minutes there");
    ASSERT_EQ(Play(20, 7), 0) << output;
    ExpectWonLevels(20);
    ExpectSkinsBought();
    ExpectGiftsAndChests();
}

TEST_F(AutoplayRunTest, TwentyLevelsAreWonWithAThirdSeed) {
    SKIP_UNDER_SANITIZERS("twenty levels of play take minutes there");
    ASSERT_EQ(Play(20, 12345), 0) << output;
    ExpectWonLevels(20);
}

// Every booster is a weapon the autoplay can win with, tapping at what it wants to hit.
TEST_F(AutoplayRunTest, EachBoosterWinsTheFirstTwoLevels) {
    for (const char* booster : {"Soul_Taker", "Frost_Em_All", "Dynamite", "Lightning", "Only_Headshots"}) {
        fs::remove_all(dir / "data");
        output.clear();
        ASSERT_EQ(Play(2, 1, std::string("--booster ") + booster), 0) << booster << "\n" << output;
        SCOPED_TRACE(booster);
        ExpectWonLevels(2);
        engine::Prefs::Close();
    }
}

TEST_F(AutoplayRunTest, AnUnknownBoosterIsABadArgument) {
    const ProgramRun run = RunSteelwind("--headless --frames 1 --booster Slingshot --data-dir " + ShellQuote((dir / "data").string()));
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.output.find("unknown booster 'Slingshot'"), std::string::npos) << run.output;
}

} // namespace
