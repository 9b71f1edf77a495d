/*
 * Keeps one set of service backends for the whole process and lends out references to them.
 * Install swaps in the ones its config asks for, the Set functions swap a single one, and Shutdown
 * brings the defaults back. A swap destroys the backend it replaces, so a reference taken earlier
 * must not be kept across one. The frame hook drives Update, which passes the frame's time to the
 * ads and the vibrator.
 */
#include "engine/services/Services.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/services/DesktopPlatform.h"
#include "engine/services/JsonlAnalytics.h"
#include "engine/services/SdlRumbleVibrator.h"
#include "engine/services/VibrationRecorder.h"

namespace engine {
namespace {

// Each pointer starts non-null and the Set functions ignore null, so the getters dereference
// without a check.
struct Backends {
    std::unique_ptr<AdService> ads = std::make_unique<SimulatedAdService>();
    std::unique_ptr<AnalyticsService> analytics = std::make_unique<AnalyticsService>();
    std::unique_ptr<AttributionService> attribution = std::make_unique<AttributionService>();
    std::unique_ptr<Vibrator> vibrator = std::make_unique<Vibrator>();
    std::unique_ptr<Platform> platform = std::make_unique<Platform>();
};

Backends& backends() {
    static Backends b;
    return b;
}

// After the pointer (order 0), before the behaviours' Update.
[[maybe_unused]] const int hook = Engine::AddHook(FramePhase::Input, &Services::Update, 10);

} // namespace

void Services::Install(const ServicesConfig& config) {
    // Starts from the defaults, so nothing of an earlier Install lingers, such as its platform
    // when the new config is headless.
    Shutdown();
    Backends& b = backends();
    SimulatedAdSettings ads = config.ads;
    if (!config.dataDir.empty()) ads.consentFile = config.dataDir / "ads_consent";
    if (config.offline) ads.mode = SimulatedAdMode::NoFill;   // without a network no ad loads
    b.ads = std::make_unique<SimulatedAdService>(ads);
    if (!config.dataDir.empty()) b.analytics = std::make_unique<JsonlAnalytics>(config.dataDir / "analytics.jsonl");
    if (config.headless) {
        b.vibrator = std::make_unique<VibrationRecorder>();
    } else {
        b.vibrator = std::make_unique<SdlRumbleVibrator>();
        b.platform = std::make_unique<DesktopPlatform>();
    }
    // Comes after the choice of platform, or the flag would land on the default object that
    // DesktopPlatform replaces.
    b.platform->SetOffline(config.offline);
}

void Services::Shutdown() {
    // Must come first, as the assignment below destroys this analytics object.
    backends().analytics->Flush();
    backends() = Backends{};
}

AdService& Services::ads() { return *backends().ads; }
AnalyticsService& Services::analytics() { return *backends().analytics; }
AttributionService& Services::attribution() { return *backends().attribution; }
Vibrator& Services::vibrator() { return *backends().vibrator; }
Platform& Services::platform() { return *backends().platform; }

void Services::SetAds(std::unique_ptr<AdService> service) {
    if (service) backends().ads = std::move(service);
}

void Services::SetAnalytics(std::unique_ptr<AnalyticsService> service) {
    if (service) backends().analytics = std::move(service);
}

void Services::SetVibrator(std::unique_ptr<Vibrator> service) {
    if (service) backends().vibrator = std::move(service);
}

void Services::SetPlatform(std::unique_ptr<Platform> service) {
    if (service) backends().platform = std::move(service);
}

void Services::Update() {
    backends().ads->Update(Time::unscaledDeltaTime);
    backends().vibrator->Update(Time::unscaledDeltaTime);
}

} // namespace engine
