#pragma once
#include <string>
#include <vector>
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/UIScreen.h"

// The prompt that asks the player to rate the game with one to five stars. It opens at a scene
// start only when its rules allow: after the first won stage, at most three times, and after an
// unrated prompt not before three counted days (application starts each more than 24 hours after
// the previous counted one). A rating ends the prompts; only five stars open the store page.
class UIRateUs : public UIScreen {
public:
    static constexpr int maxAttempts = 3;      // prompts in all
    static constexpr int daysBetween = 3;      // counted days between prompts
    static constexpr float dayLength = 86400.0f;   // s

    std::string RateUsLink;                                  // the store page
    engine::Handle<engine::Button> rateUsButton;             // confirms the rating; interactive once a star is chosen
    engine::Handle<engine::Button> closeButton;              // Hide without a rating
    std::vector<engine::Handle<engine::RectTransform>> stars;     // the filled star images, in order
    std::vector<engine::Handle<engine::Button>> starButtons;      // the i-th chooses i + 1 stars

    void Awake() override;

    // Hooks the bookkeeping to the session's save and load (before the session loads its data).
    void InitializeRateUs();
    // Past the first won stage, not rated, fewer than three prompts, and three days since the last.
    bool RateUsAvaialble() const;
    // Opens the prompt when it is available.
    void Show() override;
    void SetStar(int index);
    // Opens the store page at five stars, then hides.
    void RateUs();
    // Reports the answer, hides and counts the prompt; nothing when the prompt is not open.
    void Hide() override;
    void CountAttempt();
    // The autoplay rates four stars: a star first, then the confirm button.
    engine::Button* MainButton() const override;

    int daysPassed() const { return daysPassed_; }
    const std::string& timestamp() const { return timestamp_; }
    int rating() const { return rating_; }
    int totalCount() const { return totalCount_; }

    void Fields(engine::FieldVisitor& v) override;

private:
    void Load();
    void Save() const;

    int daysPassed_ = 0;      // counted days since the last prompt
    std::string timestamp_;   // when the last day was counted
    int rating_ = 0;          // 0..5
    int totalCount_ = 0;      // prompts closed; 3 once rated
};
