/*
 * Takes the session controller through start, win, loss, pause, slow motion and the revive offer.
 * Each test gets a fresh controller wired to the recording screens, with counters subscribed to
 * its events; it calls the controller directly and reads back its fields, the screen calls, the
 * stored preferences and the global time scale. Winning and losing count only while a run is open,
 * so RunGame comes before either. Effects that take time are moved on with Seconds.
 */
#include "engine/core/Time.h"
#include "engine/services/Services.h"
#include "game/enemies/Enemy.h"
#include "game/session/SessionFixture.h"
#include "support/RecordingAnalytics.h"

using engine::Prefs;
using engine::Time;

namespace {

class UserTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        user = MakeUser(&screens);
        // Subscribed after the controller has woken, so an event raised during start-up would not
        // be counted.
        user->onGameFinished += [this] { ++finished; };
        user->onGameFailed += [this] { ++failed; };
        user->onGameRunned += [this] { ++runned; };
        user->onRevive += [this] { ++reviveOffers; };
    }

    User* user = nullptr;
    FakeScreens* screens = nullptr;
    int finished = 0, failed = 0, runned = 0, reviveOffers = 0;
};

TEST_F(UserTest, StartUpShowsBothTotalsAndFadesIn) {
    // The two calls differ only in the second flag, which tells the two totals apart.
    const std::vector<std::string> expected{"UpdateMoneyText 00 -1 1.000000", "UpdateMoneyText 01 -1 1.000000",
                                            "FadeOnStart"};
    EXPECT_EQ(screens->calls, expected);
    EXPECT_EQ(User::instance.get(), user);
    EXPECT_EQ(engine::Application::targetFrameRate, 60);
    EXPECT_EQ(engine::Tweens::tweenCapacity(), 1500);
    EXPECT_EQ(engine::Tweens::sequenceCapacity(), 300);
}

TEST_F(UserTest, RunStartsCountingAndRaisesItsEvent) {
    user->RunGame();
    EXPECT_TRUE(user->gameIsRunning);
    EXPECT_EQ(user->totalLevelsStarted, 1);
    EXPECT_EQ(User::temporalGameStartedCount, 1);
    EXPECT_EQ(runned, 1);
    EXPECT_EQ(screens->calls.back(), "HideStartMenu");
}

TEST_F(UserTest, FinishAndFailAreIgnoredOutsideARun) {
    user->Finish(true);
    user->Fail(false);
    EXPECT_EQ(user->currentStage, 0);
    EXPECT_EQ(finished + failed, 0);
    EXPECT_EQ(engine::Application::levelsEnded, 0);
    EXPECT_FALSE(Prefs::HasKey("Stage"));

    user->RunGame();
    user->Finish(true);
    // The first Finish closed the run, so this one and the Fail after it must change nothing.
    user->Finish(true);
    user->Fail(true);
    EXPECT_EQ(user->currentStage, 1);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(engine::Application::levelsEnded, 1);
}

TEST_F(UserTest, WinSavesBeforeAdvancingAndForgetsTheRandomPick) {
    user->currentStage = 6;
    StageManager::savedLastLevelPassed = 11;
    user->RunGame();
    // Finish stores stage 6 and pick 11 as they stood during the run, then moves the counter to 7
    // and resets the pick to -1. Resetting first would lose the 11 from the store.
    user->Finish(true);
    EXPECT_EQ(user->currentStage, 7);
    EXPECT_EQ(Prefs::GetInt("Stage", -1), 6);            // the advanced counter goes with the next save
    EXPECT_EQ(Prefs::GetInt("lastLevelNumber", 0), 11);
    EXPECT_EQ(StageManager::savedLastLevelPassed, -1);
    EXPECT_EQ(User::temporalGameFinishedCount, 1);
    EXPECT_FALSE(user->gameIsRunning);
    EXPECT_EQ(screens->calls.back(), "FinishMenu");
    user->SaveData();
    EXPECT_EQ(Prefs::GetInt("Stage", -1), 7);
}

TEST_F(UserTest, WinWithoutScreensLeavesTheMenuClosed) {
    user->RunGame();
    // Drops what start-up and RunGame recorded, so a list that is still empty afterwards shows
    // that Finish called no screen.
    screens->calls.clear();
    user->Finish(false);
    EXPECT_TRUE(screens->calls.empty());
    EXPECT_EQ(finished, 1);
}

TEST_F(UserTest, LossKeepsTheLevelAndTheRandomPick) {
    user->currentStage = 6;
    StageManager::savedLastLevelPassed = 11;
    user->RunGame();
    // Unlike a win, a loss moves neither the counter nor the pick, though it still saves and
    // counts as an ended level.
    user->Fail(true);
    EXPECT_EQ(user->currentStage, 6);
    EXPECT_EQ(StageManager::savedLastLevelPassed, 11);
    EXPECT_EQ(Prefs::GetInt("Stage", -1), 6);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(screens->calls.back(), "FailMenu instant");
    EXPECT_EQ(engine::Application::levelsEnded, 1);
}

