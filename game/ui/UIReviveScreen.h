#pragma once
#include <functional>
#include <vector>
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "game/ui/UIScreen.h"

class UIPerfectButton;

// The offer of one revive per level for a rewarded video, when the player is killed: the lost
// level's title, a six-second countdown ring, a pulsing revive button and a no-thanks control that
// fades in after three seconds. Watching the video to its end revives; declining, waiting seven
// seconds, a video not ready or not finished, a second death in the level or no network loses the
// level. It runs in unscaled time, whatever the time scale at the moment of death.
class UIReviveScreen : public UIScreen {
public:
    static constexpr float openFadeTime = 0.35f;     // s, the panel fading in
    static constexpr float closeFadeTime = 0.15f;    // s, the panel fading out
    static constexpr float centerPopDelay = 0.4f;    // s, the ring's centre pops in after
    static constexpr float buttonPopDelay = 0.8f;    // s, the revive button pops in after
    static constexpr float popTime = 0.3f;           // s of each pop
    static constexpr float ringDelay = 1.0f;         // s before the ring starts emptying
    static constexpr float ringTime = 6.0f;          // s the ring takes to empty
    static constexpr float noThanksDelay = 3.0f;     // s before the decline control appears
    static constexpr float noThanksFadeTime = 1.0f;  // s of its fade in
    static constexpr float noThanksAlpha = 0.5f;
    static constexpr float timeOut = 7.0f;           // s until the offer closes with the loss

    engine::Handle<engine::CanvasGroup> group;                 // the panel
    engine::Handle<engine::UIImage> blackout;                  // dims the game; off once the level is lost
    engine::Handle<engine::UIImage> counterProgressLine;       // the countdown ring
    engine::Handle<engine::UIImage> counterProgressCenter;     // its centre
    engine::Handle<engine::Text> header;                       // the lost level's title
    engine::Handle<engine::Text> noThanks;                     // the decline control's label
    engine::Handle<engine::Button> noThanksButton;             // CloseReviveScreen(true)
    engine::Handle<UIPerfectButton> reviveButton;              // Revive_Watch
    std::vector<std::function<void()>> onReviveFailed;         // run once the offer ends in a loss
    bool reviveSucceed = false;                                // a revive was used in this level
    int revivesCount = 0;                                      // revives used in this level
    engine::Tween closeTween;                                  // the time-out

    void Awake() override;

    void ShowReviveScreen();
    // No revive used in this level and the network is there.
    bool isReviveReady() const;
    void Revive_Watch();
    void Revive_Callback(bool success);
    // A revive is used in this level (here or on the fail panel): counted, and not offered again.
    void CountRevive();
    // Ends the offer; with gameOver the level is lost.
    void CloseReviveScreen(bool gameOver);
    void Reset() override;
    // The revive button while it can be pressed.
    engine::Button* MainButton() const override;

    void Fields(engine::FieldVisitor& v) override;

private:
    void RunFailedCallbacks();
    void EndOffer();
    void SetNoThanksInteractable(bool interactable);
    engine::Tween Fill(engine::UIImage* image);
};
