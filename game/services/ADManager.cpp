/*
 * Carries a request for a full-screen ad from the static entry points to the ad service and brings
 * the answer back to the caller's callback. A Run method checks the switches, records the
 * placement, clears the outcome flag and shows the ad if one is ready; the service's events later
 * unfreeze the game, load the next ad, report the outcome and answer the caller. Both full-screen
 * kinds share RunnedADPlacment, isEventFired and isADPlaying, so this state describes one ad at a
 * time. The unit ids must be set before the service starts, because they decide which kinds get
 * listeners.
 */
#include "game/services/ADManager.h"

#include <algorithm>
#include <vector>
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/services/Services.h"
#include "engine/tween/Tweens.h"
#include "game/services/AudioHandler.h"
#include "game/session/Loading.h"
#include "game/session/User.h"

using engine::AdFormat;
using engine::AdService;
using engine::Services;

STEELWIND_COMPONENT(ADManager);

namespace {

// The sound player's music channel: it pauses under a full-screen ad and plays again afterwards
// when music is switched on.
engine::AudioSource* MusicChannel() {
    return AudioHandler::instance ? AudioHandler::instance->musicSource.get() : nullptr;
}

void PauseMusicChannel() {
    if (engine::AudioSource* music = MusicChannel()) music->Pause();
}

void PlayMusicChannelIfOn() {
    engine::AudioSource* music = MusicChannel();
    // A channel that is already playing is left alone.
    if (music && AudioHandler::musicOn() && !music->isPlaying()) music->Play();
}

void SetPlayingTweensTimeScale(float scale) {
    // Only the tweens playing at this moment are touched; one started later keeps its own scale.
    std::vector<engine::Tween> playing;
    engine::Tweens::PlayingTweens(playing);
    for (engine::Tween& tween : playing) tween.SetTimeScale(scale);
}

// The game clock stands still while an ad holds timeScale at 0, so the interstitial gap is
// measured on the unscaled one.
float Now() { return static_cast<float>(engine::Time::unscaledTime); }

} // namespace

// ---- entry points ----

void ADManager::ShowRewardedAd(std::function<void(bool)> callback, const std::string& adPlacement) {
    if (!instance) {
        // Granted, as RunRewardedAd does with ads disabled.
        if (callback) callback(true);
        return;
    }
    instance->RunRewardedAd(std::move(callback), adPlacement);
}

void ADManager::ShowInterstitialAd(const std::string& adPlacement, std::function<void()> onHideCallback) {
    if (!instance) {
        if (onHideCallback) onHideCallback();
        return;
    }
    instance->RunInterstitialAd(adPlacement, std::move(onHideCallback));
}

// ---- start ----

void ADManager::Awake() {
    instance = this;
    // The switch can only turn ads off; a scene that has them off stays off.
    if (adsSwitchedOff) enableAds = false;
    SetADUnitIds();
    InitializeSDKs();
    engine::DontDestroyOnLoad(gameObject());
}

// Copies the scene's Android ids into the working ones, which the rest of the code reads. It has
// to run before InitializeSDKs, as OnSdkInitialized skips a kind whose working id is empty.
void ADManager::SetADUnitIds() {
    interstitialAdUnitId = androidInterstitialAdUnitId;
    rewardedAdUnitId = androidRewardedAdUnitId;
    bannerADUnitId = androidBannerADUnitId;
}

void ADManager::InitializeSDKs() {
    engine::Handle<ADManager> self(this);
    AdService& ads = Services::ads();
    // Added before Initialize, so the event is heard however soon it comes. The listener holds a
    // handle and tests it, so an event that outlives this object does nothing.
    ads.onInitialized += [self](const engine::AdSdkConfiguration& configuration) {
        if (self) self->OnSdkInitialized(configuration);
    };
    // Only a warning: the service is still initialized, with the empty key.
    if (applicationKey.empty()) engine::Log::Warning("ads: no application key is set");
    ads.Initialize(applicationKey);
}

void ADManager::OnSdkInitialized(const engine::AdSdkConfiguration& configuration) {
    AdService& ads = Services::ads();
    if (mediationDebug) ads.ShowMediationDebugger();
    // The boot screen, if it is still there: its objects are not all awake when this one wakes.
    Loading* loading = engine::FindObjectOfType<Loading>();
    if (configuration.consentDialogApplies && loading && !ads.hasUserConsent()) loading->ShowGDPR();
    if (enableAds) {
        // An empty id leaves its kind without listeners and without a first load. The Run methods
        // test the full-screen ids again, so a request for such a kind ends as not available.
        if (!interstitialAdUnitId.empty()) InitializeInterstitialAds();
        if (!rewardedAdUnitId.empty()) InitializeRewardedAds();
        if (!bannerADUnitId.empty()) InitializeBannerAds();
    }
    // Outside the enableAds test, so attribution starts with ads switched off too.
    if (attribution) attribution->SetActive(true);
}

