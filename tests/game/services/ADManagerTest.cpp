/*
 * Runs the ad scheduler against a simulated ad service and checks what callers hear, what happens
 * to game time and which analytics events come out. Start installs the service, swaps in a
 * recorder for analytics and wakes the scheduler. A test then asks for an ad through the static
 * ADManager calls, lets time pass with Seconds and ends the ad with CloseAd. AdEvents returns the
 * ad events gathered since it was last called and empties the record, so the order of those calls
 * matters.
 */
#include <memory>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/services/Services.h"
#include "engine/tween/Tweens.h"
#include "game/services/ADManager.h"
#include "support/EngineTest.h"
#include "support/SessionStub.h"
#include "support/RecordingAnalytics.h"

using namespace engine;

namespace {

const std::string kKey(86, 'k');

// The scheduler over the simulated service, with ads that load in a second, interstitials that may
// be closed after 5 s and rewarded ads earned after 10 s; every analytics event is kept.
class ADManagerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The switch is static and outlives a test, so it is cleared on the way in as well as on
        // the way out.
        ADManager::adsSwitchedOff = false;
    }
    void TearDown() override {
        ADManager::adsSwitchedOff = false;
        // The recorder holds pointers to this fixture's events and flushes, so the services are
        // shut down while those members still exist.
        Services::Shutdown();
        EngineTest::TearDown();
    }

    // Installs the services and starts a scheduler; `settings` shapes the simulated service.
    ADManager* Start(SimulatedAdSettings settings = {}, bool offline = false) {
        // These two values override what the caller passed. The service is ready without delay,
        // and a refresh interval of 1000 s keeps unrequested banner events out of the lists.
        settings.initSeconds = 0.0f;
        settings.bannerRefreshSeconds = 1000.0f;
        ServicesConfig config;
        config.headless = true;
        config.offline = offline;
        config.ads = settings;
        Services::Install(config);
        Services::SetAnalytics(std::make_unique<RecordingAnalytics>(&events, &flushes));
        GameObject* go = GameObject::Create("AD Manager");
        // The object is inactive while the key and the unit ids are filled in, so the scheduler
        // has them when it wakes.
        go->SetActive(false);
        auto* ads = go->AddComponent<ADManager>();
        ads->applicationKey = kKey;
        ads->androidInterstitialAdUnitId = "inter";
        ads->androidRewardedAdUnitId = "rew";
        ads->androidBannerADUnitId = "ban";
        go->SetActive(true);
        // A load takes 1 s, so after 1.2 s the first interstitial and rewarded ad are ready,
        // unless the settings make the loads fail.
        Seconds(1.2);
        return ads;
    }
    // The cast is unchecked and relies on the simulated service that Start installs, so this must
    // not be called before Start.
    SimulatedAdService& service() { return static_cast<SimulatedAdService&>(Services::ads()); }
    void CloseAd() {
        service().Close();
        // The frames give the close time to travel through the service and the scheduler before
        // the test looks at the result.
        Frames(2);
    }
    // The ad events' results, as "<event> <ad type> <placement> <result>".
    std::vector<std::string> AdEvents() {
        std::vector<std::string> out;
        for (const auto& e : events)
            if (e.name.rfind("video_ads_", 0) == 0)
                out.push_back(e.name + " " + e.Text("ad_type") + " " + e.Text("placement") + " " + e.Text("result"));
        // Everything recorded is dropped here, including events that the filter skipped. Tests
        // also call this just to throw away earlier events.
        events.clear();
        return out;
    }

    std::vector<RecordingAnalytics::Event> events;
    int flushes = 0;
};

TEST_F(ADManagerTest, AnInterstitialFreezesTheGameUntilItIsClosed) {
    ADManager* ads = Start();
    float tweened = 0.0f;
    // The tween lasts 10 s, so it is still running during and after the 6 s ad, and its time scale
    // can be seen to drop to 0 and return to 1.
    Tween tween = Tweens::To([&] { return tweened; }, [&](float v) { tweened = v; }, 1.0f, 10.0f);
    bool hidden = false;
    ADManager::ShowInterstitialAd("finish_screen", [&] { hidden = true; });
    EXPECT_EQ(Time::timeScale, 0.0f);
    EXPECT_TRUE(ads->isADPlaying);
    EXPECT_EQ(tween.timeScale(), 0.0f);
    // By 6 s the ad may be closed, yet nothing happens until the viewer does so. The wait also
    // shows that Seconds moves on while game time stands still.
    Seconds(6.0);
    EXPECT_FALSE(hidden) << "the ad is on screen until it is closed";
    CloseAd();
    EXPECT_TRUE(hidden);
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_FALSE(ads->isADPlaying);
    EXPECT_EQ(tween.timeScale(), 1.0f);
    EXPECT_EQ(AdEvents(), (std::vector<std::string>{"video_ads_available interstitial finish_screen success",
                                                    "video_ads_started interstitial finish_screen start",
                                                    "video_ads_watch interstitial finish_screen watched"}));
}

