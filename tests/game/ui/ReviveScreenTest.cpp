#include "GameScreensTest.h"

#include "engine/core/Time.h"
#include "engine/services/Services.h"
#include "engine/services/TestAdScreen.h"
#include "engine/ui/Button.h"
#include "game/services/ADManager.h"
#include "game/ui/UIFinish.h"
#include "game/ui/UIHome.h"
#include "game/ui/UIPerfectButton.h"
#include "game/ui/UIReviveScreen.h"

using namespace engine;

namespace {

// The revive offer of a real level, opened as the fighter opens it when killed, with the ads
// scheduler over the simulated service and the ad on screen closed through the pointer.
class ReviveScreenTest : public GameScreensTest {
protected:
    void TearDown() override {
        GameScreensTest::TearDown();
        Services::Shutdown();
    }

    // The services with ads of `mode`, a scheduler, and the level started.
    void StartLevel(int level, SimulatedAdMode mode = SimulatedAdMode::Watch, bool offline = false) {
        ServicesConfig config;
        config.headless = true;
        config.offline = offline;
        config.ads.mode = mode;
        config.ads.initSeconds = 0.0f;
        Services::Install(config);
        GameObject* go = GameObject::Create("AD Manager");
        go->SetActive(false);
        auto* ads = go->AddComponent<ADManager>();
        ads->androidInterstitialAdUnitId = "inter";
        ads->androidRewardedAdUnitId = "rew";
        go->SetActive(true);
        User::startLevelOverride = level;
        LoadGame();
        ASSERT_TRUE(WaitForClearView());
        Tap(UIManager::instance->startButton.get());
        ASSERT_TRUE(User::instance->gameIsRunning);
        RunUntil([] { return false; }, 1.0);   // the rewarded ad loads
    }
    // The fighter is killed: the offer opens with a death callback that counts.
    void Die() {
        User::instance->ShowRevive([this] { ++deaths; });
        opened = Time::unscaledTime;
    }
    // Runs until `seconds` of unscaled time after the offer opened.
    static void RunTo(double opened, double seconds) {
        RunUntil([] { return false; }, opened + seconds - Time::unscaledTime);
    }
    void TapRevive() {
        Button* button = revive()->reviveButton->button.get();
        ASSERT_TRUE(RunUntil([button] { return Autoplay::IsReady(button); }, 2.0)) << "the revive button pops in";
        Tap(button);
    }
    void CloseTheAdOnceItMayBeClosed() {
        const auto closable = [] {
            const TestAdScreen* ad = FindObjectOfType<TestAdScreen>();
            return ad && Autoplay::IsReady(ad->closeButton.get());
        };
        ASSERT_TRUE(RunUntil(closable, 12.0));
        Tap(FindObjectOfType<TestAdScreen>()->closeButton.get());
    }
    static UIReviveScreen* revive() { return UIManager::instance->reviveScreen.get(); }
    static UIFinish* finish() { return UIManager::instance->finishModule.get(); }
    static bool Lost() { return !User::instance->gameIsRunning && finish()->failScreen->activeSelf(); }

    int deaths = 0;
    double opened = 0.0;
};

TEST_F(ReviveScreenTest, WithoutAnswerTheOfferEndsInTheLossAtSevenSecondsOfUnscaledTime) {
    StartLevel(12);
    User::instance->ChangeTimeScale(0.05f, 1.0f, false, 0.0f);   // killed in slow motion
    Die();
    EXPECT_TRUE(revive()->gameObject()->activeSelf());
    EXPECT_EQ(revive()->header->text, "LEVEL 12 FAILED");
    RunTo(opened, 2.9);
    EXPECT_FALSE(revive()->noThanksButton->interactable);
    RunTo(opened, 3.1);
    EXPECT_TRUE(revive()->noThanksButton->interactable) << "no-thanks after 3 s";
    RunTo(opened, 4.2);
    EXPECT_NEAR(revive()->noThanks->color.a, 0.5f, 0.01f);
    RunTo(opened, 6.9);
    EXPECT_FALSE(Lost());
    EXPECT_GT(revive()->counterProgressLine->fillAmount, 0.0f);
    EXPECT_EQ(deaths, 0);
    RunTo(opened, 7.1);
    EXPECT_TRUE(Lost()) << "the loss comes at 7 s";
    EXPECT_EQ(revive()->counterProgressLine->fillAmount, 0.0f) << "the ring is empty";
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_EQ(UIManager::instance->revivesCount(), 0);
}

TEST_F(ReviveScreenTest, AWatchedVideoRevivesOnceAndASecondDeathIsALossAtOnce) {
    StartLevel(1);
    Die();
    RunTo(opened, 6.4);
    TapRevive();   // just before the time-out: the video's end decides
    RunTo(opened, 7.5);
    EXPECT_FALSE(Lost()) << "the time-out was cancelled";
    CloseTheAdOnceItMayBeClosed();
    EXPECT_EQ(revive()->revivesCount, 1);
    EXPECT_FALSE(revive()->isReviveReady());
    ASSERT_TRUE(RunUntil([] { return User::instance->gameIsRunning && UIManager::instance->blackFadeAlpha() == 0.0f; }, 3.0));
    EXPECT_EQ(deaths, 0);
    RunUntil([] { return false; }, 0.5);
    EXPECT_FALSE(revive()->gameObject()->activeSelf());

    Die();
    EXPECT_TRUE(Lost()) << "a second death in the level goes straight to the loss";
    EXPECT_FALSE(revive()->gameObject()->activeSelf());
    EXPECT_EQ(deaths, 2) << "the callbacks of both deaths run";
}

// A video skipped before its reward, or none to show: the offer ends in the loss.
TEST_F(ReviveScreenTest, AVideoNotFinishedOrNotReadyLosesTheLevel) {
    for (SimulatedAdMode mode : {SimulatedAdMode::Skip, SimulatedAdMode::NoFill}) {
        StartLevel(1, mode);
        deaths = 0;
        Die();
        TapRevive();
        EXPECT_TRUE(RunUntil(&Lost, 3.0)) << static_cast<int>(mode);
        EXPECT_EQ(deaths, 1);
        EXPECT_EQ(revive()->revivesCount, 0);
        Services::Shutdown();
    }
}

TEST_F(ReviveScreenTest, OfflineDeathIsALossAtOnceWithTheFailPanelFadingIn) {
    StartLevel(1, SimulatedAdMode::Watch, true);
    Die();
    EXPECT_TRUE(Lost());
    EXPECT_FALSE(revive()->gameObject()->activeSelf()) << "no offer";
    EXPECT_EQ(deaths, 1);
    EXPECT_LT(finish()->canvas->alpha, 0.5f) << "the fail panel fades in rather than popping";
}

TEST_F(ReviveScreenTest, PausingTheApplicationUnderAnAdLeavesThePauseMenuShut) {
    StartLevel(1);
    Die();
    TapRevive();
    ASSERT_TRUE(ADManager::instance->isADPlaying);
    Engine::SendApplicationPause(true);
    EXPECT_FALSE(UIManager::instance->homeScreen->gameObject()->activeSelf());
    Engine::SendApplicationPause(false);
    CloseTheAdOnceItMayBeClosed();
    EXPECT_EQ(revive()->revivesCount, 1);
}

} // namespace