// A lost level reports the share of kills as a whole percentage, halves rounded to even.
TEST_F(UserTest, ALossReportsTheKilledShareRoundedToEven) {
    std::vector<RecordingAnalytics::Event> events;
    int flushes = 0;
    engine::Services::SetAnalytics(std::make_unique<RecordingAnalytics>(&events, &flushes));
    engine::GameObject* go = engine::GameObject::Create("Level");
    // The object stays inactive, so the level does not wake, and its instance is assigned by hand.
    go->SetActive(false);
    Level::instance = go->AddComponent<Level>();
    // Eighths are exact in binary, so the halves are true halves: 3 of 8 is 37.5 and goes up to
    // 38, while 1 of 8 is 12.5 and goes down to 12.
    for (const auto& [kills, progress] : {std::pair{3, 38}, {1, 12}, {5, 62}, {8, 100}}) {
        events.clear();
        Level::instance->currentLevelProgress = static_cast<float>(kills) / 8.0f;
        user->RunGame();
        user->Fail(false);
        ASSERT_EQ(events.back().name, "level_finish");
        // The share is read by its position in the event, so a change in the order of the
        // parameters breaks this check.
        EXPECT_EQ(events.back().params[10].second, engine::AnalyticsValue(progress)) << kills << " of 8";
    }
    // The recorder was given the addresses of two locals, so it is shut down while they still
    // exist.
    engine::Services::Shutdown();
}

TEST_F(UserTest, EndedLevelsQuitTheProgramWhenAsked) {
    // Losses and wins count alike: the loss makes one ended level, and the win makes two and
    // raises the request.
    engine::Application::quitAfterLevels = 2;
    user->RunGame();
    user->Fail(false);
    EXPECT_FALSE(engine::Engine::quitRequested());
    user->RunGame();
    user->Finish(true);
    EXPECT_TRUE(engine::Engine::quitRequested());
}

TEST_F(UserTest, PauseAndResumeAreIgnoredTwiceOrUnpaired) {
    user->RunGame();
    user->ResumeGame();
    EXPECT_TRUE(user->gameIsRunning);
    EXPECT_FALSE(user->gameIsPaused);
    user->PauseGame();
    // After two pauses a single resume must be enough to bring the scale back from 0 to 1.
    user->PauseGame();
    EXPECT_FALSE(user->gameIsRunning);
    EXPECT_TRUE(user->gameIsPaused);
    EXPECT_EQ(Time::timeScale, 0.0f);
    user->ResumeGame();
    EXPECT_TRUE(user->gameIsRunning);
    EXPECT_FALSE(user->gameIsPaused);
    EXPECT_EQ(Time::timeScale, 1.0f);
}

TEST_F(UserTest, PingPongSlowMotionDipsAndComesBack) {
    // The arguments are the target scale, the duration, whether to come back, and the delay. The
    // fixed step halves from 0.02 to 0.01 at once, before any time has passed.
    user->ChangeTimeScale(0.1f, 0.5f, true, 0.0f);
    EXPECT_EQ(Time::fixedDeltaTime, 0.01f);
    Seconds(0.1);   // the curve's peak, a fifth of the way
    EXPECT_NEAR(Time::timeScale, 0.1f, 0.02f);
    // That makes 0.55 seconds, just past the 0.5 second duration, so scale and step are both back
    // to normal.
    Seconds(0.45);
    EXPECT_FLOAT_EQ(Time::timeScale, 1.0f);
    EXPECT_EQ(Time::fixedDeltaTime, 0.02f);
    EXPECT_FALSE(user->SlowmotionTween.IsActive());
}

TEST_F(UserTest, ANewTimeScaleCompletesTheRunningSlowMotion) {
    user->ChangeTimeScale(0.1f, 0.5f, true, 0.0f);
    Seconds(0.2);
    // The dip must still be under way here, or completing it would prove nothing.
    ASSERT_LT(Time::timeScale, 0.9f);
    // Keeps its own handle to the first tween, because the next call may replace the one in the
    // controller.
    const engine::Tween first = user->SlowmotionTween;
    user->ChangeTimeScale(1.0f, 0.0f, false, 0.0f);
    EXPECT_FALSE(first.IsActive());
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_EQ(Time::fixedDeltaTime, 0.02f);
    // Waits past the planned end of the first effect, which would change the scale again if it
    // were still running.
    Seconds(0.5);
    EXPECT_EQ(Time::timeScale, 1.0f);
}

