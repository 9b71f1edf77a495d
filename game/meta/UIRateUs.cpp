/*
 * Runs the rating prompt and the counters that decide when it may open again. A star tap stores
 * rating_, and both the confirm and the close button end in Hide, which reports the rating and
 * lets CountAttempt turn it into counters. RateUsAvaialble reads those counters when Show is
 * called. They are read from and written to Prefs in the session's load and save events, so
 * InitializeRateUs has to subscribe before those events fire.
 */
#include "game/meta/UIRateUs.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/services/Services.h"
#include "engine/store/Prefs.h"
#include "game/services/AudioHandler.h"
#include "game/services/EventsManager.h"
#include "game/session/User.h"
#include "game/session/Utilities.h"

using namespace engine;

STEELWIND_COMPONENT(UIRateUs);

namespace {
constexpr int kAutoplayStars = 4;   // a fair rating that opens no store page
} // namespace

void UIRateUs::Awake() {
    Handle<UIRateUs> self(this);
    for (size_t i = 0; i < starButtons.size(); ++i)
        if (starButtons[i]) starButtons[i]->onClick += [self, i] {
            AudioHandler::PlayClip("UI_click");
            if (self) self->SetStar(static_cast<int>(i) + 1);
        };
    if (rateUsButton) rateUsButton->onClick += [self] {
        AudioHandler::PlayClip("UI_click");
        if (self) self->RateUs();
    };
    if (closeButton) closeButton->onClick += [self] {
        AudioHandler::PlayClip("UI_click");
        if (self) self->Hide();
    };
}

// ---- the stored counters ----

void UIRateUs::InitializeRateUs() {
    if (!User::instance) return;
    Handle<UIRateUs> self(this);
    User::instance->onApplicationSaved += [self] {
        if (self) self->Save();
    };
    User::instance->onApplicationLoaded += [self] {
        if (self) self->Load();
    };
}

void UIRateUs::Save() const {
    Prefs::SetInt("RateUs_DaysPassed", daysPassed_);
    Prefs::SetString("RateUs_TimeStamp", timestamp_);
    Prefs::SetInt("RateUs_Attempts", totalCount_);
}

// At most one day counts per application start, and only past 24 hours since the last counted one.
void UIRateUs::Load() {
    daysPassed_ = Prefs::GetInt("RateUs_DaysPassed", 0);
    timestamp_ = Prefs::GetString("RateUs_TimeStamp", "");
    totalCount_ = Prefs::GetInt("RateUs_Attempts", 0);
    const std::string now = Utilities::FormatTimestamp(Utilities::GetTimestamp());
    // With no stored timestamp the clock starts now and no day is counted yet.
    if (timestamp_.empty()) {
        timestamp_ = now;
        return;
    }
    const float seconds = Utilities::SecondsPassedFromTimestamp(timestamp_);
    if (seconds > dayLength) {
        ++daysPassed_;
        // Restarting from now means a 72-hour absence counts as one day, not three.
        timestamp_ = now;
    } else if (seconds == -1.0f) {
        Log::Warning("wrong timestamp format, resetting timestamp");
        // Without the reset the bad timestamp would stay and no later start could count a day.
        timestamp_ = now;
    }
}

// ---- the prompt ----

bool UIRateUs::RateUsAvaialble() const {
    const bool pastFirstStage = User::temporalGameFinishedCount > 1 || (User::instance && User::instance->currentStage == 1);
    // A first prompt needs no waiting, since totalCount_ is 0. After one closed without a rating,
    // totalCount_ is 1 and daysPassed_ restarts at 0, so three counted days must pass.
    return pastFirstStage && (totalCount_ < 1 || daysPassed_ >= daysBetween) && totalCount_ < maxAttempts;
}

void UIRateUs::Show() {
    if (RateUsAvaialble()) UIScreen::Show();
}

void UIRateUs::SetStar(int index) {
    // All stars go dark first, so changing from five stars to two leaves just two lit.
    for (const auto& star : stars)
        if (star) star->gameObject()->SetActive(false);
    for (int i = 0; i < index && i < static_cast<int>(stars.size()); ++i)
        if (stars[static_cast<size_t>(i)]) stars[static_cast<size_t>(i)]->gameObject()->SetActive(true);
    rating_ = index;
    if (rateUsButton) rateUsButton->interactable = true;
}

void UIRateUs::RateUs() {
    if (rating_ == 5) Services::platform().OpenURL(RateUsLink);
    Hide();
}

void UIRateUs::Hide() {
    // A call while the prompt is inactive or its canvas takes no input is dropped, so it is
    // neither reported nor counted again.
    if (!gameObject()->activeSelf() || (canvas && !canvas->interactable)) return;
    // The event must go out before CountAttempt, which sets rating_ back to 0.
    EventsManager::SendEvent_rateUs("new_version", rating_);
    UIScreen::Hide();
    CountAttempt();
}

void UIRateUs::CountAttempt() {
    daysPassed_ = 0;
    // Jumping to the maximum makes RateUsAvaialble fail from now on, however many days pass.
    if (rating_ >= 1) totalCount_ = maxAttempts;
    else ++totalCount_;
    rating_ = 0;
}

Button* UIRateUs::MainButton() const {
    if (rating_ == 0 && starButtons.size() >= static_cast<size_t>(kAutoplayStars))
        return starButtons[kAutoplayStars - 1].get();
    return rateUsButton.get();
}

void UIRateUs::Fields(FieldVisitor& v) {
    UIScreen::Fields(v);
    v.Field("RateUsLink", RateUsLink);
    v.Field("rateUsButton", rateUsButton);
    v.Field("closeButton", closeButton);
    v.Field("stars", stars);
    v.Field("starButtons", starButtons);
}
