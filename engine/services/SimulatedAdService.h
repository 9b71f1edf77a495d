#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <vector>
#include "engine/core/Handle.h"
#include "engine/services/AdService.h"

namespace engine {

class TestAdScreen;

// What the simulated viewer does with the ads it is shown (--ads).
enum class SimulatedAdMode : uint8_t {
    Watch = 0,   // ads load; rewarded ads are watched to the end
    Skip = 1,    // ads load; rewarded ads are closed before their reward
    NoFill = 2,  // no ad ever loads
};

// How the simulated service behaves. Times are s of unscaled time, which runs while the game is paused.
struct SimulatedAdSettings {
    SimulatedAdMode mode = SimulatedAdMode::Watch;
    float initSeconds = 0.3f;            // from Initialize to onInitialized
    float loadSeconds = 1.0f;            // from a load request to loaded (or load failed)
    float interstitialSeconds = 5.0f;    // an interstitial plays this long before it can be closed
    float rewardedSeconds = 10.0f;       // a rewarded ad is earned after this long, then it can be closed
    float skipSeconds = 2.0f;            // Skip: the viewer closes a rewarded ad this long in
    float bannerRefreshSeconds = 10.0f;  // a created banner reports a freshly loaded ad this often
    int failingLoads = 0;                // the next this-many loads fail (to exercise retries)
    bool consentDialogApplies = false;   // the user's region asks for consent (--consent-region)
    std::filesystem::path consentFile;   // keeps the consent between launches; empty: memory only
};

// The full-screen ad on screen, as the test ad screen shows it.
struct SimulatedAd {
    AdFormat format = AdFormat::Interstitial;
    std::string unitId;
    std::string placement;
    float elapsed = 0.0f;    // s on screen
    float length = 0.0f;     // s until it can be closed (and, rewarded, until it is earned)
    bool earned = false;     // a rewarded ad was watched to its end
    bool closable() const { return elapsed >= length; }
    float remaining() const { return length > elapsed ? length - elapsed : 0.0f; }
};

// The desktop and headless ad service: no network, the same life as a real one. Every ad loads
// after a short wait (or never, with NoFill); a shown ad plays on a test ad screen over the game
// (headless: the same objects, not drawn), which offers a close control once the ad may be closed
// and an area that clicks it; a rewarded ad earned to its end grants its reward when it is closed.
// The banner is a strip at the bottom of that screen. Tests steer it with Click and Close, a player
// and the autoplay through the screen's controls.
class SimulatedAdService final : public AdService {
public:
    explicit SimulatedAdService(SimulatedAdSettings settings = {});

    void Initialize(std::string_view appKey) override;
    bool isInitialized() const override { return initialized_; }
    bool hasUserConsent() const override { return consent_; }
    void SetHasUserConsent(bool consent) override;
    void ShowMediationDebugger() override;

    void Load(AdFormat format, std::string_view unitId) override;
    bool IsReady(AdFormat format, std::string_view unitId) const override;
    void Show(AdFormat format, std::string_view unitId, std::string_view placement = "") override;

    void CreateBanner(std::string_view unitId, BannerPosition position) override;
    void SetBannerBackgroundColor(std::string_view unitId, Color color) override;
    void ShowBanner(std::string_view unitId) override;
    void HideBanner(std::string_view unitId) override;
    void DestroyBanner(std::string_view unitId) override;
    bool IsBannerShowing(std::string_view unitId) const override;

    void Update(float unscaledDeltaTime) override;

    SimulatedAdSettings& settings() { return settings_; }
    // The full-screen ad on screen, if any.
    const std::optional<SimulatedAd>& shown() const { return shown_; }
    // The user taps the ad on screen (raised at the next Update).
    void Click();
    // The user closes the ad on screen at the next Update, also before it may be closed: a rewarded
    // ad not yet earned grants nothing.
    void Close();

private:
    enum class UnitState : uint8_t { Idle, Loading, Ready, Showing };
    using UnitKey = std::pair<AdFormat, std::string>;
    struct Unit {
        UnitState state = UnitState::Idle;
        float countdown = 0.0f;   // s until the load ends
    };
    struct Banner {
        BannerPosition position = BannerPosition::BottomCenter;
        Color background = Color::Black();
        bool visible = false;
        float countdown = 0.0f;   // s until it reports its next ad
    };

    void Later(std::function<void()> event) { due_.push_back(std::move(event)); }
    void AdvanceUnit(const UnitKey& key, Unit& unit, float dt);
    void AdvanceShown(float dt);
    void AdvanceBanners(float dt);
    void Finish();
    void SyncScreen();
    const Banner* VisibleBanner() const;

    SimulatedAdSettings settings_;
    bool initialized_ = false;
    float initCountdown_ = -1.0f;   // s until initialisation completes; negative when not started
    bool consent_ = false;
    std::map<UnitKey, Unit> units_;
    std::map<std::string, Banner, std::less<>> banners_;
    std::optional<SimulatedAd> shown_;
    bool closing_ = false;          // the user closed the ad on screen
    std::vector<std::function<void()>> due_;   // events raised at the next Update
    Handle<TestAdScreen> screen_;   // made when there is first something to show
};

} // namespace engine
