/*
 * Connects the session with the screens of the scene. Awake publishes the instance and wires the
 * buttons; Start then fills in what depends on the session and subscribes to the start of a run.
 * Most calls from the session are passed on to a wired module and do nothing when it is absent.
 * The manager itself handles the currency labels, the countdown and the black fade, whose callers
 * share FadeBlack so that one fade replaces another.
 */
#include "game/ui/UIManager.h"

#include <cmath>
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "game/character/Fighter.h"
#include "game/character/Follow.h"
#include "game/meta/UIBoosters.h"
#include "game/meta/UIRateUs.h"
#include "game/meta/UISettings.h"
#include "game/meta/UIShop.h"
#include "game/services/AudioHandler.h"
#include "game/services/Taptic.h"
#include "game/session/User.h"
#include "game/ui/CounterList.h"
#include "game/ui/UICounterManager.h"
#include "game/ui/UIEffects.h"
#include "game/ui/UITutorial.h"
#include "game/ui/UIFinish.h"
#include "game/ui/UIGame.h"
#include "game/ui/UIHome.h"
#include "game/ui/UIPopups.h"
#include "game/ui/UIReviveScreen.h"
#include "game/ui/UIScreen.h"

using namespace engine;

STEELWIND_COMPONENT(UIManager);

namespace {

constexpr float kMoneyFadeTime = 0.5f;       // s, the currency display fading out
constexpr float kStartMenuFadeTime = 0.35f;  // s, the start menu fading out
constexpr float kTimerFadeTime = 0.3f;       // s, the countdown fading in and out

} // namespace

// ---- life cycle ----

void UIManager::Awake() {
    instance = this;
    if (startButton) {
        startButton->onClick += [] {
            // Taps that arrive once the run has started are ignored.
            if (User::instance && !User::instance->gameIsRunning) User::instance->RunGame();
        };
    }
    Handle<UIManager> self(this);
    if (settingsButton) {
        settingsButton->onClick += [self] {
            AudioHandler::PlayClip("UI_click");
            if (self && self->settings) self->settings->Show();
        };
    }
    if (shopButton) {
        shopButton->onClick += [self] {
            AudioHandler::PlayClip("UI_click");
            if (self && self->shop) self->shop->Show();
        };
    }
    if (nameField) {
        nameField->onEndEdit += [self](const std::string& text) {
            if (self) self->InputName(text);
        };
    }
}

void UIManager::Start() {
    User* user = User::instance.get();
    // Without a session the whole setup is skipped, including the pause menu's reaction to an
    // application pause.
    if (!user) return;
    if (settings) settings->InitializeSettings();
    // This is the stored name being displayed, not an edit by the player, so no notification is
    // wanted.
    if (nameField) nameField->SetTextWithoutNotify(user->nickname);
    if (rateUs) rateUs->Show();
    if (boostersModule && IsOfferStage(user->currentStage)) boostersModule->Show();
    Handle<UIManager> self(this);
    // Settings are closed and locked for the run; nothing here unlocks them again.
    user->onGameRunned += [self] {
        if (!self) return;
        if (self->settingsButton) self->settingsButton->interactable = false;
        if (self->settings) self->settings->Hide();
    };
    if (homeScreen) homeScreen->InitializeHomeScreen();
}

// ---- currency labels ----

void UIManager::UpdateMoneyText(bool counter, bool ruby, int value, float counterTime) {
    const User* user = User::instance.get();
    // -1 asks for the session's total, which counts as 0 when there is no session.
    if (value == -1) value = user ? (ruby ? user->secondoryMoneys : user->moneys) : 0;
    int& shown = ruby ? tempRubyCount : tempCoinsCount;
    Text* label = (ruby ? rubiesText : coinsText).get();
    if (value == shown) return;
    const int from = shown;
    // Records the target before the label is touched, even if there is no label. Going from 100 to
    // 150 stores 150 at once, so a repeated 150 returns early, and a later 180 counts from 150
    // even if the label has not reached it yet.
    shown = value;
    if (!label) return;
    if (counter && UIEffects::instance) UIEffects::instance->TextCounter(label, from, value, counterTime, "", "");
    else label->text = std::to_string(value);
}

// ---- start menu and fades ----

