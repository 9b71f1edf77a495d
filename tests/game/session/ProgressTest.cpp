/*
 * Checks how User loads, changes and saves the player's progress through Prefs, and in which order
 * its events fire around that. A test typically fills the store, creates a User, which loads at
 * once, and then compares fields or calls a method and reads the store back. The last passed level
 * and the start level override are static and lie outside the User object. Pause and quit are sent
 * through the engine, which needs one frame first so that the User has started.
 */
#include "engine/store/Prefs.h"
#include "game/session/SessionFixture.h"

using engine::Prefs;

namespace {

class ProgressTest : public SessionTest {};

TEST_F(ProgressTest, FreshInstallStartsWithTheDefaults) {
    User* user = MakeUser();
    EXPECT_EQ(user->moneys, 50);
    EXPECT_EQ(user->secondoryMoneys, 0);
    EXPECT_EQ(user->collectedKeys, 0);
    EXPECT_EQ(user->currentStage, 0);
    EXPECT_EQ(user->knife, 0);
    EXPECT_EQ(user->totalLevelsStarted, 0);
    EXPECT_EQ(user->nickname, "Player");
    EXPECT_EQ(StageManager::savedLastLevelPassed, -1);
    EXPECT_TRUE(User::gameLoaded);
}

TEST_F(ProgressTest, StoredValuesAreReadBack) {
    // Some store keys differ from the field names: Keys fills collectedKeys, Stage fills
    // currentStage and lastLevelNumber goes to StageManager. Renaming a key would lose the value
    // in existing saves.
    Prefs::SetInt("moneys", 7);
    Prefs::SetInt("secondoryMoneys", 12);
    Prefs::SetInt("Keys", 2);
    Prefs::SetInt("Stage", 41);
    Prefs::SetString("nickname", "Ann");
    Prefs::SetInt("lastLevelNumber", 25);
    Prefs::SetInt("TotalLevelsStarted", 60);
    Prefs::SetInt("knife", 3);
    User* user = MakeUser();
    EXPECT_EQ(user->moneys, 7);
    EXPECT_EQ(user->secondoryMoneys, 12);
    EXPECT_EQ(user->collectedKeys, 2);
    EXPECT_EQ(user->currentStage, 41);
    EXPECT_EQ(user->nickname, "Ann");
    EXPECT_EQ(StageManager::savedLastLevelPassed, 25);
    EXPECT_EQ(user->totalLevelsStarted, 60);
    EXPECT_EQ(user->knife, 3);
}

// A damaged or edited save holds numbers play cannot produce: they are read into their range, and
// the sums of a level saturate instead of overflowing into the save.
TEST_F(ProgressTest, StoredNumbersAtTheEdgesStayInTheirRanges) {
    // The pointer to a member lets one loop serve all the fields. A case runs from the stored
    // number to the one read, then through a change to the final one: coins stored as INT32_MIN
    // read as 0, and 30 more make 30.
    struct Case {
        const char* key;
        int32_t stored;
        int User::*field;
        int read;
        int change;   // coins or rubies paid in, or a run started or won
        int afterwards;
    };
    const Case cases[] = {
        {"moneys", INT32_MAX, &User::moneys, User::kMaxAmount, 20, User::kMaxAmount},
        {"moneys", -7, &User::moneys, 0, -5, 0},
        {"moneys", INT32_MIN, &User::moneys, 0, 30, 30},
        {"secondoryMoneys", INT32_MAX, &User::secondoryMoneys, User::kMaxAmount, 1, User::kMaxAmount},
        {"secondoryMoneys", -1, &User::secondoryMoneys, 0, -1, 0},
        {"Keys", INT32_MAX, &User::collectedKeys, User::kMaxAmount, 0, User::kMaxAmount},
        {"Keys", -3, &User::collectedKeys, 0, 0, 0},
        {"Stage", INT32_MAX, &User::currentStage, User::kMaxStage, 1, User::kMaxStage},
        {"Stage", -4, &User::currentStage, 0, 1, 1},
        {"TotalLevelsStarted", INT32_MAX, &User::totalLevelsStarted, INT32_MAX, 1, INT32_MAX},
        {"TotalLevelsStarted", -2, &User::totalLevelsStarted, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.stored));
        // A case starts from an empty store with one damaged number and a good nickname, which
        // must come through untouched.
        Prefs::DeleteAll();
        Prefs::SetString("nickname", "Ann");
        Prefs::SetInt(c.key, c.stored);
        User* user = MakeUser();
        EXPECT_EQ(user->*c.field, c.read);
        const std::string key = c.key;
        if (key == "moneys") user->AddMoneys(c.change, MoneyType::MainCurrency, 0.0f);
        if (key == "secondoryMoneys") user->AddMoneys(c.change, MoneyType::SecondoryCurrency, 0.0f);
        if (key == "TotalLevelsStarted") user->RunGame();
        // A stage moves on by a run that is started and finished: a stored -4 reads as 0 and
        // becomes 1, while one at kMaxStage stays there.
        if (key == "Stage" && c.change) {
            user->RunGame();
            user->Finish(false);
        }
        EXPECT_EQ(user->*c.field, c.afterwards);
        // Saving writes the corrected number over the damaged one, so the next start reads a value
        // within its range.
        user->SaveData();
        EXPECT_EQ(Prefs::GetInt(c.key), c.afterwards);
        EXPECT_EQ(Prefs::GetString("nickname"), "Ann");
        // The User is removed at once and not at the end of a frame, so the next case does not
        // meet the old one.
        engine::DestroyImmediate(user->gameObject());
    }
}

