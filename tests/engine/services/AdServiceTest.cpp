/*
 * Drives the simulated ad service through loading, showing, closing, rewards, banners and consent,
 * and checks the order of the events it raises. The AdServiceTest cases share a service with short
 * timings and a Recorder subscribed to it: they ask for an ad, advance the service by whole
 * frames, then compare the recorded text with an exact list, so a missing event and an extra one
 * both fail. The later tests stand apart: one hands a consent file from one service to the next,
 * one checks a static key validator, and AdFrameTest runs the service that Services installs on
 * the engine's own frames.
 */
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "engine/core/Time.h"
#include "engine/services/Services.h"
#include "engine/services/SimulatedAdService.h"
#include "engine/services/TestAdScreen.h"
#include "engine/ui/Button.h"
#include "engine/core/Objects.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

const std::string kKey(86, 'k');

// Records the service's events as text, in the order they are raised.
struct Recorder {
    std::vector<std::string> events;

    // The handlers keep a pointer to this Recorder, so it must stay at the same address for as
    // long as the service may raise events.
    void Watch(AdService& ads) {
        ads.onInitialized += [this](const AdSdkConfiguration& c) { events.push_back(c.consentDialogApplies ? "init+consent" : "init"); };
        WatchFormat("i.", ads.interstitial);
        WatchFormat("r.", ads.rewarded);
        ads.onRewardReceived += [this](const std::string& id, const AdReward&) { events.push_back("reward " + id); };
        ads.onBannerLoaded += [this](const std::string& id) { events.push_back("banner " + id); };
    }
    // The prefix goes into each handler by copy, because the parameter is gone by the time an
    // event fires. It tells interstitial events from rewarded ones in the shared list.
    void WatchFormat(const std::string& prefix, FullscreenAdEvents& e) {
        e.loaded += [this, prefix](const std::string& id) { events.push_back(prefix + "loaded " + id); };
        e.loadFailed += [this, prefix](const std::string& id, const AdError&) { events.push_back(prefix + "failed " + id); };
        e.displayed += [this, prefix](const std::string& id) { events.push_back(prefix + "displayed " + id); };
        e.displayFailed += [this, prefix](const std::string& id, const AdError&) { events.push_back(prefix + "displayFailed " + id); };
        e.clicked += [this, prefix](const std::string& id) { events.push_back(prefix + "clicked " + id); };
        e.hidden += [this, prefix](const std::string& id) { events.push_back(prefix + "hidden " + id); };
    }
    // Leaves the record empty, so the next comparison sees just the events raised after this one.
    std::vector<std::string> Take() { return std::exchange(events, {}); }
};

// Whole frames of 0.1 s: one second is ten updates.
SimulatedAdSettings Quick() {
    // With the frames used below, initialization takes two updates, a load three and a banner
    // refresh five. An ad lasts four, longer than the two after which Skip mode closes it, so a
    // skipped ad cannot have earned its reward.
    SimulatedAdSettings s;
    s.initSeconds = 0.2f;
    s.loadSeconds = 0.3f;
    s.interstitialSeconds = 0.4f;
    s.rewardedSeconds = 0.4f;
    s.skipSeconds = 0.2f;
    s.bannerRefreshSeconds = 0.5f;
    return s;
}

constexpr float kFrame = 0.1f;

class AdServiceTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        recorder.Watch(ads);
    }
    void Frames(int n) {
        // The small surplus keeps float rounding from leaving a sum just under a limit: three
        // frames make 0.3003 s against a load time of 0.3 s.
        for (int i = 0; i < n; ++i) ads.Update(kFrame + 1e-4f);
    }
    // Three frames complete the load and the fourth is the first with the ad on screen, so callers
    // start 0.1 s into the ad. No caller initializes the service first, and their expected lists
    // hold no "init": loading does not wait for it.
    void LoadAndShow(AdFormat format, const std::string& unit) {
        ads.Load(format, unit);
        Frames(3);
        ads.Show(format, unit, "revive");
        Frames(1);
    }
    SimulatedAdService ads{Quick()};
    Recorder recorder;
};

TEST_F(AdServiceTest, InterstitialLoadsShowsAndClosesOnlyWhenTheViewerCloses) {
    ads.Initialize(kKey);
    Frames(1);
    EXPECT_FALSE(ads.isInitialized());
    Frames(1);
    EXPECT_TRUE(ads.isInitialized());
    EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"init"}));

    ads.Load(AdFormat::Interstitial, "inter");
    Frames(2);
    EXPECT_FALSE(ads.IsReady(AdFormat::Interstitial, "inter"));
    Frames(1);
    EXPECT_TRUE(ads.IsReady(AdFormat::Interstitial, "inter"));
    EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"i.loaded inter"}));

    ads.Show(AdFormat::Interstitial, "inter", "finish_screen");
    ASSERT_TRUE(ads.shown());
    EXPECT_EQ(ads.shown()->placement, "finish_screen");
    EXPECT_FALSE(ads.IsReady(AdFormat::Interstitial, "inter"));
    Frames(1);
    EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"i.displayed inter"}));
    // Only 0.1 s of the ad's 0.4 s has passed. Ten more frames bring it to 1.1 s, well beyond the
    // point where it may be closed.
    EXPECT_FALSE(ads.shown()->closable());
    Frames(10);
    EXPECT_TRUE(ads.shown()->closable());
    EXPECT_TRUE(recorder.Take().empty()) << "an ad stays until it is closed";
    ads.Close();
    Frames(1);
    EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"i.hidden inter"}));
    EXPECT_FALSE(ads.shown());
    EXPECT_FALSE(ads.IsReady(AdFormat::Interstitial, "inter")) << "a shown ad is used up";
}

