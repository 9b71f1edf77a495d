#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <vector>
#include "engine/services/AdService.h"

namespace engine {

// How the simulated service behaves. Times are in frames, which run while the game is paused.
struct SimulatedAdSettings {
    int initFrames = 10;              // from Initialize to onInitialized
    int loadFrames = 30;              // from a load request to loaded (or load failed)
    int showFrames = 120;             // a full-screen ad stays this long, then closes by itself
    int bannerRefreshFrames = 1800;   // a created banner reports a freshly loaded ad this often
    int failingLoads = 0;             // the next this-many loads fail (to exercise retries)
    bool consentDialogApplies = false;
    bool watchToEnd = true;           // rewarded ads are watched to the end and grant their reward
    std::filesystem::path consentFile; // keeps the consent between launches; empty: memory only
};

// The desktop and headless ad service: no network, no pictures, the same life as a real one.
// Every ad loads after a short wait; a shown ad "plays" for a number of frames and closes; a
// rewarded ad watched to the end grants its reward first. Tests steer it with Click and Close.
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

    void Update() override;

    SimulatedAdSettings& settings() { return settings_; }
    // The full-screen ad on screen: its unit id, or empty.
    const std::string& showingUnit() const { return showing_.second; }
    // The user taps the ad on screen (raised at the next Update).
    void Click();
    // The user closes the ad on screen now, before its end: a rewarded ad grants nothing.
    void Close();

private:
    enum class UnitState : uint8_t { Idle, Loading, Ready, Showing };
    using UnitKey = std::pair<AdFormat, std::string>;
    struct Unit {
        UnitState state = UnitState::Idle;
        int countdown = 0;
        bool closing = false;      // the user closed it: ends at the next Update
    };
    struct Banner {
        BannerPosition position = BannerPosition::BottomCenter;
        Color background = Color::Black();
        bool visible = false;
        int countdown = 0;
    };

    void Later(std::function<void()> event) { due_.push_back(std::move(event)); }
    void Finish(const UnitKey& key, Unit& unit, bool watched);
    void AdvanceUnit(const UnitKey& key, Unit& unit);

    SimulatedAdSettings settings_;
    bool initialized_ = false;
    int initCountdown_ = -1;   // frames until initialisation completes; -1 when not started
    bool consent_ = false;
    std::map<UnitKey, Unit> units_;
    std::map<std::string, Banner, std::less<>> banners_;
    UnitKey showing_;          // the ad on screen; empty id when none
    std::vector<std::function<void()>> due_; // events raised at the next Update
};

} // namespace engine