TEST_F(UserTest, LinearSlowMotionHoldsItsEndAndTheFineStep) {
    user->ChangeTimeScale(0.05f, 1.0f, false, 0.0f);
    Seconds(0.5);
    // Halfway from 1 to 0.05 is 1 - 0.5 * 0.95 = 0.525.
    EXPECT_NEAR(Time::timeScale, 0.525f, 0.02f);   // unscaled time drives it
    Seconds(1.0);
    EXPECT_FLOAT_EQ(Time::timeScale, 0.05f);
    EXPECT_EQ(Time::fixedDeltaTime, 0.01f);
}

TEST_F(UserTest, SlowMotionWaitsForItsDelay) {
    user->ChangeTimeScale(0.5f, 0.2f, false, 0.3f);
    // 0.25 is still inside the 0.3 second delay; the next wait reaches 0.65, past delay and
    // duration together at 0.5.
    Seconds(0.25);
    EXPECT_EQ(Time::timeScale, 1.0f);
    Seconds(0.4);
    EXPECT_FLOAT_EQ(Time::timeScale, 0.5f);
}

// A character that only records its pauses.
class Dummy : public Player {};

TEST_F(UserTest, ReviveOfferHoldsEveryCharacterAndOpensTheScreen) {
    engine::GameObject::Create("Stage")->AddComponent<Level>();
    auto* a = engine::GameObject::Create("A")->AddComponent<Dummy>();
    user->RunGame();
    int callbacks = 0;
    user->ShowRevive([&] { ++callbacks; });
    EXPECT_TRUE(a->Cutscene);
    EXPECT_EQ(reviveOffers, 1);
    // The run stays open during the offer; the characters are held through Cutscene alone.
    EXPECT_TRUE(user->gameIsRunning);
    EXPECT_EQ(screens->calls.back(), "ShowReviveScreen");
    ASSERT_EQ(screens->reviveFailed.size(), 1u);
    user->ShowRevive();   // without a callback the held ones are cleared
    EXPECT_TRUE(screens->reviveFailed.empty());
}

TEST_F(UserTest, ReviveFadesOutKillsCloseEnemiesAndResumes) {
    engine::GameObject* levelObject = engine::GameObject::Create("Stage");
    levelObject->AddComponent<Level>();
    auto makeEnemy = [&](const char* name, glm::vec3 at) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->transform()->SetPosition(at);
        go->transform()->SetParent(levelObject->transform());
        // Nothing spawns enemies here, so each one is entered in the level's list and in its total
        // by hand.
        Level::instance->allEnemies.emplace_back(go->AddComponent<Enemy>());
        Level::instance->totalEnemiesCount++;
        return go->GetComponent<Enemy>();
    };
    // The player is created at the origin, so the enemies stand 6 and 14 units away, on either
    // side of the killing distance.
    Enemy* near = makeEnemy("Near", {0, 0, 6});
    Enemy* far = makeEnemy("Far", {0, 0, 14});
    user->player = engine::GameObject::Create("Player")->AddComponent<Dummy>();
    user->RunGame();
    // Left alone this would hold the scale at 0.1; Revive has to end it and leave the scale at 1.
    user->ChangeTimeScale(0.1f, 1.0f, false, 0.0f);
    user->ShowRevive();
    user->Revive();
    EXPECT_EQ(Time::timeScale, 1.0f);
    // Counted from Revive, the screen is over half black at 0.3 seconds with nobody dead, and the
    // near enemy is dead at 0.4. The far one is still held at 1.2 and free at 1.3, when the black
    // is gone.
    Seconds(0.3);
    EXPECT_FALSE(near->dead);
    EXPECT_GT(screens->blackAlpha, 0.5f);
    Seconds(0.1);
    EXPECT_TRUE(near->dead);
    EXPECT_FALSE(far->dead);
    EXPECT_TRUE(far->Cutscene);
    Seconds(0.8);
    EXPECT_TRUE(far->Cutscene);
    Seconds(0.1);
    EXPECT_FALSE(far->Cutscene);
    EXPECT_TRUE(user->gameIsRunning);
    EXPECT_EQ(screens->blackAlpha, 0.0f);
    EXPECT_EQ(Level::instance->countKillEnemy(), 1);
}

TEST_F(UserTest, WithoutScreensARevivableDeathIsALoss) {
    // The screens have to be gone before the second controller wakes, since it starts to use them
    // then.
    engine::DestroyImmediate(screens->gameObject());
    User* bare = MakeUser();
    bare->RunGame();
    int callbacks = 0;
    bare->ShowRevive([&] { ++callbacks; });
    EXPECT_FALSE(bare->gameIsRunning);
    // With no screen to make the offer, the callback runs within the call itself and the run ends.
    EXPECT_EQ(callbacks, 1);
}

} // namespace
