/*
 * Checks which stage is played for a given stage index, first while the catalogue lasts and then
 * in the endless play after it. PositionFor chains the steps a session takes: the index gives a
 * league and a level, these give a list of allowed positions, and SelectStage picks from that
 * list. The static fields temporalLastLevelPassed and savedLastLevelPassed carry the last pick
 * from one call to the next, so the order of the calls matters, and the tests set these fields to
 * imitate a win or a restart.
 */
#include <set>
#include "game/level/StageManager.h"
#include "game/meta/UILeaguesProgress.h"
#include "game/session/SessionFixture.h"

namespace {

// A catalogue of two packs of twenty stages (40 in all), numbered 1–20 in each pack.
class StageSelectionTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        stages = engine::GameObject::Create("StageManager")->AddComponent<StageManager>();
        for (int p = 0; p < 2; ++p) {
            StageManager::StagesPackData pack;
            pack.locationType = static_cast<LocationType>(p);
            for (int i = 0; i < 20; ++i) pack.stageData.push_back({i + 1, "Resources/Stages/Stage " + std::to_string(i + 1) + ".json"});
            stages->stagesPacks.push_back(pack);
        }
    }

    // The position of its pack that the level at stage index s plays, as the session selects it.
    int PositionFor(int s) {
        // With ten levels to a league, index 25 is league 2, level 6. League 2 wraps to pack 0,
        // the list is 10 to 19, and the pick is position 15.
        const auto where = UILeaguesProgress::Locate({10}, s);
        const int league = where.league % 2;
        const std::vector<int> ids = StageManager::AvailableStagesIds(s, stages->allStagesCount(), where.level);
        const int index = stages->SelectStage(s, league, stages->allStagesCount(), &ids);
        // The index counts within the filtered list and not within the pack. Stage numbers start
        // at 1, so one is taken off to get the position.
        return stages->currentStagesPaths[index].stageNumber - 1;
    }

    StageManager* stages = nullptr;
};

// Both ends are included, and skip leaves one value out; the default of -1 skips nothing in the
// ranges used here.
std::vector<int> Range(int from, int to, int skip = -1) {
    std::vector<int> v;
    for (int i = from; i <= to; ++i)
        if (i != skip) v.push_back(i);
    return v;
}

TEST_F(StageSelectionTest, IdListsWhileAndAfterTheCatalogue) {
    EXPECT_EQ(stages->allStagesCount(), 40);
    for (int s = 0; s < 20; ++s) EXPECT_EQ(StageManager::AvailableStagesIds(s, 40, s % 10 + 1), Range(0, 9)) << s;
    for (int s = 20; s < 40; ++s) EXPECT_EQ(StageManager::AvailableStagesIds(s, 40, s % 10 + 1), Range(10, 19)) << s;
    // Past the catalogue, levels 1 to 9 share the positions 0 to 18 without 9, which makes
    // eighteen. Level 10 has position 19 alone.
    EXPECT_EQ(StageManager::AvailableStagesIds(40, 40, 1), Range(0, 18, 9));
    EXPECT_EQ(StageManager::AvailableStagesIds(47, 40, 8).size(), 18u);
    EXPECT_EQ(StageManager::AvailableStagesIds(49, 40, 10), std::vector<int>{19});
}

TEST_F(StageSelectionTest, TheCatalogueIsWalkedTenPositionsPerLeague) {
    for (int s = 0; s < 40; ++s) {
        const int expected = (s < 20 ? 0 : 10) + s % 10;
        EXPECT_EQ(PositionFor(s), expected) << "stage index " << s;
        EXPECT_EQ(stages->currentPackID, (s / 10) % 2) << "stage index " << s;
    }
    // The ordered walk stores no pick; that happens only in the draw after the catalogue.
    EXPECT_EQ(StageManager::savedLastLevelPassed, -1);
}