TEST_F(AdServiceTest, RewardedWatchedToTheEndGrantsTheRewardAsItCloses) {
    LoadAndShow(AdFormat::Rewarded, "rew");
    Frames(5);
    ASSERT_TRUE(ads.shown());
    // Six frames, 0.6 s, exceed the 0.4 s the reward takes. The ad is marked as earned while still
    // on screen, but the reward event must wait for the close and come before the hidden event.
    EXPECT_TRUE(ads.shown()->earned);
    EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"r.loaded rew", "r.displayed rew"}));
    ads.Close();
    Frames(1);
    EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"reward rew", "r.hidden rew"}));
}

TEST_F(AdServiceTest, RewardedClosedEarlyGrantsNothing) {
    LoadAndShow(AdFormat::Rewarded, "rew");
    ads.Click();
    // Close works although only 0.1 s of 0.4 s was watched. The ad goes away with its hidden event
    // and no reward.
    ads.Close();
    Frames(1);
    EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"r.loaded rew", "r.displayed rew", "r.clicked rew", "r.hidden rew"}));
}

TEST_F(AdServiceTest, SkippingViewerClosesRewardedAdsBeforeTheirReward) {
    ads.settings().mode = SimulatedAdMode::Skip;
    LoadAndShow(AdFormat::Rewarded, "rew");
    // Four frames on screen pass the 0.2 s skip time, and the ad is gone without a call to Close.
    Frames(3);
    EXPECT_FALSE(ads.shown());
    EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"r.loaded rew", "r.displayed rew", "r.hidden rew"}));
}

TEST_F(AdServiceTest, NoFillNeverLoadsAnAdNorABanner) {
    ads.settings().mode = SimulatedAdMode::NoFill;
    ads.Load(AdFormat::Interstitial, "inter");
    ads.CreateBanner("ban", BannerPosition::BottomCenter);
    ads.ShowBanner("ban");
    // Ten frames are ample for a load of three. The recorder hears of banners only when they load,
    // so the banner's part in this test is the absence of a "banner ban" entry.
    Frames(10);
    EXPECT_FALSE(ads.IsReady(AdFormat::Interstitial, "inter"));
    EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"i.failed inter"}));
}

TEST_F(AdServiceTest, ShowWithoutAReadyAdFailsToDisplay) {
    ads.Show(AdFormat::Interstitial, "inter");
    ads.Load(AdFormat::Rewarded, "rew");
    Frames(1);
    ads.Show(AdFormat::Rewarded, "rew"); // still loading
    Frames(1);
    EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"i.displayFailed inter", "r.displayFailed rew"}));
}

TEST_F(AdServiceTest, FailingLoadsReportFailureThenLoadAgain) {
    // The first two attempts use up the failures and the third succeeds. A failed load must leave
    // the unit free to be requested again.
    ads.settings().failingLoads = 2;
    for (int attempt = 0; attempt < 3; ++attempt) {
        ads.Load(AdFormat::Interstitial, "inter");
        Frames(3);
    }
    EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"i.failed inter", "i.failed inter", "i.loaded inter"}));
}

TEST_F(AdServiceTest, LoadWhileLoadingOrLoadedIsIgnored) {
    ads.Load(AdFormat::Interstitial, "inter");
    Frames(1);
    ads.Load(AdFormat::Interstitial, "inter");
    Frames(2);
    ads.Load(AdFormat::Interstitial, "inter");
    // The second request came 0.1 s into the load and the third after it had finished. Five frames
    // would complete another load of three, so a wrongly accepted third request would show up as a
    // second event.
    Frames(5);
    EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"i.loaded inter"}));
}

TEST_F(AdServiceTest, BannerReportsEachLoadWhileItExists) {
    ads.CreateBanner("ban", BannerPosition::BottomCenter);
    EXPECT_FALSE(ads.IsBannerShowing("ban"));
    ads.ShowBanner("ban");
    EXPECT_TRUE(ads.IsBannerShowing("ban"));
    // The first load ends after three frames and the refresh after five more, which gives two
    // reports.
    Frames(3 + 5);
    EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"banner ban", "banner ban"}));
    ads.HideBanner("ban");
    EXPECT_FALSE(ads.IsBannerShowing("ban"));
    ads.DestroyBanner("ban");
    Frames(10);
    EXPECT_TRUE(recorder.Take().empty());
}