TEST_F(ProgressTest, SaveWritesTheEightKeysWithTheirKindsAfterTheSaveEvent) {
    User* user = MakeUser();
    // Starts as true so that the check below also fails if the event never runs.
    bool stageWrittenWhenEventRan = true;
    user->onApplicationSaved += [&] { stageWrittenWhenEventRan = Prefs::HasKey("Stage"); };
    user->currentStage = 4;
    user->nickname = "Bo";
    StageManager::savedLastLevelPassed = 7;
    user->SaveData();
    EXPECT_FALSE(stageWrittenWhenEventRan);
    EXPECT_EQ(Prefs::GetInt("Stage", -1), 4);
    EXPECT_EQ(Prefs::GetInt("moneys", -1), 50);
    EXPECT_EQ(Prefs::GetInt("secondoryMoneys", -1), 0);
    EXPECT_EQ(Prefs::GetInt("Keys", -1), 0);
    EXPECT_EQ(Prefs::GetInt("knife", -1), 0);
    EXPECT_EQ(Prefs::GetInt("lastLevelNumber", 0), 7);
    EXPECT_EQ(Prefs::GetInt("TotalLevelsStarted", -1), 0);
    EXPECT_EQ(Prefs::GetString("nickname"), "Bo");
    // The timestamp is not part of SaveData. It is written on pause and on quit, as the tests
    // further down show.
    EXPECT_FALSE(Prefs::HasKey("previous_time"));
}

TEST_F(ProgressTest, LoadRaisesItsEventBeforeReading) {
    User* user = MakeUser();
    int coinsWhenEventRan = 0;
    user->onApplicationLoaded += [&] {
        coinsWhenEventRan = user->moneys;
        Prefs::SetInt("moneys", 99);   // a listener may still write before the read
    };
    // 5 exists in memory alone. The listener sees it, so the event comes before the read, and the
    // 99 written by the listener is what the read then finds.
    user->moneys = 5;
    user->LoadData();
    EXPECT_EQ(coinsWhenEventRan, 5);
    EXPECT_EQ(user->moneys, 99);
}

TEST_F(ProgressTest, AddingCoinsRaisesTotalAndLevelGainAndCountsTheLabel) {
    FakeScreens* screens = nullptr;
    User* user = MakeUser(&screens);
    // Creating the User may already have called the screens, so the list is cleared to leave the
    // calls of AddMoneys alone.
    screens->calls.clear();
    user->AddMoneys(200, MoneyType::MainCurrency, 1.0f);
    EXPECT_EQ(user->moneys, 250);
    // With true GetMoneys gives the gain of this level, 200, and with false the total, 50 + 200 =
    // 250.
    EXPECT_EQ(user->GetMoneys(true, MoneyType::MainCurrency), 200);
    EXPECT_EQ(user->GetMoneys(false, MoneyType::MainCurrency), 250);
    ASSERT_EQ(screens->calls.size(), 1u);
    EXPECT_EQ(screens->calls[0], "UpdateMoneyText 10 -1 1.000000");
}

