/*
 * Plays the part of an ad network with timers instead of a connection. Calls from the game change
 * the state of a unit, a banner or the shown ad and queue events with Later; Update then counts
 * the timers down, queues what they bring about, syncs the test screen and raises the queued
 * events. So a listener is not called from inside Load, Show, Click or Close. A full-screen unit
 * goes from Idle through Loading and Ready to Showing, and back to Idle when its load fails or its
 * ad closes.
 */
#include "engine/services/SimulatedAdService.h"

#include <algorithm>
#include <fstream>
#include "engine/core/Log.h"
#include "engine/services/TestAdScreen.h"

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

// settings_ is declared before consent_, so it is already filled when the consent file is read
// from it; the parameter has been moved from by then.
SimulatedAdService::SimulatedAdService(SimulatedAdSettings settings)
    : settings_(std::move(settings)), consent_(ReadConsent(settings_.consentFile)) {}

void SimulatedAdService::Initialize(std::string_view appKey) {
    if (initialized_ || initCountdown_ >= 0.0f) return;
    if (!IsWellFormedAppKey(appKey))
        Log::Warning("ads: the application key is not a mediation key (86 letters, digits, '-' or '_'); "
                     "the simulated service starts anyway");
    // A negative setting is raised to 0, as a countdown below 0 means not started; at 0 the next
    // Update completes it.
    initCountdown_ = std::max(0.0f, settings_.initSeconds);
}

void SimulatedAdService::SetHasUserConsent(bool consent) {
    consent_ = consent;
    if (settings_.consentFile.empty()) return;
    std::ofstream out(settings_.consentFile, std::ios::trunc);
    out << (consent ? "1\n" : "0\n");
    if (!out) Log::Warning("ads: consent could not be kept in {}", settings_.consentFile.string());
}

void SimulatedAdService::ShowMediationDebugger() { Log::Info("ads: the simulated service has no debugger screen"); }

// ---- full-screen ads ----

void SimulatedAdService::Load(AdFormat format, std::string_view unitId) {
    if (format == AdFormat::Banner || unitId.empty()) return;
    Unit& unit = units_[{format, std::string(unitId)}];
    if (unit.state != UnitState::Idle) return; // already loading, loaded or on screen
    unit.state = UnitState::Loading;
    unit.countdown = settings_.loadSeconds;
}

bool SimulatedAdService::IsReady(AdFormat format, std::string_view unitId) const {
    auto it = units_.find({format, std::string(unitId)});
    return it != units_.end() && it->second.state == UnitState::Ready;
}

void SimulatedAdService::Show(AdFormat format, std::string_view unitId, std::string_view placement) {
    UnitKey key{format, std::string(unitId)};
    auto it = units_.find(key);
    FullscreenAdEvents& events = EventsOf(format);
    // One full-screen ad at a time: a loaded unit also fails to show while another ad is up, and
    // stays Ready for a later try.
    if (format == AdFormat::Banner || it == units_.end() || it->second.state != UnitState::Ready || shown_) {
        // The id is captured as a string of its own, since the view unitId may no longer be valid
        // when Update raises the event.
        Later([&events, id = key.second] { events.displayFailed(id, AdError{-23, "ad not ready to show"}); });
        return;
    }
    Log::Info("ads: showing a test {} ad of '{}' for '{}'", FormatName(format), unitId, placement);
    it->second.state = UnitState::Showing;
    const float length = format == AdFormat::Rewarded ? settings_.rewardedSeconds : settings_.interstitialSeconds;
    shown_ = SimulatedAd{format, key.second, std::string(placement), 0.0f, length, false};
    closing_ = false;
    Later([&events, id = key.second] { events.displayed(id); });
}

void SimulatedAdService::Click() {
    if (!shown_) return;
    FullscreenAdEvents& events = EventsOf(shown_->format);
    Later([&events, id = shown_->unitId] { events.clicked(id); });
}

// Only marks the ad; the next Update ends it in Finish. With no ad up, the call leaves no mark
// that could close the next one.
void SimulatedAdService::Close() {
    if (shown_) closing_ = true;
}

// ---- banner ----

