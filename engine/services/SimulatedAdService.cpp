#include "engine/services/SimulatedAdService.h"
#include <fstream>
#include "engine/core/Log.h"

namespace engine {
namespace {

const char* FormatName(AdFormat format) {
    switch (format) {
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::Rewarded: return "rewarded";
    case AdFormat::Banner: return "banner";
    }
    return "?";
}

bool ReadConsent(const std::filesystem::path& file) {
    if (file.empty()) return false;
    std::ifstream in(file);
    std::string text;
    return in >> text && text == "1";
}

} // namespace

bool AdService::IsWellFormedAppKey(std::string_view key) {
    if (key.size() != 86) return false;
    for (char c : key) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!ok) return false;
    }
    return true;
}

SimulatedAdService::SimulatedAdService(SimulatedAdSettings settings)
    : settings_(std::move(settings)), consent_(ReadConsent(settings_.consentFile)) {}

void SimulatedAdService::Initialize(std::string_view appKey) {
    if (initialized_ || initCountdown_ >= 0) return;
    if (!IsWellFormedAppKey(appKey))
        Log::Warning("ads: the application key is not a mediation key (86 letters, digits, '-' or '_'); "
                     "the simulated service starts anyway");
    initCountdown_ = std::max(0, settings_.initFrames);
}

void SimulatedAdService::SetHasUserConsent(bool consent) {
    consent_ = consent;
    if (settings_.consentFile.empty()) return;
    std::ofstream out(settings_.consentFile, std::ios::trunc);
    out << (consent ? "1\n" : "0\n");
    if (!out) Log::Warning("ads: consent could not be kept in {}", settings_.consentFile.string());
}

void SimulatedAdService::ShowMediationDebugger() { Log::Info("ads: the simulated service has no debugger screen"); }

void SimulatedAdService::Load(AdFormat format, std::string_view unitId) {
    if (format == AdFormat::Banner || unitId.empty()) return;
    Unit& unit = units_[{format, std::string(unitId)}];
    if (unit.state != UnitState::Idle) return; // already loading, loaded or on screen
    unit.state = UnitState::Loading;
    unit.countdown = std::max(1, settings_.loadFrames);
}

bool SimulatedAdService::IsReady(AdFormat format, std::string_view unitId) const {
    auto it = units_.find({format, std::string(unitId)});
    return it != units_.end() && it->second.state == UnitState::Ready;
}

void SimulatedAdService::Show(AdFormat format, std::string_view unitId, std::string_view placement) {
    UnitKey key{format, std::string(unitId)};
    auto it = units_.find(key);
    FullscreenAdEvents& events = EventsOf(format);
    if (format == AdFormat::Banner || it == units_.end() || it->second.state != UnitState::Ready || !showing_.second.empty()) {
        Later([&events, id = key.second] { events.displayFailed(id, AdError{-23, "ad not ready to show"}); });
        return;
    }
    Log::Info("ads: showing a simulated {} ad of '{}' for '{}'", FormatName(format), unitId, placement);
    it->second.state = UnitState::Showing;
    it->second.countdown = std::max(1, settings_.showFrames);
    showing_ = key;
    Later([&events, id = key.second] { events.displayed(id); });
}

void SimulatedAdService::CreateBanner(std::string_view unitId, BannerPosition position) {
    if (unitId.empty()) return;
    Banner& banner = banners_[std::string(unitId)];
    banner.position = position;
    banner.countdown = std::max(1, settings_.loadFrames);
}

void SimulatedAdService::SetBannerBackgroundColor(std::string_view unitId, Color color) {
    if (auto it = banners_.find(unitId); it != banners_.end()) it->second.background = color;
}

void SimulatedAdService::ShowBanner(std::string_view unitId) {
    if (auto it = banners_.find(unitId); it != banners_.end()) it->second.visible = true;
}

void SimulatedAdService::HideBanner(std::string_view unitId) {
    if (auto it = banners_.find(unitId); it != banners_.end()) it->second.visible = false;
}

void SimulatedAdService::DestroyBanner(std::string_view unitId) {
    if (auto it = banners_.find(unitId); it != banners_.end()) banners_.erase(it);
}

bool SimulatedAdService::IsBannerShowing(std::string_view unitId) const {
    auto it = banners_.find(unitId);
    return it != banners_.end() && it->second.visible;
}

void SimulatedAdService::Click() {
    if (showing_.second.empty()) return;
    FullscreenAdEvents& events = EventsOf(showing_.first);
    Later([&events, id = showing_.second] { events.clicked(id); });
}

void SimulatedAdService::Close() {
    if (auto it = units_.find(showing_); it != units_.end()) it->second.closing = true;
}

void SimulatedAdService::Update() {
    // Events raised by the calls since the last frame come first, in the order of the calls.
    std::vector<std::function<void()>> due = std::move(due_);
    due_.clear();
    if (initCountdown_ >= 0 && initCountdown_-- == 0) {
        initialized_ = true;
        due.push_back([this] { onInitialized(AdSdkConfiguration{settings_.consentDialogApplies}); });
    }
    for (auto& [key, unit] : units_) AdvanceUnit(key, unit);
    for (auto& [id, banner] : banners_)
        if (--banner.countdown <= 0) {
            banner.countdown = std::max(1, settings_.bannerRefreshFrames);
            Later([this, id = id] { onBannerLoaded(id); });
        }
    due.insert(due.end(), std::make_move_iterator(due_.begin()), std::make_move_iterator(due_.end()));
    due_.clear();
    for (auto& event : due) event();
}

void SimulatedAdService::AdvanceUnit(const UnitKey& key, Unit& unit) {
    FullscreenAdEvents& events = EventsOf(key.first);
    if (unit.state == UnitState::Loading && --unit.countdown <= 0) {
        if (settings_.failingLoads > 0) {
            --settings_.failingLoads;
            unit.state = UnitState::Idle;
            Later([&events, id = key.second] { events.loadFailed(id, AdError{204, "no fill"}); });
        } else {
            unit.state = UnitState::Ready;
            Later([&events, id = key.second] { events.loaded(id); });
        }
    } else if (unit.state == UnitState::Showing && (unit.closing || --unit.countdown <= 0)) {
        Finish(key, unit, !unit.closing && settings_.watchToEnd);
    }
}

void SimulatedAdService::Finish(const UnitKey& key, Unit& unit, bool watched) {
    unit.state = UnitState::Idle;
    unit.closing = false;
    showing_ = {};
    if (key.first == AdFormat::Rewarded && watched)
        Later([this, id = key.second] { onRewardReceived(id, AdReward{}); });
    FullscreenAdEvents& events = EventsOf(key.first);
    Later([&events, id = key.second] { events.hidden(id); });
}

} // namespace engine
