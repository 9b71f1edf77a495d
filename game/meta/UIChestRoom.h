#pragma once
#include <string>
#include <vector>
#include "engine/core/Event.h"
#include "engine/data/Template.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "game/meta/ChestTreasure.h"
#include "game/ui/UIScreen.h"

class UIChest;
class UIPerfectButton;
class UIShopSlot;

// The chest room: nine closed chests and three keys. Each tap on a chest spends a key: most hold
// rubies, and one per room may hold the best prize, a skin the player does not own. When the
// keys are out, a video gives three more, at most twice; then the room closes. It opens when its
// object is enabled and runs once per scene. Its waits run in unscaled time.
class UIChestRoom : public UIScreen {
public:
    static constexpr int chestCount = 9;
    static constexpr int keysPerRound = 3;
    static constexpr int maxAttempts = 2;          // extra-keys videos per room
    static constexpr float openTime = 0.8f;        // s, the room fading in
    static constexpr float readyDelay = 1.5f;      // s before chests take taps
    static constexpr float closeTime = 1.15f;      // s from CloseChestRoom until the room is gone

    engine::Handle<engine::CanvasGroup> chestRoomGroup;   // the whole room
    engine::Handle<engine::CanvasGroup> choseChestGroup;  // the chests and the keys
    engine::Handle<engine::Text> noThanksText;            // decline; its object carries the button
    engine::Handle<engine::RectTransform> chestsGrid;     // parent of the chests
    std::vector<engine::Handle<engine::RectTransform>> keysIcons;   // first child: the available mark
    engine::Handle<engine::UIImage> bestTreasureIcon;     // the best prize, a skin
    engine::Handle<engine::UIImage> bestRubies;           // shown instead without a skin prize
    engine::Handle<UIPerfectButton> GetKeyAD;             // three more keys for a video
    engine::Handle<engine::CanvasGroup> treasurePopupGroup;   // announces the best prize
    engine::Handle<engine::RectTransform> treasurePopup;
    engine::Handle<engine::UIImage> treasurePopupIcon;
    engine::Handle<engine::ParticleSystem> popupRays;
    std::vector<ChestTreasure> chestTreasures;            // the ordinary prizes
    engine::Asset<engine::Template> chestPrefab;          // one chest
    engine::Handle<engine::Camera> effectsCamera;         // shows the room's particle effects over it
    engine::Handle<engine::ParticleSystem> chestEffect;   // the opening burst of chests that have none
    bool ready = false;                                   // chests take taps
    int attempt = 0;                                      // extra-keys videos watched
    int collectedKeys = 0;                                // keys left in the room
    bool bestRewardDone = false;
    std::vector<engine::Handle<UIChest>> chests;
    engine::Handle<UIShopSlot> bestTreasure;              // the best prize's shop slot, or none
    engine::Event<> onChestRoomClose;                     // the room starts closing

    // Skins never offered as the best prize.
    static const std::vector<std::string>& bans();

    void Awake() override;
    void OnEnable() override;

    void InitializeChestRoom();
    void Reset() override;
    void OpenChestRoom();
    // A chest opened: it gets the best prize or rubies, and a key is spent.
    void GiveTreasure(UIChest* chest);
    void ShowOptions();
    void AddKeys_Watch();
    void AddKeys_Callback(bool success);
    void ClosePopup();
    void CloseChestRoom();

    // Plays a particle effect of the room under a UI element.
    void PlayEffectAt(engine::ParticleSystem& effect, const engine::RectTransform& element) const;

    // The extra-keys button while offered (the decline after a video that gave nothing), else the
    // first closed chest while a key is left.
    engine::Button* MainButton() const override;
    engine::Button* declineButton() const;

    void Fields(engine::FieldVisitor& v) override;

private:
    bool HoldsBestPrize();
    void GiveBestPrize(UIChest& chest);
    void GiveRubies(UIChest& chest);
    void ShowPopup();
    void FlyRubies(engine::RectTransform* from, int count);
    void PopKeysIn(float delay);

    engine::Tween declineWake_;   // the decline control waking after the offer appears
    bool closing_ = false;
    bool keysVideoFailed_ = false;   // the last extra-keys video gave nothing
};