void ADManager::InitializeInterstitialAds() {
    // The id goes in as a pointer to member, so a listener compares against the value held when
    // the event arrives. Listening starts before the first load so that its result is heard.
    ListenToFullscreen(Services::ads().interstitial, &ADManager::interstitialAdUnitId,
                       {&ADManager::OnInterstitialLoaded, &ADManager::OnInterstitialLoadedFailed,
                        &ADManager::OnInterstitialFailedToDisplay, &ADManager::OnInterstitialClicked,
                        &ADManager::OnInterstitialClosed});
    LoadInterstitial();
}

void ADManager::InitializeRewardedAds() {
    AdService& ads = Services::ads();
    ListenToFullscreen(ads.rewarded, &ADManager::rewardedAdUnitId,
                       {&ADManager::OnRewardedLoaded, &ADManager::OnRewardedLoadedFailed,
                        &ADManager::OnRewardedFailedToDisplay, &ADManager::OnRewardedClicked,
                        &ADManager::OnRewardedClosed});
    engine::Handle<ADManager> self(this);
    // The reward comes through an event of its own, outside the five that ListenToFullscreen
    // connects, and needs the same check of the unit.
    ads.onRewardReceived += [self](const std::string& unit, const engine::AdReward&) {
        if (self && unit == self->rewardedAdUnitId) self->OnRewardRecived();
    };
    LoadRewardedAd();
}

// The service reports every unit through the same events: each listener checks that the event is
// for this kind's unit.
void ADManager::ListenToFullscreen(engine::FullscreenAdEvents& events, std::string ADManager::*unit,
                                   const FullscreenCallbacks& on) {
    engine::Handle<ADManager> self(this);
    // The common path of the five listeners below: it drops an event whose manager is gone or
    // whose id is another unit's, then calls the handler through its member pointer.
    auto call = [self, unit](const std::string& id, Callback callback) {
        if (self && id == self.get()->*unit) (self.get()->*callback)();
    };
    events.loaded += [call, c = on.loaded](const std::string& id) { call(id, c); };
    // The handlers take no arguments, so the error's details end here.
    events.loadFailed += [call, c = on.loadFailed](const std::string& id, const engine::AdError&) { call(id, c); };
    events.displayFailed += [call, c = on.failedToDisplay](const std::string& id, const engine::AdError&) {
        call(id, c);
    };
    events.clicked += [call, c = on.clicked](const std::string& id) { call(id, c); };
    events.hidden += [call, c = on.closed](const std::string& id) { call(id, c); };
}

void ADManager::InitializeBannerAds() {
    engine::Handle<ADManager> self(this);
    AdService& ads = Services::ads();
    ads.onBannerLoaded += [self](const std::string& unit) {
        if (self && unit == self->bannerADUnitId) self->OnBannedLoaded();
    };
    ads.onBannerClicked += [self](const std::string& unit) {
        if (self && unit == self->bannerADUnitId) self->OnBannedClicked();
    };
    // The starting scene is noted so that OnActiveSceneChanged can tell entering the game scene
    // from loading it again.
    sceneName_ = engine::SceneManager::activeScene()->name();
    engine::SceneManager::sceneLoaded += [self](engine::Scene* scene) {
        if (self) self->OnActiveSceneChanged(scene);
    };
}

// ---- interstitials ----

void ADManager::RunInterstitialAd(const std::string& placement, std::function<void()> onHide) {
    // A refused request answers the caller at once, sends no report and leaves the time stamp
    // alone, so asking repeatedly does not lengthen the gap.
    if (!enableAds || isTimeRefreshed()) {
        if (onHide) onHide();
        return;
    }
    RunnedADPlacment = placement;
    isEventFired = false;
    // The gap runs from the attempt, whether or not an ad is ready: a request at 100 s holds
    // interstitials back until 140 s, and one at 139 s goes straight to its callback.
    SetTimestamp(interstitialGap);
    AdService& ads = Services::ads();
    if (!interstitialAdUnitId.empty() && ads.IsReady(AdFormat::Interstitial, interstitialAdUnitId)) {
        // Kept for RunHideCallback, which both the closing of the ad and a failure to display it
        // call.
        onInterstitialHideCallback = std::move(onHide);
        ads.Show(AdFormat::Interstitial, interstitialAdUnitId, placement);
        EnableConditionsForVideo();
        EventsManager::SendEvent_ads(SendEventType::video_ads_available, SendEventADType::interstitial, placement, "success");
        EventsManager::SendEvent_ads(SendEventType::video_ads_started, SendEventADType::interstitial, placement, "start");
    } else {
        // Reported before the caller goes on, so the report precedes what follows from it.
        EventsManager::SendEvent_ads(SendEventType::video_ads_available, SendEventADType::interstitial, placement,
                                     "not_available");
        // No load is requested here; loads come from the start, from the end of an ad and from
        // RetryLoad.
        if (onHide) onHide();
    }
}

