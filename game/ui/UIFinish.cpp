/*
 * Runs the end of a level: FinishMenu and FailMenu fill one shared screen, and buttons, a video's
 * result or a closing screen lead on from it. On a win the skin-progress bar is prepared first,
 * because its outcome sets the timing of the sequence that shows the groups, pays the coins and
 * brings in the button. A full bar leads to GetTreasure; that route and the next button both end
 * in LeaveWinPanel. On a loss the player retries or revives through a video. Callbacks into the
 * screen check a handle first, since they can fire after it is gone.
 */
#include "game/ui/UIFinish.h"

#include <algorithm>
#include <string>
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "game/level/Level.h"
#include "game/meta/UIChestRoom.h"
#include "game/meta/UIExposedGift.h"
#include "game/meta/UILeaguesProgress.h"
#include "game/meta/UIShop.h"
#include "game/meta/UIShopSlot.h"
#include "game/meta/UISkinProgress.h"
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

constexpr float kBarAt = 0.3f;            // s into the win sequence: the skin-progress bar pops in
constexpr float kBarStepAt = 1.5f;        // s: the bar takes the level's step
constexpr float kGroupsAt = 0.7f;         // s into the win sequence: kills and coins pop in
constexpr float kCountAt = 0.9f;          // s: the coins count up and are paid
constexpr float kCountTime = 0.5f;        // s of counting
constexpr float kPopTime = 0.4f;          // s of a group's pop
constexpr float kWinButtonAt = 1.0f;      // s: the next button pops in
// The bar's step ends at 1.5 + 0.75 = 2.25 s, so at 2.3 s the button comes just after it.
constexpr float kWinButtonAtGift = 2.3f;  // s: the same when the bar fills and the gift follows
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

// Tweens from the present scale to 1, so callers first set the scale to 0. Without a component it
// returns an empty Tween, on which callers still chain SetDelay or OnComplete, or which they
// insert into a sequence.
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
    // FinishMenu may run again on the same screen; a second handler would make one press call
    // WinNext twice.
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
    // Read without the + 1 that FailMenu adds, because by now the stage is expected to have moved
    // on. After the first level is won currentStage is 1, shown as LEVEL 1; after it is lost
    // currentStage is still 0, and 0 + 1 gives LEVEL 1 too.
    const int level = User::instance ? User::instance->currentStage : 0;
    if (levelComplete) levelComplete->text = boss ? "BOSS LEVEL COMPLETED" : "LEVEL " + std::to_string(level) + " COMPLETED";
    // Has to come before WinSequence, which reads the barWins_ set here.
    const bool barShown = PrepareSkinProgress();
    WinSequence(Reward(boss, kills), barShown);
    if (manager() && manager()->moneyText) FadeGroup(manager()->moneyText.get(), 1.0f, openFadeTime);
    Taptic::Medium();
}

// Sorts the progress-tied skins by required level and stops at the first one still locked; the bar
// spans from the level of the skin before it to its own. With skins at levels 5 (unlocked) and 10
// and completedStage 7, the span is 5, the start (7 - 5) / 5 = 0.4 and the step 0.2. A slot may
// lack an item, but the slot pointers must not be null.
UIFinish::SkinTarget UIFinish::NextProgressSkin(const std::vector<UIShopSlot*>& slots, int completedStage) {
    std::vector<const UIShopSlot*> tied;
    for (const UIShopSlot* slot : slots)
        if (slot->item && (slot->item->onlyForPassedLevel || slot->item->switchedFromLevelToVideo)) tied.push_back(slot);
    std::stable_sort(tied.begin(), tied.end(), [](const UIShopSlot* a, const UIShopSlot* b) {
        return a->item->requiredLevelToPass < b->item->requiredLevelToPass;
    });
    int from = 0;
    for (const UIShopSlot* slot : tied) {
        const UIShopItem& item = *slot->item;
        // A skin switched to video is passed over like an unlocked one and is never the target,
        // but its level still begins the next span.
        if (item.unlocked || item.switchedFromLevelToVideo) {
            from = item.requiredLevelToPass;
            continue;
        }
        // Two skins at one level would make a span of none: the bar then fills in one step.
        const float span = static_cast<float>(std::max(1, item.requiredLevelToPass - from));
        // With both levels at 10 and completedStage 9, the span is 1, the raw start of -1 is
        // clamped to 0 and the step is 1.
        return {slot->item, std::clamp(static_cast<float>(completedStage - from) / span, 0.0f, 1.0f), 1.0f / span};
    }
    return {};
}

// With no skin pending the bar is hidden.
bool UIFinish::PrepareSkinProgress() {
    // Cleared first, so that no early return leaves an earlier result for WinSequence to read.
    barWins_ = false;
    UISkinProgress* bar = skinProgress.get();
    if (!bar) return false;
    const UIShop* shop = manager() ? manager()->shop.get() : nullptr;
    const int completed = User::instance ? User::instance->currentStage - 1 : 0;
    const SkinTarget target = shop ? NextProgressSkin(shop->GetAllSlots(false), completed) : SkinTarget{};
    bar->gameObject()->SetActive(target.skin != nullptr);
    if (!target.skin) return false;
    bar->InitializeProgress(target.start, target.step, target.skin);
    // With completedStage 9 in a span from 5 to 10, 0.8 + 0.2 reaches 1 and the gift follows.
    barWins_ = target.start + target.step >= 1.0f;
    if (!giftConnected_) {
        giftConnected_ = true;
        Handle<UIFinish> self(this);
        bar->onProgressComplete += [self](std::shared_ptr<ISkin> skin) {
            if (self) self->GetTreasure(std::move(skin));
        };
    }
    return true;
}