TEST_F(ADManagerTest, InterstitialsAreHeldBackFortySecondsOfRealTimeEvenWhenNoneWasReady) {
    SimulatedAdSettings settings;
    settings.mode = SimulatedAdMode::NoFill;
    Start(settings);
    int hides = 0;
    ADManager::ShowInterstitialAd("finish_screen", [&] { ++hides; });
    EXPECT_EQ(hides, 1) << "no ad: the caller goes on at once";
    EXPECT_EQ(AdEvents(), (std::vector<std::string>{"video_ads_available interstitial finish_screen not_available"}));
    Time::timeScale = 0.1f;   // slow motion does not stretch the gate
    // 39 s at a tenth of the speed is 3.9 s of game time. The gate opens between 39 s and 40.5 s
    // after the first request, so it follows real time.
    Seconds(39.0);
    ADManager::ShowInterstitialAd("fail_screen", [&] { ++hides; });
    EXPECT_EQ(hides, 2);
    EXPECT_TRUE(AdEvents().empty()) << "held back silently";
    Seconds(1.5);
    // The refused request at 39 s must not restart the gate, or this one, 1.5 s later, would be
    // held back as well.
    ADManager::ShowInterstitialAd("fail_screen", [&] { ++hides; });
    EXPECT_EQ(AdEvents(), (std::vector<std::string>{"video_ads_available interstitial fail_screen not_available"}));
}

TEST_F(ADManagerTest, AnEarnedRewardHoldsInterstitialsBackThirtySeconds) {
    Start();
    ADManager::ShowRewardedAd([](bool) {}, "gift");
    // The ad stays up past the 10 s needed to earn the reward, because a cancelled one would not
    // test this hold.
    Seconds(10.5);
    CloseAd();
    // The events of the rewarded ad are thrown away, so the lists below contain just those of the
    // interstitial.
    AdEvents();
    Seconds(20.0);
    ADManager::ShowInterstitialAd("finish_screen");
    EXPECT_TRUE(AdEvents().empty()) << "20 s after the reward";
    Seconds(11.0);
    ADManager::ShowInterstitialAd("finish_screen");
    // The two events are the available and the started one. The watch event comes when an ad is
    // closed, and this one is still on screen.
    EXPECT_EQ(AdEvents().size(), 2u) << "31 s after the reward the interstitial shows";
}

// How a rewarded ad ends: what the caller hears (once) and which outcome is reported (once).
TEST_F(ADManagerTest, RewardedOutcomesReachTheCallerOnceAndAreReportedOnce) {
    struct Case {
        const char* name;
        bool click;
        double watch;   // s on screen before the viewer closes it
        // All answers are kept in order, so a second call of the callback fails the comparison
        // even if it repeats the first value.
        std::vector<bool> answers;
        const char* outcome;
    };
    const Case cases[] = {
        {"closed early", false, 3.0, {false}, "canceled"},
        {"watched", false, 10.5, {true}, "watched"},
        {"clicked, then watched", true, 10.5, {true}, "clicked"},
    };
    ADManager* ads = Start();
    for (const Case& c : cases) {
        // The ad shown in the previous case is used up, and a new one takes 1 s to load.
        Seconds(1.5);   // the next ad loads
        AdEvents();
        std::vector<bool> answers;
        ADManager::ShowRewardedAd([&](bool success) { answers.push_back(success); }, "shop");
        // The click alone gives no answer and no event of its own. It changes the outcome of the
        // single watch event from watched to clicked.
        if (c.click) service().Click();
        Seconds(c.watch);
        CloseAd();
        // The extra second gives a late or repeated answer the chance to show up before the counts
        // are compared.
        Seconds(1.0);
        EXPECT_EQ(answers, c.answers) << c.name;
        EXPECT_EQ(AdEvents(), (std::vector<std::string>{"video_ads_available rewarded shop success",
                                                        "video_ads_started rewarded shop start",
                                                        std::string("video_ads_watch rewarded shop ") + c.outcome}))
            << c.name;
        EXPECT_FALSE(ads->isADPlaying) << c.name;
    }
}

TEST_F(ADManagerTest, ARewardedAdThatCannotBeShownAnswersFalse) {
    SimulatedAdSettings settings;
    settings.mode = SimulatedAdMode::NoFill;
    ADManager* ads = Start(settings);
    std::vector<bool> answers;
    ADManager::ShowRewardedAd([&](bool success) { answers.push_back(success); }, "revive_screen");
    EXPECT_EQ(answers, std::vector<bool>{false}) << "not ready: at once";
    EXPECT_EQ(AdEvents(), (std::vector<std::string>{"video_ads_available rewarded revive_screen not_available"}));

    // Loaded, shown, then the display fails: the caller is not left waiting.
    service().settings().mode = SimulatedAdMode::Watch;
    // After one failed load the scheduler waits 2 s and the new load takes 1 s, so 5 s is enough
    // for a rewarded ad to be ready in the new mode.
    Seconds(5.0);
    answers.clear();
    ADManager::ShowRewardedAd([&](bool success) { answers.push_back(success); }, "revive_screen");
    ASSERT_TRUE(ads->isADPlaying);
    // The failure is raised by hand through the service's callback while the ad counts as playing.
    // It must answer the caller and also lift the freeze.
    Services::ads().rewarded.displayFailed("rew", AdError{-23, "gone"});
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_FALSE(ads->isADPlaying);
    EXPECT_EQ(Time::timeScale, 1.0f);
}