void UIManager::HideStartMenu() {
    if (debugModule) debugModule->SetActive(false);
    if (moneyText) UIScreen::FadeGroup(moneyText.get(), 0.0f, kMoneyFadeTime);
    if (!startMenu) return;
    // Takes effect at once, so the fading menu accepts no more taps; the object is switched off
    // only when the fade ends.
    startMenu->interactable = false;
    Handle<CanvasGroup> menu = startMenu;
    UIScreen::FadeGroup(startMenu.get(), 0.0f, kStartMenuFadeTime).OnComplete([menu] {
        if (menu) menu->gameObject()->SetActive(false);
    });
}

// Two steps in a chain: the delay, then the fade to black, whose completion asks the session to
// reload. The reload therefore happens behind a black view.
void UIManager::Restart(float delay) {
    Handle<UIManager> self(this);
    Tweens::DelayedCall(delay, [self] {
        if (!self) return;
        self->FadeBlack(1.0f, blackFadeTime).OnComplete([] {
            if (User::instance) User::instance->Restart();
        });
    }).SetLink(*this);
}

void UIManager::FadeOnStart() {
    // Black must be set first, because the fade starts from the current alpha. The view stays
    // black for 0.5 s and is clear at 0.7 s.
    SetCameraBlackFade(1.0f);
    FadeBlack(0.0f, blackFadeTime).SetDelay(startFadeDelay);
}

void UIManager::FadeInAndOut(float duration, float delay) {
    Handle<UIManager> self(this);
    // The way back is created only when black is reached. With duration 0.2 and delay 0.5, the
    // view is black from 0.2 s to 0.7 s and clear at 0.9 s.
    FadeBlack(1.0f, duration).OnComplete([self, duration, delay] {
        if (self) self->FadeBlack(0.0f, duration).SetDelay(delay);
    });
}

// Fades from the current alpha, so a fade that interrupts another continues without a jump. The
// tween is returned so that callers can add a delay or a completion step; without a fade image it
// is an empty one.
Tween UIManager::FadeBlack(float alpha, float duration) {
    UIImage* black = cameraBlackFade.get();
    if (!black) return {};
    // Finds the earlier fade through the target set below; without that SetTarget, two fades could
    // write the alpha at once.
    Tweens::Kill(black);
    Handle<UIManager> self(this);
    return Tweens::To([self] { return self ? self->blackFadeAlpha() : 0.0f; },
                      [self](float a) {
                          if (self) self->SetCameraBlackFade(a);
                      },
                      alpha, duration)
        .SetEase(Ease::Linear)
        .SetUpdate(true)
        .SetTarget(black)
        .SetLink(*black);
}

void UIManager::SetCameraBlackFade(float alpha) {
    if (cameraBlackFade) cameraBlackFade->color.a = alpha;
}

float UIManager::blackFadeAlpha() const { return cameraBlackFade ? cameraBlackFade->color.a : 0.0f; }

// ---- countdown, name, haptics ----

void UIManager::RunTimer(int time, std::function<void()> onTimerEnd) {
    if (timerCanvas) UIScreen::FadeGroup(timerCanvas.get(), 1.0f, kTimerFadeTime);
    // The currency display gives way to the countdown and is not brought back here.
    if (moneyText) UIScreen::FadeGroup(moneyText.get(), 0.0f, kMoneyFadeTime);
    Handle<Text> label = timer;
    Handle<CanvasGroup> group = timerCanvas;
    const float seconds = static_cast<float>(time);
    // From time + 0.5 down to 0.5, halves rounded down: each whole number shows for one second.
    Tweens::Float(seconds + 0.5f, 0.5f, seconds,
                  [label](float v) {
                      // For time = 3, v = 3.5 shows 3, v = 2.5 shows 2, v = 1.5 shows 1, and the
                      // final 0.5 shows 0 as the countdown ends.
                      if (label) label->text = std::to_string(static_cast<int>(std::ceil(v - 0.5f)));
                  })
        .SetEase(Ease::Linear)
        .SetLink(*this)
        .OnComplete([group, onTimerEnd = std::move(onTimerEnd)] {
            // The callback runs before the display begins to fade, so whatever it starts does not
            // wait for the 0.3 s fade.
            if (onTimerEnd) onTimerEnd();
            if (group) UIScreen::FadeGroup(group.get(), 0.0f, kTimerFadeTime);
        });
}

