#pragma once
#include <functional>
#include <string>
#include <vector>
#include "engine/core/Behaviour.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "game/services/IScreens.h"

class Follow;
class UIBoosters;
class UICounterManager;
class UIFinish;
class UIGame;
class UIHome;
class UIPopups;
class UIReviveScreen;
class UIRateUs;
class UISettings;
class UIShop;
class UITutorial;

// The root of the game's user interface, one per scene: the start menu with the player's name, the
// currency labels, the black full-screen fade of scene changes, the countdown, and the screens
// (in-play HUD, finish and fail panels, pause menu). The session talks to it through IScreens.
class UIManager : public engine::Behaviour, public IScreens {
public:
    static inline engine::Handle<UIManager> instance;   // the screen manager of the current scene
    static inline float currentTime = 0.0f;             // s gathered by ContinuousTaptic

    engine::Handle<engine::Button> settingsButton;      // opens the settings; off once a run starts
    engine::Handle<engine::CanvasGroup> startMenu;      // the menu shown before the first tap
    engine::Handle<engine::Button> startButton;         // the start menu's control: a tap runs the game
    engine::Handle<engine::CanvasGroup> timerCanvas;    // the countdown display
    engine::Handle<engine::Text> timer;
    engine::Handle<engine::InputField> nameField;       // the player's nickname
    engine::Handle<engine::CanvasGroup> moneyText;      // the currency display
    engine::Handle<engine::Text> coinsText;
    engine::Handle<engine::UIImage> coinsIcon;          // where flying coins land
    engine::Handle<engine::Text> rubiesText;
    engine::Handle<engine::UIImage> rubyIcon;
    engine::Handle<Follow> userCamera;                  // the game camera rig; found in the scene when not wired
    engine::Handle<engine::Camera> mainCamera;          // the game camera; the main camera when not wired
    engine::Handle<engine::UIImage> cameraBlackFade;    // black over the whole view
    engine::Handle<UIGame> gameModule;                  // in-play HUD
    engine::Handle<UIFinish> finishModule;              // finish and fail panels
    engine::Handle<UIHome> homeScreen;                  // pause menu
    engine::Handle<UIReviveScreen> reviveScreen;        // the revive offer
    engine::Handle<UISettings> settings;                // opened by settingsButton
    engine::Handle<UIRateUs> rateUs;                    // the rate-us prompt, shown at scene start when due
    engine::Handle<UIShop> shop;                        // the skin shop
    engine::Handle<UIPopups> popupsModule;              // the HUD's feedback labels
    engine::Handle<UICounterManager> counterManager;    // the HUD's counters (a booster's stages)
    engine::Handle<UIBoosters> boostersModule;          // the booster offer of offer stages
    engine::Handle<engine::Button> shopButton;          // the start menu's way into the shop
    engine::Handle<UITutorial> tutorial;                // hand-cursor hints
    engine::Handle<engine::GameObject> debugModule;     // developer panel; hidden when a run starts

    static constexpr float blackFadeTime = 0.2f;   // s of unscaled time of the restart and start fades
    static constexpr float startFadeDelay = 0.5f;  // s of black before the scene shows

    void Awake() override;
    void Start() override;

    // Refreshes the coin label (or, with `ruby`, the ruby label) to `value` (-1: the session's
    // total): counting over counterTime s with `counter`, else at once. Nothing when the label
    // already shows, or counts towards, that value.
    void UpdateMoneyText(bool counter, bool ruby, int value, float counterTime) override;
    void HideStartMenu() override;
    // After `delay` s the view fades to black, then the session reloads the scene.
    void Restart(float delay);
    void FadeOnStart() override;
    // Black over `duration` s, held `delay` s, then clear over `duration` s.
    void FadeInAndOut(float duration, float delay);
    // Counts down `time` whole seconds in the timer display, then calls onTimerEnd.
    void RunTimer(int time, std::function<void()> onTimerEnd = {});
    // The player edited the name field.
    void InputName(const std::string& text);
    // Called once per update while something runs: a light haptic tick (and onTaptic) every
    // `delay` s of physics steps.
    static void ContinuousTaptic(float delay, std::function<void()> onTaptic = {});
    // Stages before which a weapon booster is offered (0-based): 2, 6, 11, 16, 21…
    static bool IsOfferStage(int stageIndex) {
        return stageIndex == 2 || (stageIndex >= 6 && (stageIndex - 6) % 5 == 0);
    }

    // The game camera, wired or the scene's main one.
    engine::Camera* gameCamera() const;
    // The black fade's alpha, 0..1.
    float blackFadeAlpha() const;

    // IScreens.
    void SetCameraRotationSmooth(float seconds) override;
    void InitializeRateUs() override;
    void PreloadAllCategories() override;
    void InitializeTimer() override;
    void SetCountersEnabled(bool enabled) override;
    void ShowInGameSlider(float value) override;
    void ShowGameModule() override;
    void UpdateSlider(float progress) override;
    void FinishMenu() override;
    void FailMenu(bool instant) override;
    void SetReviveFailedCallback(std::function<void()> onReviveFailed) override;
    void ShowReviveScreen() override;
    int revivesCount() const override;
    bool isReviveReady() const override;
    void SetCameraBlackFade(float alpha) override;

    void Fields(engine::FieldVisitor& v) override;

private:
    engine::Tween FadeBlack(float alpha, float duration);

    int tempCoinsCount = 0;   // the value the coin label shows or counts towards
    int tempRubyCount = 0;
};