TEST_F(ProgressTest, RemovingRubiesLeavesCoinsAndLabelsAlone) {
    FakeScreens* screens = nullptr;
    User* user = MakeUser(&screens);
    screens->calls.clear();
    user->RemoveMoneys(5, MoneyType::SecondoryCurrency, 0.0f);
    EXPECT_EQ(user->secondoryMoneys, 0);   // never below none
    // The total stops at 0, but the level's gain is not limited and records the full 5 taken away.
    EXPECT_EQ(user->GetMoneys(true, MoneyType::SecondoryCurrency), -5);
    EXPECT_EQ(user->moneys, 50);
    EXPECT_EQ(user->GetMoneys(true, MoneyType::MainCurrency), 0);
    EXPECT_TRUE(screens->calls.empty());
}

TEST_F(ProgressTest, AnUnknownCurrencyReadsZero) {
    User* user = MakeUser();
    // The casts make values outside the named currencies. The result is 0 for the total and for
    // the level's gain, not an error.
    EXPECT_EQ(user->GetMoneys(false, static_cast<MoneyType>(2)), 0);
    EXPECT_EQ(user->GetMoneys(true, static_cast<MoneyType>(-1)), 0);
}

TEST_F(ProgressTest, ApplicationPauseSavesProgressAndTimestampBeforeThePauseEvent) {
    User* user = MakeUser();
    user->currentStage = 3;
    bool savedFirst = false;
    user->onApplicationPaused += [&](bool paused) {
        // The listener itself looks into the store, so the flag turns true only if both the stage
        // and the timestamp were written before the event.
        savedFirst = paused && Prefs::GetInt("Stage", -1) == 3 && Prefs::HasKey("previous_time");
    };
    Frames(1);   // the engine tells started behaviours only
    engine::Engine::SendApplicationPause(true);
    EXPECT_TRUE(savedFirst);
    // Seconds since 1970 as a plain number.
    EXPECT_GT(std::stod(Prefs::GetString("previous_time")), 1.0e9);
}

TEST_F(ProgressTest, ApplicationResumeOnlyRaisesTheEvent) {
    User* user = MakeUser();
    int resumed = 0;
    user->onApplicationPaused += [&](bool paused) { resumed += paused ? 0 : 1; };
    Frames(1);
    engine::Engine::SendApplicationPause(false);
    EXPECT_EQ(resumed, 1);
    // No stage in the store means that coming back does not save. The pause before it is what
    // does.
    EXPECT_FALSE(Prefs::HasKey("Stage"));
}

TEST_F(ProgressTest, QuitSavesProgressAndTimestamp) {
    User* user = MakeUser();
    user->collectedKeys = 2;
    Frames(1);
    engine::Engine::SendApplicationQuit();
    // The 2 was set in memory only, so finding it in the store proves that quitting saved it.
    EXPECT_EQ(Prefs::GetInt("Keys", -1), 2);
    EXPECT_TRUE(Prefs::HasKey("previous_time"));
}

TEST_F(ProgressTest, StartLevelOverridePlaysThatLevelOnceAsIfTheStoreHeldTheOneBefore) {
    Prefs::SetInt("Stage", 2);
    User::startLevelOverride = 5;
    User* user = MakeUser();
    // The override counts levels from one and currentStage from zero, so 5 becomes 4.
    EXPECT_EQ(user->currentStage, 4);
    EXPECT_EQ(User::startLevelOverride, 0);
    // The override was set back to 0 when it was used, so a second load takes the stored 2 again.
    // The store was not changed by it.
    user->LoadData();
    EXPECT_EQ(user->currentStage, 2);
}

} // namespace
