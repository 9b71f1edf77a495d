#include "game/ui/UIFinish.h"

#include <string>
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "game/level/Level.h"
#include "game/services/ADManager.h"
#include "game/services/AudioHandler.h"
#include "game/services/Taptic.h"
#include "game/session/User.h"
#include "game/ui/UIEffects.h"
#include "game/ui/UIFlyCoin.h"
#include "game/ui/UIGame.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIPerfectButton.h"
#include "game/ui/UIReviveScreen.h"

using namespace engine;

STEELWIND_COMPONENT(UIFinish);

namespace {

constexpr float kGroupsAt = 0.7f;         // s into the win sequence: kills and coins pop in
constexpr float kCountAt = 0.9f;          // s: the coins count up and are paid
constexpr float kCountTime = 0.5f;        // s of counting
constexpr float kPopTime = 0.4f;          // s of a group's pop
constexpr float kWinButtonAt = 1.0f;      // s: the next button pops in
constexpr float kButtonPopTime = 0.5f;
constexpr float kLoseButtonDelay = 0.25f; // s before the retry button pops after a revive offer
constexpr float kLoseButtonPopTime = 0.35f;
constexpr float kButtonFadeTime = 0.25f;  // s, a pressed button fading out
constexpr float kWinRestartDelay = 0.35f;
constexpr float kFailRestartDelay = 0.25f;

bool BossStage() { return Level::instance && Level::instance->stageType == StageType::BossStage; }

void SetScale(Component* c, float scale) {
    if (c) c->transform()->SetLocalScale(glm::vec3(scale));
}

Tween PopIn(Component* c, float duration) {
    if (!c) return {};
    return DOScale(c->transform(), 1.0f, duration).SetEase(Ease::OutBack);
}

// Fades the button's own group, if it has one.
void FadeButton(Button* button) {
    if (!button) return;
    if (auto* group = button->GetComponent<CanvasGroup>()) UIScreen::FadeGroup(group, 0.0f, kButtonFadeTime);
}

} // namespace

void UIFinish::Awake() {
    Handle<UIFinish> self(this);
    if (loseButton) loseButton->onClick += [self] {
        if (self) self->FailNext();
    };
    if (Button* revive = ReviveControl()) revive->onClick += [self] {
        if (self) self->ReviveVideo();
    };
}

// ---- win ----

void UIFinish::FinishMenu() {
    if (winScreen) winScreen->SetActive(true);
    if (winButton && !winButtonConnected_) {
        winButtonConnected_ = true;
        Handle<UIFinish> self(this);
        winButton->onClick += [self] {
            if (self) self->WinNext();
        };
    }
    const int kills = Level::instance ? Level::instance->countKillEnemy() : 0;
    if (killsText) killsText->text = "x" + std::to_string(kills);
    Open();
    if (canvas) {
        canvas->alpha = 0.0f;
        FadeGroup(canvas.get(), 1.0f, openFadeTime);
    }
    ADManager::ShowInterstitialAd("finish_screen");
    if (manager() && manager()->gameModule) manager()->gameModule->Hide();
    const bool boss = BossStage();
    const int level = User::instance ? User::instance->currentStage : 0;
    if (levelComplete) levelComplete->text = boss ? "BOSS LEVEL COMPLETED" : "LEVEL " + std::to_string(level) + " COMPLETED";
    WinSequence(Reward(boss, kills));
    if (manager() && manager()->moneyText) FadeGroup(manager()->moneyText.get(), 1.0f, openFadeTime);
    Taptic::Medium();
}

// The skin-progress bar joins this timeline with the shop; without it the next button pops in at 1 s.
Sequence UIFinish::WinSequence(int moneys) {
    SetScale(killsGroup.get(), 0.0f);
    SetScale(moneysGroup.get(), 0.0f);
    SetScale(winButton.get(), 0.0f);
    Handle<UIFinish> self(this);
    Sequence sequence = Tweens::Sequence();
    sequence.Insert(kGroupsAt, PopIn(killsGroup.get(), kPopTime))
        .Insert(kGroupsAt, PopIn(moneysGroup.get(), kPopTime))
        .InsertCallback(kCountAt,
                        [self, moneys] {
                            if (!self) return;
                            if (self->moneysText && UIEffects::instance)
                                UIEffects::instance->TextCounter(self->moneysText.get(), 1, moneys, kCountTime, "", "+");
                            else if (self->moneysText)
                                self->moneysText->text = "+" + std::to_string(moneys);
                            // The flying coins count the coin label as they land.
                            const float labelCount = self->flyCoin ? 0.0f : kCountTime;
                            if (User::instance) User::instance->AddMoneys(moneys, MoneyType::MainCurrency, labelCount);
                            if (self->flyCoin) self->flyCoin->FlyCoins(moneys);
                            AudioHandler::PlayClip("UI_count_money");
                        })
        .Insert(kWinButtonAt, PopIn(winButton.get(), kButtonPopTime))
        .SetLink(*this);
    return sequence;
}

