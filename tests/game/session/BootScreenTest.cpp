#include "game/ui/GameScreensTest.h"

#include <filesystem>
#include <unistd.h>
#include "engine/core/Time.h"
#include "engine/services/Services.h"
#include "game/session/Loading.h"

using namespace engine;

namespace {

// The program's start: the boot scene with its bar, the ads scheduler and the consent panel, up
// to the game scene taking over.
class BootScreenTest : public GameScreensTest {
protected:
    void SetUp() override {
        GameScreensTest::SetUp();
        data = std::filesystem::path(testing::TempDir()) / ("boot-" + std::to_string(::getpid()));
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
    }
    void TearDown() override {
        GameScreensTest::TearDown();
        Services::Shutdown();
        std::filesystem::remove_all(data);
    }

    // Starts the program's first scene over a mediation service that is up after `initSeconds`.
    void Boot(float initSeconds, bool consentRegion = false) {
        ServicesConfig config;
        config.headless = true;
        config.dataDir = data;
        config.ads.initSeconds = initSeconds;
        config.ads.consentDialogApplies = consentRegion;
        Services::Install(config);
        SceneManager::LoadSceneNow(SceneManager::BuildIndexOf("Boot"));
        started = Time::unscaledTime;
    }
    static bool InGame() { return SceneManager::activeScene()->name() == "Game"; }
    static Loading* loading() { return FindObjectOfType<Loading>(); }
    // Runs until `seconds` after the start.
    void RunTo(double seconds) const {
        RunUntil([] { return false; }, started + seconds - Time::unscaledTime);
    }
    // Seconds from the start until the game scene took over; negative when it did not within 20 s.
    double TimeToGame() const { return RunUntil(&InGame, 20.0) ? Time::unscaledTime - started : -1.0; }

    std::filesystem::path data;
    double started = 0.0;
};

TEST_F(BootScreenTest, WithTheServiceSoonUpTheGameTakesOverAfterThreeAndAHalfSeconds) {
    Boot(0.3f);
    RunTo(1.0);
    EXPECT_NEAR(loading()->progress(), 0.35f, 0.03f) << "half of the first phase";
    EXPECT_NEAR(TimeToGame(), 3.5, 0.1);
}

TEST_F(BootScreenTest, AServiceThatNeverStartsHoldsTheBarAtFortyTwoPercentForThreeSeconds) {
    Boot(1000.0f);
    RunTo(1.5);
    EXPECT_NEAR(loading()->progress(), 0.42f, 0.015f);
    RunTo(4.0);
    EXPECT_NEAR(loading()->progress(), 0.42f, 0.015f) << "the bar stands still";
    EXPECT_NEAR(TimeToGame(), 6.5, 0.1);
}

TEST_F(BootScreenTest, TheConsentPanelHoldsTheGameUntilAcceptedAndIsNotAskedAgain) {
    Boot(0.3f, true);
    RunTo(1.0);
    ASSERT_TRUE(loading()->waitForGdpr);
    EXPECT_TRUE(loading()->gdpr->gameObject()->activeSelf());
    RunTo(30.0);
    EXPECT_FALSE(InGame()) << "no consent, no game";
    EXPECT_NEAR(loading()->progress(), 0.7f, 0.01f);

    Button* accept = loading()->agreeButton.get();
    ASSERT_TRUE(RunUntil([accept] { return Autoplay::IsReady(accept); }, 1.0));
    Tap(accept);
    EXPECT_TRUE(Services::ads().hasUserConsent());
    EXPECT_NEAR(TimeToGame() - 30.0, 2.0, 0.15) << "a pause, the second phase and a pause";

    // The next launch: the service remembers the consent.
    Engine::Reset();
    Services::Shutdown();
    Boot(0.3f, true);
    RunTo(1.0);
    EXPECT_FALSE(loading()->waitForGdpr);
    EXPECT_NEAR(TimeToGame(), 3.5, 0.1);
}

} // namespace
