#pragma once
#include <memory>
#include <vector>
#include "engine/core/GameObject.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/UIScreen.h"

class ISkin;
class UIChestRoom;
class UIExposedGift;
class UIFlyCoin;
class UIPerfectButton;
class UIShopSlot;
class UISkinProgress;
struct UIShopItem;

// The end-of-level screen with two panels. The win panel announces the completed level, shows the
// kills, pays the level's coins with a counting animation and leads to the next level; the fail
// panel announces the lost level and retries it or, while the level's revive is unused, revives the
// player for a rewarded video. Every way out but the revive reloads the scene: after the win panel,
// the gift of a completed skin-progress bar and, on the level that earns a league's last key, the
// chest room come first.
class UIFinish : public UIScreen {
public:
    static constexpr int bossReward = 150;      // coins for a boss stage
    static constexpr int coinsPerKill = 5;      // coins per killed enemy on other stages
    static constexpr float openFadeTime = 0.35f;   // s, the screen fading in
    static constexpr float barStepTime = 0.75f;    // s of the skin-progress bar's step

    // Where the skin-progress bar stands after a won level: the skin it leads to (none: nothing
    // is pending), the progress before the level's step and the step.
    struct SkinTarget {
        std::shared_ptr<UIShopItem> skin;
        float start = 0.0f;
        float step = 0.0f;
    };

    engine::Handle<engine::RectTransform> killsGroup;   // the kill count, popping in
    engine::Handle<engine::Text> killsText;             // "x" and the number
    engine::Handle<engine::RectTransform> moneysGroup;  // the coins earned, popping in
    engine::Handle<engine::Text> moneysText;            // "+" and the number
    engine::Handle<UIFlyCoin> flyCoin;                  // the coins flying to the coin counter
    engine::Handle<engine::GameObject> winScreen;
    engine::Handle<engine::GameObject> failScreen;
    engine::Handle<engine::Button> winButton;           // "next"
    engine::Handle<engine::Button> loseButton;          // "retry"
    engine::Handle<UIPerfectButton> reviveButton;       // "revive", for a rewarded video
    engine::Handle<engine::Text> levelComplete;         // the title of either panel
    engine::Handle<UISkinProgress> skinProgress;        // the win panel's bar towards the next skin
    engine::Handle<UIExposedGift> skinScreen;           // offers the skin once the bar is full
    engine::Handle<UIChestRoom> chestRoom;              // opened after the level earning a league's last key

    void Awake() override;

    // Opens the win panel and pays the level's coins.
    void FinishMenu();
    // Opens the fail panel; `instant` when a revive offer has just closed.
    void FailMenu(bool instant);
    void WinNext();
    void FailNext();
    // The revive control's action: a rewarded video, and the revive once it has been watched.
    void ReviveVideo();
    // The skin-progress bar is full: the gift screen offers the skin.
    void GetTreasure(std::shared_ptr<ISkin> skin);

    // Among the shop's slots, the progress-tied skin the bar leads to once the level of 0-based
    // index `completedStage` is completed.
    static SkinTarget NextProgressSkin(const std::vector<UIShopSlot*>& slots, int completedStage);

    // Coins of a won level.
    static int Reward(bool bossStage, int kills) { return bossStage ? bossReward : coinsPerKill * kills; }
    // The winning panel's button, or the failing one's: the revive while it is offered and no
    // video has failed on it, else the retry.
    engine::Button* MainButton() const override;
    // The fail panel's revive button.
    engine::Button* ReviveControl() const;

    void Fields(engine::FieldVisitor& v) override;

private:
    void Open();
    bool PrepareSkinProgress();
    engine::Sequence WinSequence(int moneys, bool barShown);
    // After the win panel and its gift: the chest room when this level earns it, else the next level.
    void LeaveWinPanel();
    void StepAside();
    void OfferRevive(bool instant);
    void ReviveVideo_Callback(bool success);

    bool winButtonConnected_ = false;
    bool reviveVideoFailed_ = false;    // a video for the revive was not ready or not finished
    bool barWins_ = false;              // this level's step fills the bar
    bool giftConnected_ = false;        // the bar's completion reaches GetTreasure
    bool giftClosedConnected_ = false;  // the gift's closing leaves the panel
    bool roomConnected_ = false;
};