void UIFinish::WinNext() {
    if (canvas) canvas->interactable = false;
    Taptic::Medium();
    FadeButton(winButton.get());
    if (manager()) manager()->Restart(kWinRestartDelay);
}

// ---- loss ----

void UIFinish::FailMenu(bool instant) {
    if (failScreen) failScreen->SetActive(true);
    Open();
    const int level = User::instance ? User::instance->currentStage + 1 : 1;
    if (levelComplete) {
        levelComplete->text = BossStage() ? "BOSS LEVEL FAILED" : "LEVEL " + std::to_string(level) + " FAILED";
        levelComplete->color = Color::White();
    }
    if (instant) {
        SetScale(loseButton.get(), 0.0f);
        PopIn(loseButton.get(), kLoseButtonPopTime).SetDelay(kLoseButtonDelay);
    } else if (canvas) {
        canvas->alpha = 0.0f;
        FadeGroup(canvas.get(), 1.0f, openFadeTime);
    }
    OfferRevive(instant);
    if (manager() && manager()->gameModule) manager()->gameModule->Hide();
    Taptic::Medium();
}

void UIFinish::FailNext() {
    ADManager::ShowInterstitialAd("fail_screen");
    if (canvas) canvas->interactable = false;
    FadeButton(loseButton.get());
    if (manager()) manager()->Restart(kFailRestartDelay);
}

// The revive control shows while the level's revive is unused and the network is there; it pops in
// with the retry after a revive offer, and pulses once it is in.
void UIFinish::OfferRevive(bool instant) {
    reviveVideoFailed_ = false;
    if (!reviveButton) return;
    const bool offered = manager() && manager()->isReviveReady();
    reviveButton->gameObject()->SetActive(offered);
    if (!offered) return;
    if (!instant) {
        reviveButton->PlayAnimation(true);
        return;
    }
    SetScale(reviveButton.get(), 0.0f);
    Handle<UIPerfectButton> button = reviveButton;
    PopIn(reviveButton.get(), kLoseButtonPopTime).SetDelay(kLoseButtonDelay).OnComplete([button] {
        if (button) button->PlayAnimation(true);
    });
}

void UIFinish::ReviveVideo() {
    if (reviveButton) reviveButton->StopAnimation(true);   // one video at a time
    Handle<UIFinish> self(this);
    ADManager::ShowRewardedAd(
        [self](bool success) {
            if (self) self->ReviveVideo_Callback(success);
        },
        "revive");
}

// A video not ready or not finished leaves the panel as it is: the loss stands.
void UIFinish::ReviveVideo_Callback(bool success) {
    if (!success) {
        reviveVideoFailed_ = true;
        if (reviveButton) reviveButton->PlayAnimation(true);
        return;
    }
    if (manager() && manager()->reviveScreen) manager()->reviveScreen->CountRevive();
    if (failScreen) failScreen->SetActive(false);
    Hide();
    if (User::instance) User::instance->Revive();
}

// ---- helpers ----

void UIFinish::Open() {
    gameObject()->SetActive(true);
    if (canvas) canvas->interactable = true;
}

Button* UIFinish::MainButton() const {
    if (winScreen && winScreen->activeSelf()) return winButton.get();
    if (failScreen && failScreen->activeSelf()) {
        Button* revive = ReviveControl();
        const bool offered = revive && revive->gameObject()->activeInHierarchy() && !reviveVideoFailed_;
        return offered ? revive : loseButton.get();
    }
    return nullptr;
}

Button* UIFinish::ReviveControl() const { return reviveButton ? reviveButton->button.get() : nullptr; }

void UIFinish::Fields(FieldVisitor& v) {
    UIScreen::Fields(v);
    v.Field("killsGroup", killsGroup);
    v.Field("killsText", killsText);
    v.Field("moneysGroup", moneysGroup);
    v.Field("moneysText", moneysText);
    v.Field("flyCoin", flyCoin);
    v.Field("winScreen", winScreen);
    v.Field("failScreen", failScreen);
    v.Field("winButton", winButton);
    v.Field("loseButton", loseButton);
    v.Field("reviveButton", reviveButton);
    v.Field("levelComplete", levelComplete);
}