void SimulatedAdService::CreateBanner(std::string_view unitId, BannerPosition position) {
    if (unitId.empty()) return;
    // Creating a banner again keeps its colour and visibility, but sets its position and restarts
    // its wait.
    Banner& banner = banners_[std::string(unitId)];
    banner.position = position;
    banner.countdown = settings_.loadSeconds;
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

// ---- the frame ----

void SimulatedAdService::Update(float unscaledDeltaTime) {
    const float dt = std::max(0.0f, unscaledDeltaTime);
    // Taps are read before due_ is taken below, so their events go out in this same Update. Close
    // only sets a flag, so an advert tap in the same frame still finds the ad in shown_.
    if (screen_) {
        if (screen_->TakeCloseTap()) Close();
        if (screen_->TakeAdvertTap()) Click();
        if (screen_->TakeBannerTap())
            for (const auto& [id, banner] : banners_)
                if (banner.visible) Later([this, id = id] { onBannerClicked(id); });
    }
    // Events raised by the calls since the last frame come first, in the order of the calls.
    std::vector<std::function<void()>> due = std::move(due_);
    // A moved-from vector has no promised content, so it is emptied before new events go in.
    due_.clear();
    if (initCountdown_ >= 0.0f && (initCountdown_ -= dt) <= 0.0f) {
        initCountdown_ = -1.0f;
        initialized_ = true;
        Later([this] { onInitialized(AdSdkConfiguration{settings_.consentDialogApplies}); });
    }
    for (auto& [key, unit] : units_) AdvanceUnit(key, unit, dt);
    AdvanceShown(dt);
    AdvanceBanners(dt);
    due.insert(due.end(), std::make_move_iterator(due_.begin()), std::make_move_iterator(due_.end()));
    due_.clear();
    // The screen is synced before the events run, so a listener told that an ad is hidden finds it
    // gone from the screen.
    SyncScreen();
    // Listeners may call Load or Show here: what they queue goes into due_ for the next Update,
    // not into the list being walked.
    for (auto& event : due) event();
}

void SimulatedAdService::AdvanceUnit(const UnitKey& key, Unit& unit, float dt) {
    if (unit.state != UnitState::Loading || (unit.countdown -= dt) > 0.0f) return;
    FullscreenAdEvents& events = EventsOf(key.first);
    // With failingLoads at 2, the next two loads to end fail and the third succeeds, unless the
    // mode is NoFill. The unit returns to Idle so that Load can try again.
    if (settings_.mode == SimulatedAdMode::NoFill || settings_.failingLoads > 0) {
        if (settings_.failingLoads > 0) --settings_.failingLoads;
        unit.state = UnitState::Idle;
        Later([&events, id = key.second] { events.loadFailed(id, AdError{204, "no fill"}); });
    } else {
        unit.state = UnitState::Ready;
        Later([&events, id = key.second] { events.loaded(id); });
    }
}

// An ad does not end by itself once its length is over: it waits for Close, except a rewarded one
// in Skip mode. Skipping at 2 s of a 10 s ad closes it with earned still false. An ad marked by
// Close gains no more time, so it cannot become earned in the frame that ends it.
void SimulatedAdService::AdvanceShown(float dt) {
    if (!shown_) return;
    if (!closing_) {
        shown_->elapsed += dt;
        if (shown_->format == AdFormat::Rewarded) {
            if (settings_.mode == SimulatedAdMode::Skip && shown_->elapsed >= settings_.skipSeconds) closing_ = true;
            else if (shown_->closable()) shown_->earned = true;
        }
    }
    if (closing_) Finish();
}

// An earned reward is granted as the ad closes, just before it reports that it is hidden, so the
// game never goes on behind an ad still on screen.
void SimulatedAdService::Finish() {
    // Copied, because the reset destroys the original while its format and id are still needed.
    const SimulatedAd ad = *shown_;
    shown_.reset();
    closing_ = false;
    if (auto it = units_.find({ad.format, ad.unitId}); it != units_.end()) it->second.state = UnitState::Idle;
    if (ad.format == AdFormat::Rewarded && ad.earned) Later([this, id = ad.unitId] { onRewardReceived(id, AdReward{}); });
    FullscreenAdEvents& events = EventsOf(ad.format);
    Later([&events, id = ad.unitId] { events.hidden(id); });
}

void SimulatedAdService::AdvanceBanners(float dt) {
    if (settings_.mode == SimulatedAdMode::NoFill) return;
    for (auto& [id, banner] : banners_)
        if ((banner.countdown -= dt) <= 0.0f) {
            // Adding to the countdown, rather than setting it, carries the overshoot over: -0.2
            // plus 10 gives 9.8. The floor of 0.1 s keeps a refresh time of 0 from leaving the
            // countdown stuck below 0.
            banner.countdown += std::max(0.1f, settings_.bannerRefreshSeconds);
            Later([this, id = id] { onBannerLoaded(id); });
        }
}

// The map is sorted by id, so with several visible banners the one with the lowest id gives the
// strip its colour.
const SimulatedAdService::Banner* SimulatedAdService::VisibleBanner() const {
    for (const auto& [id, banner] : banners_)
        if (banner.visible) return &banner;
    return nullptr;
}

void SimulatedAdService::SyncScreen() {
    const Banner* banner = VisibleBanner();
    if (!screen_ && (shown_ || banner)) screen_ = TestAdScreen::Create();
    if (!screen_) return;
    screen_->ShowAd(shown_ ? &*shown_ : nullptr);
    screen_->ShowBanner(banner != nullptr, banner ? banner->background : Color::Black());
}

} // namespace engine