// The test ad screen shows what the service plays, and its controls steer it as a viewer's taps.
TEST_F(AdServiceTest, TheTestAdScreenShowsTheAdAndItsControlsSteerTheService) {
    // The test runs for ten frames. At the usual 0.5 s the banner would load at 0.3 s and again at
    // 0.8 s, putting a second "banner ban" into the list.
    ads.settings().bannerRefreshSeconds = 100.0f;
    ads.onBannerClicked += [this](const std::string& id) { recorder.events.push_back("banner clicked " + id); };
    ads.CreateBanner("ban", BannerPosition::BottomCenter);
    ads.ShowBanner("ban");
    Frames(1);
    TestAdScreen* screen = FindObjectOfType<TestAdScreen>();
    ASSERT_NE(screen, nullptr);
    // The banner is already on display after one frame, though its load is reported only after the
    // third.
    EXPECT_TRUE(screen->banner->gameObject()->activeInHierarchy());
    EXPECT_FALSE(screen->adOnScreen());

    LoadAndShow(AdFormat::Rewarded, "rew");
    EXPECT_TRUE(screen->adOnScreen());
    EXPECT_FALSE(screen->closeButton->gameObject()->activeSelf()) << "no close before the reward is earned";
    screen->advert->onClick();
    screen->banner->onClick();
    // With the frame from LoadAndShow this makes 0.5 s, past the 0.4 s needed for the reward, so
    // the close button appears.
    Frames(4);
    EXPECT_TRUE(screen->closeButton->gameObject()->activeSelf());
    screen->closeButton->onClick();
    Frames(1);
    EXPECT_FALSE(screen->adOnScreen());
    EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"banner ban", "r.loaded rew", "r.displayed rew", "r.clicked rew",
                                                         "banner clicked ban", "reward rew", "r.hidden rew"}));
}

TEST(AdConsentTest, ConsentIsKeptBetweenLaunches) {
    const auto file = std::filesystem::temp_directory_path() / "steelwind-ads-consent-test";
    // A file left by an earlier run would make the first service start with consent.
    std::filesystem::remove(file);
    SimulatedAdSettings settings;
    settings.consentFile = file;
    settings.consentDialogApplies = true;
    {
        // The inner scope destroys this service before the second one is built, so the consent can
        // reach the second only through the file.
        SimulatedAdService first(settings);
        EXPECT_FALSE(first.hasUserConsent());
        first.SetHasUserConsent(true);
    }
    SimulatedAdService second(settings);
    EXPECT_TRUE(second.hasUserConsent());
    std::filesystem::remove(file);
}

TEST(AdKeyTest, ApplicationKeysAreEightySixSafeCharacters) {
    // 43 + 41 + 2 makes 86 characters, drawn from letters, digits, "-" and "_". The rejected keys
    // are one character short, of the right length but ending in "=", or empty.
    EXPECT_TRUE(AdService::IsWellFormedAppKey(std::string(43, 'a') + std::string(41, '9') + "-_"));
    EXPECT_FALSE(AdService::IsWellFormedAppKey(std::string(85, 'a')));
    EXPECT_FALSE(AdService::IsWellFormedAppKey(std::string(85, 'a') + "="));
    EXPECT_FALSE(AdService::IsWellFormedAppKey(""));
}

// The installed service advances with the engine's frames, also while the game is paused.
class AdFrameTest : public EngineTest {
protected:
    void TearDown() override {
        // The services go first, while the engine set up by the base fixture still stands.
        Services::Shutdown();
        EngineTest::TearDown();
    }
};

TEST_F(AdFrameTest, RewardedFlowRunsFrameByFrameWhilePaused) {
    ServicesConfig config;
    config.headless = true;
    config.ads = Quick();
    Services::Install(config);
    Recorder recorder;
    AdService& ads = Services::ads();
    recorder.Watch(ads);
    bool rewarded = false;
    ads.onRewardReceived += [&](const std::string&, const AdReward&) { rewarded = true; };
    // Pauses the game as soon as the ad appears. An ad timed by scaled time would then stand still
    // and never earn its reward.
    ads.rewarded.displayed += [](const std::string&) { Time::timeScale = 0.0f; };
    ads.rewarded.hidden += [](const std::string&) { Time::timeScale = 1.0f; };

    ads.Initialize(kKey);
    ads.Load(AdFormat::Rewarded, "rew");
    // Initialization and load start together; at 0.2 s against 0.3 s, "init" is recorded before
    // "r.loaded rew".
    Frames(30);
    ASSERT_TRUE(ads.IsReady(AdFormat::Rewarded, "rew"));
    ads.Show(AdFormat::Rewarded, "rew", "gift");
    Frames(1);
    EXPECT_EQ(Time::timeScale, 0.0f);
    Frames(30);
    // The cast is unchecked and relies on this configuration installing a SimulatedAdService.
    static_cast<SimulatedAdService&>(ads).Close();
    Frames(1);
    EXPECT_TRUE(rewarded);
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"init", "r.loaded rew", "r.displayed rew", "reward rew", "r.hidden rew"}));
}

} // namespace
