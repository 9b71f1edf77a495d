#pragma once
#include <functional>

// What the session and the level ask of the screens: the screen manager with its modules (start
// menu, in-play HUD, finish and revive screens, counters, shop, rate-us prompt) and the game camera
// it holds. The screen manager implements it; the session finds it in the scene and, while there is
// none, every call does nothing.
class IScreens {
public:
    virtual ~IScreens() = default;

    // Start-up, in the session's order.
    virtual void SetCameraRotationSmooth(float /*seconds*/) {}   // the game camera's rotation smoothing
    virtual void InitializeRateUs() {}                            // subscribes to the save and load events
    virtual void PreloadAllCategories() {}                        // the shop builds its pages
    virtual void InitializeTimer() {}                             // the HUD counters start
    // Refreshes a currency label: counts to the total over `time` seconds when `animate`.
    virtual void UpdateMoneyText(bool /*animate*/, bool /*secondory*/, int /*from*/, float /*time*/) {}
    virtual void FadeOnStart() {}

    // The run.
    virtual void HideStartMenu() {}
    virtual void ShowInGameSlider(float /*value*/) {}
    virtual void ShowGameModule() {}
    virtual void UpdateSlider(float /*progress*/) {}              // the in-play progress bar, 0..1
    virtual void SetCountersEnabled(bool /*enabled*/) {}          // the counters' run flag

    // The end of a level.
    virtual void FinishMenu() {}
    virtual void FailMenu(bool /*instant*/) {}

    // The revive offer: failure callbacks accumulate within a level; none given clears them.
    virtual void SetReviveFailedCallback(std::function<void()> /*onReviveFailed*/) {}
    virtual void ShowReviveScreen() {}
    virtual bool isReviveReady() const { return false; }          // a revive could be offered now
    virtual int revivesCount() const { return 0; }                // revives used in this level
    // Alpha of the black full-screen image over the camera, 0..1.
    virtual void SetCameraBlackFade(float /*alpha*/) {}
};
