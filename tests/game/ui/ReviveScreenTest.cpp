#include "GameScreensTest.h"

#include "engine/core/Time.h"
#include "engine/services/Services.h"
#include "engine/services/TestAdScreen.h"
#include "engine/ui/Button.h"
#include "game/character/Fighter.h"
#include "game/character/Follow.h"
#include "game/services/ADManager.h"
#include "game/ui/UIFinish.h"
#include "game/ui/UIGame.h"
#include "game/ui/UIHome.h"
#include "game/ui/UIPerfectButton.h"
#include "game/ui/UIReviveScreen.h"
#include "game/weapons/WeaponHandler.h"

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
        OfferSeen(level);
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
        // The screen of the services installed last: an earlier one may outlive its service.
        const auto closable = [] {
            const TestAdScreen* ad = TestAdScreen::instance.get();
            return ad && Autoplay::IsReady(ad->closeButton.get());
        };
        ASSERT_TRUE(RunUntil(closable, 12.0));
        Tap(TestAdScreen::instance->closeButton.get());
    }
    // The fighter is killed by an attack and the offer runs out: the death plays, the fail panel opens.
    void DieAndLetTheOfferRunOut() {
        User::instance->fighter->GetKilled();
        opened = Time::unscaledTime;
        RunTo(opened, 7.5);
        ASSERT_TRUE(Lost());
        ASSERT_TRUE(User::instance->fighter->dead);
    }
    // The fail panel's revive control, once it may be pressed; null when none is offered.
    static Button* ReviveControlOnceReady() {
        Button* button = finish()->reviveButton->button.get();
        return RunUntil([button] { return Autoplay::IsReady(button); }, 2.0) ? button : nullptr;
    }
    static Transform* Hands() { return User::instance->fighter->weaponHandler->handAnim->transform(); }
    // The run goes on with the fighter let go, the view clear.
    static bool Playing() {
        return User::instance->gameIsRunning && !User::instance->fighter->Cutscene &&
               UIManager::instance->blackFadeAlpha() == 0.0f;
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
    EXPECT_FALSE(finish()->reviveButton->gameObject()->activeSelf()) << "no revive offered on the fail panel";
    EXPECT_EQ(finish()->MainButton(), finish()->loseButton.get());
}

// After the offer ran out, the fail panel's video brings the dead fighter back where it fell,
// and the level goes on to its win.
TEST_F(ReviveScreenTest, AFailPanelVideoUndoesTheDeathAndTheLevelCanBeWon) {
    StartLevel(1);
    Transform* holder = Hands()->parent();
    const glm::vec3 handsAt = Hands()->localPosition();
    DieAndLetTheOfferRunOut();
    EXPECT_EQ(Hands()->parent(), nullptr) << "the hands were dropped";
    EXPECT_EQ(Fighter::GameCamera()->eulerOffset.x, -65.0f) << "the view turned to the sky";
    EXPECT_EQ(Application::levelsEnded, 1);

    Button* control = ReviveControlOnceReady();
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(finish()->MainButton(), control) << "a player takes the video first";
    Tap(control);
    CloseTheAdOnceItMayBeClosed();
    ASSERT_TRUE(RunUntil(&Playing, 3.0));
    const Fighter* fighter = User::instance->fighter.get();
    EXPECT_FALSE(fighter->dead);
    EXPECT_FALSE(fighter->isFinish);
    EXPECT_FALSE(fighter->Cutscene);
    EXPECT_EQ(Hands()->parent(), holder) << "the hands are held again";
    EXPECT_EQ(Hands()->localPosition(), handsAt);
    EXPECT_EQ(Fighter::GameCamera()->eulerOffset.x, Fighter::cameraPitch);
    EXPECT_FALSE(finish()->gameObject()->activeSelf());
    EXPECT_FALSE(finish()->failScreen->activeSelf());
    EXPECT_TRUE(UIManager::instance->gameModule->gameObject()->activeSelf()) << "the HUD is back";
    EXPECT_EQ(revive()->revivesCount, 1);
    EXPECT_EQ(Application::levelsEnded, 0) << "the loss was taken back";

    Autoplay::mode = Autoplay::Mode::Play;
    ASSERT_TRUE(RunUntil([] { return User::instance->currentStage == 1; }, 90.0)) << "the route went on to the win";
    EXPECT_TRUE(finish()->winScreen->activeSelf());
    EXPECT_FALSE(finish()->failScreen->activeSelf());
    EXPECT_EQ(Application::levelsEnded, 1);
}

// A service may grant the reward while its ad is still on screen: the game goes on only once the
// ad is closed, not behind it.
TEST_F(ReviveScreenTest, TheRevivePlaysOnceTheVideoIsClosed) {
    StartLevel(1);
    DieAndLetTheOfferRunOut();
    ADManager::instance->isADPlaying = true;
    User::instance->Revive();
    RunUntil([] { return false; }, 2.0);
    EXPECT_TRUE(Lost());
    EXPECT_TRUE(User::instance->fighter->dead);
    EXPECT_EQ(UIManager::instance->blackFadeAlpha(), 0.0f);
    ADManager::instance->isADPlaying = false;
    EXPECT_TRUE(RunUntil(&Playing, 3.0));
    EXPECT_FALSE(User::instance->fighter->dead);
}

// A video skipped before its reward, or none to show: the panel stays, the loss stands, and the
// retry is what goes on from it.
TEST_F(ReviveScreenTest, AFailPanelVideoNotFinishedOrNotReadyLeavesTheLoss) {
    for (SimulatedAdMode mode : {SimulatedAdMode::Skip, SimulatedAdMode::NoFill}) {
        StartLevel(1, mode);
        DieAndLetTheOfferRunOut();
        Button* control = ReviveControlOnceReady();
        ASSERT_NE(control, nullptr) << static_cast<int>(mode);
        Tap(control);
        RunUntil([] { return !ADManager::instance->isADPlaying; }, 12.0);
        RunUntil([] { return false; }, 2.0);
        EXPECT_TRUE(Lost()) << static_cast<int>(mode);
        EXPECT_TRUE(User::instance->fighter->dead);
        EXPECT_TRUE(finish()->gameObject()->activeSelf());
        EXPECT_EQ(revive()->revivesCount, 0);
        EXPECT_EQ(finish()->MainButton(), finish()->loseButton.get()) << "the autoplay retries rather than loop";
        Services::Shutdown();
    }
}

// One revive per level, whichever screen gave it: a second death is a loss with no video offered.
TEST_F(ReviveScreenTest, ASecondReviveInTheLevelIsNotOffered) {
    for (const bool fromFailPanel : {false, true}) {
        StartLevel(1);
        if (fromFailPanel) {
            DieAndLetTheOfferRunOut();
            Button* control = ReviveControlOnceReady();
            ASSERT_NE(control, nullptr);
            Tap(control);
        } else {
            User::instance->fighter->GetKilled();
            TapRevive();
        }
        CloseTheAdOnceItMayBeClosed();
        ASSERT_TRUE(RunUntil(&Playing, 3.0)) << fromFailPanel;
        User::instance->fighter->GetKilled();
        EXPECT_TRUE(Lost()) << fromFailPanel;
        EXPECT_FALSE(revive()->gameObject()->activeSelf());
        EXPECT_TRUE(User::instance->fighter->dead);
        EXPECT_FALSE(finish()->reviveButton->gameObject()->activeSelf()) << fromFailPanel;
        EXPECT_EQ(finish()->MainButton(), finish()->loseButton.get());
        EXPECT_EQ(revive()->revivesCount, 1);
        Services::Shutdown();
    }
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