TEST_F(StageSelectionTest, AfterTheCatalogueARetriedLevelKeepsItsStageAndAWinForgetsIt) {
    PositionFor(39);
    const int justPlayed = StageManager::temporalLastLevelPassed;
    const int first = PositionFor(40);
    // This is an index into the list of eighteen and can differ from the position: index 9 is
    // position 10, because position 9 is left out.
    const int firstIndex = StageManager::temporalLastLevelPassed;
    EXPECT_NE(firstIndex, justPlayed);
    EXPECT_EQ(StageManager::savedLastLevelPassed, firstIndex);
    EXPECT_NE(first, 9);
    EXPECT_NE(first, 19);
    // Lost and replayed, also after a restart of the application (the pick is stored).
    EXPECT_EQ(PositionFor(40), first);
    StageManager::temporalLastLevelPassed = -1;
    EXPECT_EQ(PositionFor(40), first);
    // Won: the next level draws afresh and never repeats the stage just played.
    for (int round = 0; round < 30; ++round) {
        const int previous = StageManager::temporalLastLevelPassed;
        // Clearing the stored pick stands for a win. The draw is random, so the rule against
        // repeats is tried thirty times.
        StageManager::savedLastLevelPassed = -1;
        PositionFor(41);
        EXPECT_NE(StageManager::temporalLastLevelPassed, previous);
    }
}

TEST_F(StageSelectionTest, TheDrawCoversTheEighteenOrdinaryStages) {
    std::set<int> seen;
    // If the draw is even, 400 rounds leave a given stage unseen with a chance far below one in a
    // million.
    for (int round = 0; round < 400; ++round) {
        StageManager::savedLastLevelPassed = -1;
        seen.insert(PositionFor(42));
    }
    EXPECT_EQ(seen.size(), 18u);
    EXPECT_EQ(seen.count(9), 0u);
    EXPECT_EQ(seen.count(19), 0u);
}

TEST_F(StageSelectionTest, ALeaguesTenthLevelPlaysTheBossStageInBothModes) {
    for (OutType mode : {OutType::Mix, OutType::Repeat}) {
        stages->outType = mode;
        StageManager::savedLastLevelPassed = -1;
        // Index 0 is the one entry in the list, so the rule against repeats has to give way here.
        StageManager::temporalLastLevelPassed = 0;   // the only candidate was just played
        EXPECT_EQ(PositionFor(49), 19);
        EXPECT_EQ(PositionFor(59), 19);
    }
}

TEST_F(StageSelectionTest, RepeatModePlaysTheFirstOfTheList) {
    stages->outType = OutType::Repeat;
    // The stored pick of 5 would change the result if this mode took any notice of it.
    StageManager::savedLastLevelPassed = 5;
    for (int s : {40, 43, 47, 51}) EXPECT_EQ(PositionFor(s), 0) << s;
}

TEST_F(StageSelectionTest, AStoredPickBeyondTheListWrapsRound) {
    StageManager::savedLastLevelPassed = 21;
    EXPECT_EQ(PositionFor(40), 3);   // 21 mod 18 = 3: position 3 of the eighteen
}

TEST_F(StageSelectionTest, WithoutIdsThePackIsTakenWhole) {
    // Without a list, index 13 is used directly as the position in pack 1, and all twenty stages
    // stay selectable.
    const int index = stages->SelectStage(13, 1, 40, nullptr);
    EXPECT_EQ(index, 13);
    EXPECT_EQ(stages->currentStagesPaths.size(), 20u);
    EXPECT_EQ(stages->SelectStage(0, 5, 40, nullptr), -1);   // no such pack
}

TEST_F(StageSelectionTest, ResourceNames) {
    // The name starts after the Resources folder and loses its extension. A dot in a folder name,
    // as in v1.2, does not count as the start of an extension.
    const std::pair<const char*, const char*> cases[] = {
        {"Assets/Resources/Stages/Beach/Stage 4.prefab", "Stages/Beach/Stage 4"},
        {"Resources/Stages/Stage 12.json", "Stages/Stage 12"},
        {"Stages/Stage 3", "Stages/Stage 3"},
        {"Resources/Stages/v1.2/Stage 5", "Stages/v1.2/Stage 5"},
    };
    for (const auto& [path, name] : cases) EXPECT_EQ(StageManager::ResourceName(path), name) << path;
}

} // namespace
