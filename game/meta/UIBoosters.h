#pragma once
#include <array>
#include <string>
#include <vector>
#include "engine/data/Template.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "game/ui/UIScreen.h"
#include "game/weapons/Booster.h"

class UIConfetti;
class UIPerfectButton;
class UISelectableItem;

// The booster offer before some stages: three boosters side by side. The main button wins one by a
// draw after a video (free on the first offer); each booster can also be taken for its own video.
// The draw only looks random: its prize is the head of a stored deal order that hands out every
// booster once before any repeats.
class UIBoosters : public UIScreen {
public:
    static constexpr const char* lastShownKey = "LastLevelWhenBoostersShown";   // stage index last closed at
    static constexpr const char* queueKey = "BoostersQueue";   // booster names joined by ","
    static constexpr const char* freePrize = "Soul taker";     // the free offer's prize
    static constexpr const char* freeSecond = "Frost'em all";  // shown beside it on the free offer
    static constexpr const char* videoPlacement = "booster_screen";
    static constexpr int windowsCount = 3;
    static constexpr float grantDelay = 1.2f;        // s of unscaled time from the win to the weapon
    static constexpr float idleStep = 0.75f;         // s between the idle highlights
    static constexpr float nothanksDelay = 4.0f;     // s before the decline control fades in
    static constexpr float continueDelay = 3.0f;     // s before the continue control fades in

    engine::Handle<engine::CanvasGroup> nothanks;                 // the decline control (a button on it)
    engine::Handle<engine::CanvasGroup> getButtonGroup;           // the main button's group
    engine::Handle<engine::CanvasGroup> SpecificSelectButtons;    // a video button under each window
    engine::Handle<engine::CanvasGroup> continueButton;           // the second way out (a button on it)
    engine::Handle<UIPerfectButton> GetButton;                    // children: the video icon, the label
    engine::Asset<engine::Sprite> freeGetButtonSprite;            // the main button on the free offer
    engine::Handle<engine::RectTransform> boostersRootWindowRect; // the window of the three boosters
    engine::Handle<engine::RectTransform> boostersLayout;         // parent of the booster items
    engine::Handle<UIConfetti> confetti;                          // bursts over the won booster
    engine::Asset<engine::Template> UIBoosterItemPrefab;          // one booster item (a UISelectableItem)
    // The deal order of the draw's prizes; when the scene fills it, the stored one is not read.
    std::vector<engine::Asset<Booster>> boostersQueue;
    engine::Asset<Booster> winBooster;                            // this showing's prize of the draw
    std::array<engine::Handle<engine::RectTransform>, windowsCount> boostersWindows;
    std::vector<engine::Handle<UISelectableItem>> UIBoosterItems; // in window order
    std::vector<engine::Asset<Booster>> randomBoosters;           // the shuffled pool for the windows
    engine::Sequence idleSeque;                                   // the items highlighting in turn

    void Awake() override;

    // The first offer, at stage index 2, costs no video.
    static bool IsFree();
    // Opens the offer, unless it was closed at this stage index already.
    void Show() override;
    // Closes it and remembers the stage index.
    void Hide() override;
    // The main button: a video, then the draw. Nothing when the video fails.
    void WatchAD();
    // The video button of a window: a video, then that window's booster.
    void WatchAD(int boosterNumber);
    void GetBooster(int boosterNumber);
    void GetRandomBooster();
    void LoadBoosters();
    // The stored deal order; unknown names are skipped, the empty string is no queue.
    static std::vector<engine::Asset<Booster>> LoadQueue();
    static void SaveQueue(const std::vector<engine::Asset<Booster>>& queue);

    // While the offer waits for a choice: the main button, or the continue control once a video
    // has failed. None while a booster is being granted.
    engine::Button* MainButton() const override;

    void Fields(engine::FieldVisitor& v) override;

private:
    void PlaceBooster(int window, const engine::Asset<Booster>& booster);
    void OnGetButton();
    // Selects the item, bursts the confetti on it and grants its booster after grantDelay.
    void Win(UISelectableItem* item);
    static engine::Asset<Booster> BoosterNamed(const std::string& boosterName);
    static void Remove(std::vector<engine::Asset<Booster>>& list, const std::string& boosterName);

    bool free_ = false;           // this showing is the free offer
    bool granting_ = false;       // a booster has been chosen or drawn
    bool videoFailed_ = false;    // a video of this showing failed or was skipped
};
