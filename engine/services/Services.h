#pragma once
#include <filesystem>
#include <memory>
#include "engine/services/AdService.h"
#include "engine/services/AnalyticsService.h"
#include "engine/services/AttributionService.h"
#include "engine/services/Platform.h"
#include "engine/services/SimulatedAdService.h"
#include "engine/services/Vibrator.h"

namespace engine {

// How the app wants the platform services.
struct ServicesConfig {
    bool headless = false;            // no browser
    bool offline = false;             // the network reads as absent
    std::filesystem::path dataDir;    // analytics.jsonl and the ads' consent; empty: nothing is written
    SimulatedAdSettings ads;          // the simulated ad service's behaviour (consentFile is set from dataDir)
};

// The platform services the game uses, each behind an engine interface, chosen once by the app.
// Until Install, and after Shutdown, headless stand-ins serve (ads simulated, no analytics), so
// code and tests that never install still run. Ads advance once per frame in the input phase.
class Services {
public:
    // Desktop: simulated ads, analytics to <dataDir>/analytics.jsonl, pages opened through SDL,
    // vibration on a game controller's rumble when there is one. Headless: the same, except that
    // no page opens and vibrations go to a VibrationRecorder.
    static void Install(const ServicesConfig& config);
    // Flushes analytics, then returns to the stand-ins.
    static void Shutdown();

    static AdService& ads();
    static AnalyticsService& analytics();
    static AttributionService& attribution();
    static Vibrator& vibrator();
    static Platform& platform();

    // Replace one backend (tests and platform ports).
    static void SetAds(std::unique_ptr<AdService> service);
    static void SetAnalytics(std::unique_ptr<AnalyticsService> service);
    static void SetVibrator(std::unique_ptr<Vibrator> service);
    static void SetPlatform(std::unique_ptr<Platform> service);

    // The frame's service work: the ad service's and the vibrator's Update.
    static void Update();
};

} // namespace engine