TEST_F(ADManagerTest, ThreeFailedLoadsInARowWaitEightSecondsBeforeTheNextTry) {
    // The delay doubles with each failure in a row: 2 s after the first, 4 s after the second, 8 s
    // after the third, up to a limit of 256 s.
    EXPECT_EQ(ADManager::RetryDelay(1), 2.0f);
    EXPECT_EQ(ADManager::RetryDelay(3), 8.0f);
    EXPECT_EQ(ADManager::RetryDelay(40), 256.0f) << "capped instead of overflowing";
    SimulatedAdSettings settings;
    settings.failingLoads = 6;   // three for each kind
    Start(settings);
    // Loads end at 1 s (failed), 1+2+1 = 4 s (failed), 4+4+1 = 9 s (failed), 9+8+1 = 18 s (loaded).
    Seconds(16.5);
    // Start has already used 1.2 s, so this is 17.7 s, just before the fourth load ends at 18 s.
    // One second later, at 18.7 s, both ads are ready.
    EXPECT_FALSE(Services::ads().IsReady(AdFormat::Interstitial, "inter"));
    EXPECT_FALSE(Services::ads().IsReady(AdFormat::Rewarded, "rew"));
    Seconds(1.0);
    EXPECT_TRUE(Services::ads().IsReady(AdFormat::Interstitial, "inter"));
    EXPECT_TRUE(Services::ads().IsReady(AdFormat::Rewarded, "rew"));
}

TEST_F(ADManagerTest, TheBannerIsCreatedOnceOnTheFirstEntryIntoTheGameScene) {
    SceneManager::SetBuildScenes({"Boot", "Game"});
    // The boot scene is loaded before Start, so the scheduler wakes there and the change to scene
    // 1 is its first entry into the game.
    SceneManager::LoadSceneNow(0);
    Start();
    EXPECT_FALSE(Services::ads().IsBannerShowing("ban")) << "not on the boot screen";
    SceneManager::LoadSceneNow(1);
    EXPECT_TRUE(Services::ads().IsBannerShowing("ban"));
    // The banner is hidden by hand, so if it showed after the reload, that could only come from
    // the scheduler making it again.
    Services::ads().HideBanner("ban");
    SceneManager::LoadSceneNow(1);
    EXPECT_FALSE(Services::ads().IsBannerShowing("ban")) << "a reload does not make it again";

    // Its refreshes are reported while a level runs, and not under a full-screen ad.
    User* user = MakeSession(true);
    // Of the two refreshes, the first happens during a level and the second after gameIsRunning is
    // cleared, so a single watched event is expected.
    Services::ads().onBannerLoaded("ban");
    user->gameIsRunning = false;
    Services::ads().onBannerLoaded("ban");
    EXPECT_EQ(AdEvents(), (std::vector<std::string>{"video_ads_watch banner main_screen watched"}));
    // The level is still marked as not running here, so a click is reported even where a refresh
    // is not.
    Services::ads().onBannerClicked("ban");
    EXPECT_EQ(AdEvents(), (std::vector<std::string>{"video_ads_watch banner main_screen clicked"}));
}

TEST_F(ADManagerTest, SwitchedOffAdsGrantRewardsAtOnceAndShowNothing) {
    // The switch is set before Start, so the scheduler finds it when it wakes and requests no ads
    // at all.
    ADManager::adsSwitchedOff = true;
    Start();
    std::vector<bool> answers;
    int hides = 0;
    ADManager::ShowRewardedAd([&](bool success) { answers.push_back(success); }, "shop");
    ADManager::ShowInterstitialAd("finish_screen", [&] { ++hides; });
    // The caller is told that the reward was earned, so features paid for with an ad keep working
    // without one.
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_EQ(hides, 1);
    EXPECT_FALSE(Services::ads().IsReady(AdFormat::Interstitial, "inter")) << "nothing was loaded";
    EXPECT_FALSE(service().shown());
    EXPECT_TRUE(AdEvents().empty());
}

TEST_F(ADManagerTest, AdEventsCarryTheConnection) {
    Start({}, true);
    ADManager::ShowRewardedAd([](bool) {}, "chest_room");
    // A single event is expected: no ad can start offline, so no started event follows the first
    // one.
    ASSERT_EQ(events.size(), 1u);
    // The connection is looked up as the last parameter, so a new parameter has to be added before
    // it or this check fails.
    EXPECT_EQ(events[0].params.back(), (std::pair<std::string, AnalyticsValue>{"connection", false}));
}

} // namespace