// The skin-progress bar joins the timeline when it is shown; the next button pops in after its
// step when that step fills the bar.
Sequence UIFinish::WinSequence(int moneys, bool barShown) {
    // Hidden at once, since the pops start later and grow from the present scale.
    SetScale(killsGroup.get(), 0.0f);
    SetScale(moneysGroup.get(), 0.0f);
    SetScale(winButton.get(), 0.0f);
    Handle<UIFinish> self(this);
    Sequence sequence = Tweens::Sequence();
    if (barShown) {
        SetScale(skinProgress.get(), 0.0f);
        sequence.Insert(kBarAt, PopIn(skinProgress.get(), kPopTime)).InsertCallback(kBarStepAt, [self] {
            if (self && self->skinProgress) self->skinProgress->ProgressNext(barStepTime, false);
        });
    }
    sequence.Insert(kGroupsAt, PopIn(killsGroup.get(), kPopTime))
        .Insert(kGroupsAt, PopIn(moneysGroup.get(), kPopTime))
        .InsertCallback(kCountAt,
                        [self, moneys] {
                            // The coins are paid here at 0.9 s, while the next button starts to
                            // pop in at 1.0 s at the earliest. Keep that order when changing the
                            // times, so that the player is paid before the way out appears.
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
        .Insert(barWins_ ? kWinButtonAtGift : kWinButtonAt, PopIn(winButton.get(), kButtonPopTime))
        .SetLink(*this);
    return sequence;
}

void UIFinish::WinNext() {
    if (canvas) canvas->interactable = false;
    Taptic::Medium();
    FadeButton(winButton.get());
    LeaveWinPanel();
}

void UIFinish::GetTreasure(std::shared_ptr<ISkin> skin) {
    StepAside();
    // With no gift screen there is no closing event to wait for, so the way out is taken directly
    // from the faded panel.
    if (!skinScreen) {
        LeaveWinPanel();
        return;
    }
    // Connected before the gift opens, and only once: each extra handler would leave the panel
    // again.
    if (!giftClosedConnected_) {
        giftClosedConnected_ = true;
        Handle<UIFinish> self(this);
        skinScreen->onGiftClose += [self] {
            if (self) self->LeaveWinPanel();
        };
    }
    skinScreen->EnableGift(std::move(skin));
}

// Common way out of the win panel for the next button, a closed gift and a missing gift screen.
// The chest room opens only if it is set and not yet active, and the user has a league whose
// EarnsLastKey holds; if one of these fails, the scene restarts after 0.35 s.
void UIFinish::LeaveWinPanel() {
    const UILeaguesProgress* league = User::instance ? User::instance->leaguesProgress.get() : nullptr;
    if (!chestRoom || chestRoom->gameObject()->activeSelf() || !league || !league->EarnsLastKey()) {
        if (manager()) manager()->Restart(kWinRestartDelay);
        return;
    }
    StepAside();
    if (!roomConnected_) {
        roomConnected_ = true;
        Handle<UIFinish> self(this);
        chestRoom->onChestRoomClose += [self] {
            if (self && self->manager()) self->manager()->Restart(UIChestRoom::closeTime);
        };
    }
    chestRoom->gameObject()->SetActive(true);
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
    // After a revive offer the screen comes up without a fade and the retry pops in, done at 0.25
    // + 0.35 = 0.6 s; otherwise the whole canvas fades in.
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
    // A new loss makes the revive eligible for MainButton again, whatever happened to an earlier
    // video.
    reviveVideoFailed_ = false;
    if (!reviveButton) return;
    const bool offered = manager() && manager()->isReviveReady();
    reviveButton->gameObject()->SetActive(offered);
    if (!offered) return;
    // With no pop to wait for, the pulse starts at once; otherwise it starts from the pop's
    // OnComplete, so that the two don't overlap.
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
        // Turns MainButton from the revive to the retry, while the revive button itself stays up
        // and pulses again.
        reviveVideoFailed_ = true;
        if (reviveButton) reviveButton->PlayAnimation(true);
        return;
    }
    if (manager() && manager()->reviveScreen) manager()->reviveScreen->CountRevive();
    // The fail panel is switched off as well as the screen, because MainButton goes by the panels'
    // own activeSelf and not by the screen's state.
    if (failScreen) failScreen->SetActive(false);
    Hide();
    if (User::instance) User::instance->Revive();
}

// ---- helpers ----

// The panel fades out for a screen that follows it, and lets the pointer through to that screen.
void UIFinish::StepAside() {
    if (!canvas) return;
    canvas->interactable = false;
    canvas->blocksRaycasts = false;
    FadeGroup(canvas.get(), 0.0f, openFadeTime);
}

// Makes the buttons usable again after WinNext, FailNext or StepAside turned them off in an
// earlier showing.
void UIFinish::Open() {
    gameObject()->SetActive(true);
    if (canvas) canvas->interactable = true;
}

// The win panel is asked first, so it decides if both are active. On the fail panel the revive
// must be active in the hierarchy and have no failed video since the panel opened; with neither
// panel active the result is null.
Button* UIFinish::MainButton() const {
    if (winScreen && winScreen->activeSelf()) return winButton.get();
    if (failScreen && failScreen->activeSelf()) {
        Button* revive = ReviveControl();
        const bool offered = revive && revive->gameObject()->activeInHierarchy() && !reviveVideoFailed_;
        return offered ? revive : loseButton.get();
    }
    return nullptr;
}

// Null both without a revive control and with one whose button isn't set.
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
    v.Field("skinProgress", skinProgress);
    v.Field("skinScreen", skinScreen);
    v.Field("chestRoom", chestRoom);
}
