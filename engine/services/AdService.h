#pragma once
#include <string>
#include <string_view>
#include "engine/core/Color.h"
#include "engine/core/Event.h"

namespace engine {

// The kinds of advertisement the mediation service serves.
enum class AdFormat : uint8_t { Interstitial = 0, Rewarded = 1, Banner = 2 };

enum class BannerPosition : uint8_t { BottomCenter = 0, TopCenter = 1 };

// What the service reports once it has started.
struct AdSdkConfiguration {
    bool consentDialogApplies = false; // the user's region needs a consent dialog before ads
};

struct AdError {
    int code = 0;
    std::string message;
};

// What a rewarded ad grants when watched to the end.
struct AdReward {
    std::string label = "reward";
    int amount = 1;
};

// Events of one full-screen format; the argument is the ad unit id.
struct FullscreenAdEvents {
    Event<const std::string&> loaded;
    Event<const std::string&, const AdError&> loadFailed;
    Event<const std::string&> displayed;
    Event<const std::string&, const AdError&> displayFailed;
    Event<const std::string&> clicked;
    Event<const std::string&> hidden;   // the ad closed; the game resumes
};

// An ad mediation service: initialised with an application key (a setting, never in code), it
// loads, reports and shows interstitial and rewarded ads by ad unit id and keeps a banner.
// Every event is raised on the main thread from Update, in the frame's input phase.
class AdService {
public:
    virtual ~AdService() = default;

    // Starts the service; onInitialized follows (later, from Update).
    virtual void Initialize(std::string_view appKey) = 0;
    virtual bool isInitialized() const = 0;
    // The user's consent to personalised ads, kept by the service across launches.
    virtual bool hasUserConsent() const = 0;
    virtual void SetHasUserConsent(bool consent) = 0;
    virtual void ShowMediationDebugger() = 0;

    // Full-screen ads (Interstitial or Rewarded): one load at a time per unit; a loaded ad is
    // ready until shown. Show of an ad that is not ready raises displayFailed.
    virtual void Load(AdFormat format, std::string_view unitId) = 0;
    virtual bool IsReady(AdFormat format, std::string_view unitId) const = 0;
    virtual void Show(AdFormat format, std::string_view unitId, std::string_view placement = "") = 0;

    // The banner of a unit: created hidden, then shown and hidden; it reports each ad it loads.
    virtual void CreateBanner(std::string_view unitId, BannerPosition position) = 0;
    virtual void SetBannerBackgroundColor(std::string_view unitId, Color color) = 0;
    virtual void ShowBanner(std::string_view unitId) = 0;
    virtual void HideBanner(std::string_view unitId) = 0;
    virtual void DestroyBanner(std::string_view unitId) = 0;
    virtual bool IsBannerShowing(std::string_view unitId) const = 0;

    // Once per frame with the frame's unscaled time, s (it runs while the game is paused):
    // advances the service and raises the events that are due.
    virtual void Update(float unscaledDeltaTime) = 0;

    Event<const AdSdkConfiguration&> onInitialized;
    FullscreenAdEvents interstitial;
    FullscreenAdEvents rewarded;
    Event<const std::string&, const AdReward&> onRewardReceived; // before the rewarded ad's hidden
    Event<const std::string&> onBannerLoaded;
    Event<const std::string&> onBannerClicked;

    FullscreenAdEvents& EventsOf(AdFormat format) { return format == AdFormat::Rewarded ? rewarded : interstitial; }

    // An application key as mediation services issue them: 86 letters, digits, '-' or '_'.
    static bool IsWellFormedAppKey(std::string_view key);
};

} // namespace engine
