/*
 * Checks how a stage index, counted from 0, becomes a league, a level counted from 1 and a number
 * of completed loops, and what the progress bar shows for them. Bar builds a component with chosen
 * league lengths and pictures; CalculateLeagues does the arithmetic alone, and InitializeUI also
 * gives the texts, skins and keys.
 */
#include "engine/core/GameObject.h"
#include "game/meta/UILeaguesProgress.h"
#include "support/EngineTest.h"

namespace {

class LeaguesTest : public EngineTest {
protected:
    UILeaguesProgress* Bar(std::vector<int> stagesInLeague, int pictures) {
        auto* bar = engine::GameObject::Create("Leagues")->AddComponent<UILeaguesProgress>();
        bar->stagesInLeague = std::move(stagesInLeague);
        // The number of pictures sets where the leagues wrap around; the names let a test tell
        // which one is shown.
        for (int i = 0; i < pictures; ++i) bar->stageSkins.push_back({"League " + std::to_string(i), nullptr});
        return bar;
    }
};

TEST_F(LeaguesTest, LeaguesOfTenAndFifteenWrappingAroundThreePictures) {
    struct Case {
        int stage, league, level, loops;
    };
    // The last length repeats: league 0 covers stages 0 to 9, league 1 covers 10 to 24 and league
    // 2 covers 25 to 39. Stage 40 wraps to league 0 with one loop. That league now has 15 stages
    // too, 40 to 54, so 55 is the first of league 1.
    const Case cases[] = {{0, 0, 1, 0},   {9, 0, 10, 0},  {10, 1, 1, 0}, {24, 1, 15, 0},
                          {25, 2, 1, 0},  {39, 2, 15, 0}, {40, 0, 1, 1}, {55, 1, 1, 1}};
    for (const Case& c : cases) {
        UILeaguesProgress* bar = Bar({10, 15}, 3);
        bar->CalculateLeagues(c.stage);
        EXPECT_EQ(bar->league, c.league) << "stage " << c.stage;
        EXPECT_EQ(bar->level, c.level) << "stage " << c.stage;
        EXPECT_EQ(bar->loops, c.loops) << "stage " << c.stage;
        EXPECT_EQ(bar->GetLevelInLeague(c.stage), c.level) << "stage " << c.stage;
    }
}

TEST_F(LeaguesTest, TheLevelsOfTheCurrentLeagueEndAroundTheCurrentLevel) {
    UILeaguesProgress* bar = Bar({10, 15}, 3);
    bar->CalculateLeagues(27);   // league 2, level 3
    ASSERT_EQ(bar->LevelNumbersInCurrentLeague.size(), 15u);
    // The list holds stage indexes counted from 0: league 2 starts at 25, so level 3 is stage 27.
    EXPECT_EQ(bar->LevelNumbersInCurrentLeague.front(), 25);
    EXPECT_EQ(bar->LevelNumbersInCurrentLeague[bar->level - 1], 27);
    EXPECT_EQ(bar->LevelNumbersInCurrentLeague.back(), 39);
    EXPECT_EQ(bar->visiblePoints, 15);
}

TEST_F(LeaguesTest, OnePictureCountsCompletedLeaguesAsLoops) {
    for (int stage : {0, 9, 10, 35, 99}) {
        UILeaguesProgress* bar = Bar({10}, 1);
        bar->CalculateLeagues(stage);
        EXPECT_EQ(bar->league, 0) << stage;
        EXPECT_EQ(bar->loops, stage / 10) << stage;
        EXPECT_EQ(bar->level, stage % 10 + 1) << stage;
    }
}

// The second call on the same bar must start from zero and not add to the first result.
TEST_F(LeaguesTest, ComputingAgainGivesTheSameLeague) {
    UILeaguesProgress* bar = Bar({10}, 6);
    bar->CalculateLeagues(23);
    bar->CalculateLeagues(23);
    EXPECT_EQ(bar->league, 2);
    EXPECT_EQ(bar->level, 4);
}

TEST_F(LeaguesTest, TheBarTitleAndPictures) {
    UILeaguesProgress* bar = Bar({10}, 6);
    bar->InitializeUI(19);
    // Stage 19 is the tenth level of its league. Other titles show the overall number, so stage 20
    // becomes LEVEL 21.
    EXPECT_EQ(bar->levelText, "BOSS LEVEL");
    EXPECT_EQ(bar->currentSkin.name, "League 1");
    EXPECT_EQ(bar->nextSkin.name, "League 2");
    bar->InitializeUI(20);
    EXPECT_EQ(bar->levelText, "LEVEL 21");
    bar->InitializeUI(59);
    EXPECT_EQ(bar->currentSkin.name, "League 5");
    EXPECT_EQ(bar->nextSkin.name, "League 0");
    bar->InitializeUI(70);   // the eleventh position of a long league is not a boss level
    EXPECT_EQ(bar->currentSkin.name, "League 1");
    UILeaguesProgress* longer = Bar({15}, 2);
    longer->InitializeUI(10);
    EXPECT_EQ(longer->levelText, "LEVEL 11");
}

TEST_F(LeaguesTest, KeysShowAfterFiveTenAndFourteenCompletedLevels) {
    // A key appears on the level after the one that earned it: level 5 still shows none, level 6
    // shows one.
    const std::pair<int, int> cases[] = {{1, 0}, {5, 0}, {6, 1}, {10, 1}, {11, 2}, {14, 2}, {15, 3}};
    for (const auto& [level, keys] : cases) {
        UILeaguesProgress* bar = Bar({15}, 1);
        bar->InitializeUI(level - 1);
        EXPECT_EQ(bar->keysShown, keys) << "level " << level;
        EXPECT_EQ(bar->completedPoints, level);
    }
}

TEST_F(LeaguesTest, BadLengthsNeverHang) {
    // A length of 0 acts like 1, so each stage is a league of its own and stage 5 is level 1 of
    // league 5.
    UILeaguesProgress* bar = Bar({0}, 6);
    bar->CalculateLeagues(5);
    EXPECT_EQ(bar->level, 1);
    EXPECT_EQ(bar->league, 5);
    UILeaguesProgress* none = Bar({}, 0);
    // No lengths, no pictures and a huge stage: the call only has to return with a valid level.
    none->CalculateLeagues(1'000'000'000);
    EXPECT_GE(none->level, 1);
}

} // namespace