void ADManager::LoadInterstitial() { Services::ads().Load(AdFormat::Interstitial, interstitialAdUnitId); }

// Ends the run of failures, so the next one waits 2 s again.
void ADManager::OnInterstitialLoaded() { retryAttempt = 0; }

void ADManager::OnInterstitialLoadedFailed() {
    // Counted before the delay is worked out: successive failures wait 2, 4, 8 and so on up to 256
    // s, reached at the eighth and kept from then on.
    retryAttempt = std::min(retryAttempt + 1, maxRetryExponent);
    StartCoroutine(RetryLoad(AdFormat::Interstitial, RetryDelay(retryAttempt)));
}

// A click uses up the single outcome report, so the "watched" sent on closing is then dropped.
void ADManager::OnInterstitialClicked() { SendOutcomeOnce(SendEventADType::interstitial, "clicked"); }

void ADManager::OnInterstitialClosed() {
    RunHideCallback();
    DisableConditionsForVideo();
    LoadInterstitial();
    SendOutcomeOnce(SendEventADType::interstitial, "watched");
}

// The caller still goes on: the ad it waited for will not come.
void ADManager::OnInterstitialFailedToDisplay() {
    // No outcome is reported for an ad that did not appear.
    DisableConditionsForVideo();
    LoadInterstitial();
    RunHideCallback();
}

// ---- rewarded ads ----

void ADManager::RunRewardedAd(std::function<void(bool)> callback, const std::string& placement) {
    // isTimeRefreshed is not asked: the gap holds back interstitials only.
    if (!enableAds) {
        if (callback) callback(true);
        return;
    }
    RunnedADPlacment = placement;
    isEventFired = false;
    // Cleared for each new request, so that OnRewardedClosed judges this ad and not an earlier
    // one's reward.
    isRewardRecived = false;
    AdService& ads = Services::ads();
    if (!rewardedAdUnitId.empty() && ads.IsReady(AdFormat::Rewarded, rewardedAdUnitId)) {
        ads.Show(AdFormat::Rewarded, rewardedAdUnitId, placement);
        rewardedCallback = std::move(callback);
        EnableConditionsForVideo();
        EventsManager::SendEvent_ads(SendEventType::video_ads_available, SendEventADType::rewarded, placement, "success");
        EventsManager::SendEvent_ads(SendEventType::video_ads_started, SendEventADType::rewarded, placement, "start");
    } else {
        EventsManager::SendEvent_ads(SendEventType::video_ads_available, SendEventADType::rewarded, placement,
                                     "not_available");
        // Unlike disabled ads, which grant the reward, enabled ads with none ready refuse it.
        if (callback) callback(false);
    }
}

void ADManager::LoadRewardedAd() { Services::ads().Load(AdFormat::Rewarded, rewardedAdUnitId); }

void ADManager::OnRewardedLoaded() { rewardedRetryAttempt = 0; }

void ADManager::OnRewardedLoadedFailed() {
    // Counted apart from the interstitial failures, so trouble with one kind does not lengthen the
    // wait of the other.
    rewardedRetryAttempt = std::min(rewardedRetryAttempt + 1, maxRetryExponent);
    StartCoroutine(RetryLoad(AdFormat::Rewarded, RetryDelay(rewardedRetryAttempt)));
}

void ADManager::OnRewardRecived() {
    // Makes the close event that follows skip its "canceled" report and its answer of false.
    isRewardRecived = true;
    RunRewardedCallback(true);
    // Overwrites the stamp instead of extending it: with a gap running until 140 s, a reward at
    // 105 s moves its end to 135 s.
    SetTimestamp(gapAfterReward);
    SendOutcomeOnce(SendEventADType::rewarded, "watched");
}

void ADManager::OnRewardedClicked() { SendOutcomeOnce(SendEventADType::rewarded, "clicked"); }

void ADManager::OnRewardedClosed() {
    // The game is unfrozen before the caller is answered: a callback that starts another ad
    // freezes it again, and unfreezing afterwards would undo that.
    DisableConditionsForVideo();
    LoadRewardedAd();
    // With the reward given, the caller has had its answer. Without it the ad counts as canceled;
    // if a click was already reported, that report is dropped but the caller still gets false.
    if (isRewardRecived) return;
    SendOutcomeOnce(SendEventADType::rewarded, "canceled");
    RunRewardedCallback(false);
}

// The caller hears that no reward comes, as when no ad was ready, instead of waiting for ever.
void ADManager::OnRewardedFailedToDisplay() {
    DisableConditionsForVideo();
    LoadRewardedAd();
    RunRewardedCallback(false);
}

// ---- banner ----

