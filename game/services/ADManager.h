#pragma once
#include <functional>
#include <string>
#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "engine/services/AdService.h"
#include "game/services/EventsManager.h"

namespace engine {
class Scene;
}

// The one gateway between the game and the ad mediation service, living across scene loads: it
// starts the service (and hands the consent question to the boot screen), keeps one interstitial
// and one rewarded ad loaded, retrying failed loads with a doubling delay, shows the banner once the
// game scene is first entered, holds interstitials back for 40 s (30 s after an earned reward),
// freezes the game while a full-screen ad plays and reports every ad state to analytics. Screens
// call it through ShowRewardedAd and ShowInterstitialAd.
class ADManager : public engine::Behaviour {
public:
    static inline engine::Handle<ADManager> instance;
    // --ads off: every scheduler starts with enableAds cleared.
    static inline bool adsSwitchedOff = false;

    static constexpr float interstitialGap = 40.0f;     // s of real time between interstitial attempts
    static constexpr float gapAfterReward = 30.0f;      // s of real time without interstitials after a reward
    static constexpr int maxRetryExponent = 8;          // load retries wait at most 2^8 s (about 4 min)
    static constexpr const char* bannerPlacement = "main screen";
    static constexpr const char* gameSceneName = "Game";

    // Settings, from the scene.
    std::string applicationKey;                   // the mediation account's key
    bool mediationDebug = false;                  // open the service's debugging screen once it is up
    bool enableAds = true;                        // cleared: nothing loads or shows, rewards are granted at once
    std::string iosInterstitialAdUnitId, iosRewardedAdUnitId, iosBannerADUnitId;           // not used here
    std::string androidInterstitialAdUnitId, androidRewardedAdUnitId, androidBannerADUnitId;
    engine::Handle<engine::GameObject> attribution;   // inactive child whose component starts the attribution service

    bool isADPlaying = false;   // a full-screen ad is on screen (the pause menu stays shut)

    // `callback` receives true when the player earned the reward; without a scheduler, at once.
    static void ShowRewardedAd(std::function<void(bool)> callback, const std::string& adPlacement);
    // `onHideCallback` runs when the interstitial is over or was not shown; without a scheduler, at once.
    static void ShowInterstitialAd(const std::string& adPlacement, std::function<void()> onHideCallback = {});

    void Awake() override;

    void RunInterstitialAd(const std::string& placement, std::function<void()> onHide);
    void RunRewardedAd(std::function<void(bool)> callback, const std::string& placement);
    void LoadInterstitial();
    void LoadRewardedAd();
    void CreateBanner();
    void DisableBanner();
    // No interstitial until `seconds` of real time from now.
    void SetTimestamp(float seconds);
    // Interstitials are still held back.
    bool isTimeRefreshed() const;
    void SetADUnitIds();
    // A full-screen ad starts: the game freezes (time, music, every playing tween).
    void EnableConditionsForVideo();
    // The ad is over: the game goes on.
    void DisableConditionsForVideo();

    // The delay before the load retry after `attempt` failures in a row: 2^attempt s, capped.
    static float RetryDelay(int attempt);

    void Fields(engine::FieldVisitor& v) override;

protected:
    std::string interstitialAdUnitId, rewardedAdUnitId, bannerADUnitId;   // in use; empty disables that kind
    float ADtimeStamp = 0.0f;      // real time before which no interstitial shows
    int retryAttempt = 0;          // interstitial load failures in a row
    int rewardedRetryAttempt = 0;  // rewarded load failures in a row
    bool isBannerShowing = false;
    bool isEventFired = false;     // the current full-screen ad's outcome was reported
    bool isRewardRecived = false;  // the current rewarded ad granted its reward
    std::string RunnedADPlacment;  // placement of the current full-screen ad
    std::function<void()> onInterstitialHideCallback;
    std::function<void(bool)> rewardedCallback;

private:
    using Callback = void (ADManager::*)();
    struct FullscreenCallbacks {
        Callback loaded, loadFailed, failedToDisplay, clicked, closed;
    };

    void InitializeSDKs();
    void OnSdkInitialized(const engine::AdSdkConfiguration& configuration);
    void InitializeInterstitialAds();
    void InitializeRewardedAds();
    void InitializeBannerAds();
    void ListenToFullscreen(engine::FullscreenAdEvents& events, std::string ADManager::*unit,
                            const FullscreenCallbacks& on);

    void OnInterstitialLoaded();
    void OnInterstitialLoadedFailed();
    void OnInterstitialFailedToDisplay();
    void OnInterstitialClicked();
    void OnInterstitialClosed();
    void OnRewardedLoaded();
    void OnRewardedLoadedFailed();
    void OnRewardedFailedToDisplay();
    void OnRewardedClicked();
    void OnRewardedClosed();
    void OnRewardRecived();
    void OnBannedLoaded();
    void OnBannedClicked();
    void OnActiveSceneChanged(const engine::Scene* scene);

    // Reports the current full-screen ad's outcome, the first one only.
    void SendOutcomeOnce(SendEventADType type, const std::string& result);
    void RunHideCallback();
    void RunRewardedCallback(bool success);
    engine::Routine RetryLoad(engine::AdFormat format, float delay);

    std::string sceneName_;             // the active scene's name, to see the game scene entered
};