void UIManager::InputName(const std::string& text) {
    if (User::instance) User::instance->nickname = text;
}

void UIManager::ContinuousTaptic(float delay, std::function<void()> onTaptic) {
    // The sum is static, so all callers share it. With steps of 0.02 s and a delay of 0.09 s, the
    // fifth call reaches 0.10 and ticks; the excess is dropped when the sum returns to 0.
    currentTime += Time::fixedDeltaTime;
    if (currentTime <= delay) return;
    Taptic::Light();
    if (onTaptic) onTaptic();
    currentTime = 0.0f;
}

// ---- what the session asks ----

Camera* UIManager::gameCamera() const { return mainCamera ? mainCamera.get() : Camera::main(); }

void UIManager::InitializeRateUs() {
    if (rateUs) rateUs->InitializeRateUs();
}

void UIManager::SetCameraRotationSmooth(float seconds) {
    // A wired rig takes precedence over the one Fighter supplies.
    Follow* camera = userCamera ? userCamera.get() : Fighter::GameCamera();
    if (camera) camera->rotationSmoothDamp = seconds;
}

void UIManager::PreloadAllCategories() {
    if (shop) shop->PreloadAllCategories();
}

void UIManager::InitializeTimer() {
    if (counterManager) counterManager->InitializeTimer();
}

// The switch is a static of CounterList, so it works without a counterManager.
void UIManager::SetCountersEnabled(bool enabled) { CounterList::countersEnabled = enabled; }

void UIManager::ShowInGameSlider(float value) {
    // The value becomes the opacity of the bar's group, not its progress; UpdateSlider moves the
    // bar.
    if (gameModule) gameModule->ShowInGameSlider(value);
}

void UIManager::ShowGameModule() {
    if (gameModule) gameModule->Show();
}

void UIManager::UpdateSlider(float progress) {
    if (gameModule) gameModule->UpdateSlider(progress);
}

void UIManager::FinishMenu() {
    if (finishModule) finishModule->FinishMenu();
}

void UIManager::FailMenu(bool instant) {
    if (finishModule) finishModule->FailMenu(instant);
}

void UIManager::SetReviveFailedCallback(std::function<void()> onReviveFailed) {
    if (!reviveScreen) return;
    // A callback is added to those already registered, while an empty one clears the list. To
    // replace a callback, pass an empty one first.
    if (onReviveFailed) reviveScreen->onReviveFailed.push_back(std::move(onReviveFailed));
    else reviveScreen->onReviveFailed.clear();
}

// Without a revive screen the level is lost at once, as when no revive is possible.
void UIManager::ShowReviveScreen() {
    if (reviveScreen) reviveScreen->ShowReviveScreen();
    else if (User::instance) User::instance->Fail(false);
}

// Without a revive screen there are 0 revives and none is ready, which agrees with
// ShowReviveScreen failing the level.
int UIManager::revivesCount() const { return reviveScreen ? reviveScreen->revivesCount : 0; }

bool UIManager::isReviveReady() const { return reviveScreen && reviveScreen->isReviveReady(); }

// The last shown coin and ruby counts are not listed: they are running state that starts from 0 in
// a new manager.
void UIManager::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("settingsButton", settingsButton);
    v.Field("startMenu", startMenu);
    v.Field("startButton", startButton);
    v.Field("timerCanvas", timerCanvas);
    v.Field("timer", timer);
    v.Field("nameField", nameField);
    v.Field("moneyText", moneyText);
    v.Field("coinsText", coinsText);
    v.Field("coinsIcon", coinsIcon);
    v.Field("rubiesText", rubiesText);
    v.Field("rubyIcon", rubyIcon);
    v.Field("userCamera", userCamera);
    v.Field("mainCamera", mainCamera);
    v.Field("cameraBlackFade", cameraBlackFade);
    v.Field("gameModule", gameModule);
    v.Field("finishModule", finishModule);
    v.Field("homeScreen", homeScreen);
    v.Field("reviveScreen", reviveScreen);
    v.Field("settings", settings);
    v.Field("rateUs", rateUs);
    v.Field("shop", shop);
    v.Field("popupsModule", popupsModule);
    v.Field("counterManager", counterManager);
    v.Field("boostersModule", boostersModule);
    v.Field("shopButton", shopButton);
    v.Field("tutorial", tutorial);
    v.Field("debugModule", debugModule);
}