void ADManager::OnActiveSceneChanged(const engine::Scene* scene) {
    // Stores the new name and yields the old one in a single step; a null scene counts as an empty
    // name.
    const std::string previous = std::exchange(sceneName_, scene ? scene->name() : std::string());
    // Going from a menu to the game scene creates the banner; loading the game scene again from
    // itself does not.
    if (sceneName_ == gameSceneName && previous != gameSceneName) CreateBanner();
}

void ADManager::CreateBanner() {
    // The flag goes up when the banner is requested, not when it has loaded, so a second call in
    // between creates no duplicate.
    if (isBannerShowing || bannerADUnitId.empty()) return;
    isBannerShowing = true;
    AdService& ads = Services::ads();
    ads.CreateBanner(bannerADUnitId, engine::BannerPosition::BottomCenter);
    ads.SetBannerBackgroundColor(bannerADUnitId, engine::Color::Black());
    ads.ShowBanner(bannerADUnitId);
}

void ADManager::DisableBanner() {
    if (!isBannerShowing) return;
    Services::ads().DestroyBanner(bannerADUnitId);
    // Lets CreateBanner make a banner again.
    isBannerShowing = false;
}

void ADManager::OnBannedLoaded() {
    // A loaded banner counts as watched only during a running game with no full-screen ad over it.
    // Banner reports bypass SendOutcomeOnce, whose flag belongs to the full-screen ad.
    if (isADPlaying || !User::instance || !User::instance->gameIsRunning) return;
    EventsManager::SendEvent_ads(SendEventType::video_ads_watch, SendEventADType::banner, bannerPlacement, "watched");
}

void ADManager::OnBannedClicked() {
    EventsManager::SendEvent_ads(SendEventType::video_ads_watch, SendEventADType::banner, bannerPlacement, "clicked");
}

// ---- the game under a full-screen ad ----

void ADManager::EnableConditionsForVideo() {
    engine::Time::timeScale = 0.0f;
    isADPlaying = true;
    PauseMusicChannel();
    SetPlayingTweensTimeScale(0.0f);
}

void ADManager::DisableConditionsForVideo() {
    // Normal speed is set outright; the value from before the ad is not kept.
    engine::Time::timeScale = 1.0f;
    isADPlaying = false;
    PlayMusicChannelIfOn();
    SetPlayingTweensTimeScale(1.0f);
}

// ---- helpers ----

void ADManager::SetTimestamp(float seconds) { ADtimeStamp = Now() + seconds; }

// True means the gap is still running: with a stamp of 140, a clock at 139.9 gives true and at 140
// gives false.
bool ADManager::isTimeRefreshed() const { return Now() < ADtimeStamp; }

float ADManager::RetryDelay(int attempt) {
    // The clamp keeps the shift within 0 to 8, since a negative or oversized shift is undefined;
    // attempt 3 gives 8 s, attempt 20 gives 256 s.
    return static_cast<float>(1 << std::clamp(attempt, 0, maxRetryExponent));
}

void ADManager::SendOutcomeOnce(SendEventADType type, const std::string& result) {
    if (isEventFired) return;
    isEventFired = true;
    // The service's events carry the unit but no placement, so the one stored by the Run method is
    // used.
    EventsManager::SendEvent_ads(SendEventType::video_ads_watch, type, RunnedADPlacment, result);
}

// Callbacks are taken before they run, so each is answered once even if it starts another ad.
void ADManager::RunHideCallback() {
    if (auto callback = std::exchange(onInterstitialHideCallback, {})) callback();
}

void ADManager::RunRewardedCallback(bool success) {
    // Empty when the caller passed no callback or has already been answered, for instance by the
    // reward; then nothing runs.
    if (auto callback = std::exchange(rewardedCallback, {})) callback(success);
}

// Waits, then asks for one load of the given kind. Another failure comes back through that kind's
// load-failed handler, which starts the next wait, so the chain goes on until a load succeeds.
engine::Routine ADManager::RetryLoad(AdFormat format, float delay) {
    co_await engine::WaitForSeconds(delay);
    if (format == AdFormat::Interstitial) LoadInterstitial();
    else LoadRewardedAd();
}

void ADManager::Fields(engine::FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("applicationKey", applicationKey);
    v.Field("mediationDebug", mediationDebug);
    v.Field("enableAds", enableAds);
    v.Field("iosInterstitialAdUnitId", iosInterstitialAdUnitId);
    v.Field("iosRewardedAdUnitId", iosRewardedAdUnitId);
    v.Field("iosBannerADUnitId", iosBannerADUnitId);
    v.Field("androidInterstitialAdUnitId", androidInterstitialAdUnitId);
    v.Field("androidRewardedAdUnitId", androidRewardedAdUnitId);
    v.Field("androidBannerADUnitId", androidBannerADUnitId);
    v.Field("attribution", attribution);
}
