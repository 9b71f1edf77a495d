#pragma once
#include "engine/core/AnimationCurve.h"
#include "engine/core/Behaviour.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "game/meta/ChestTreasure.h"

class UIChestRoom;

// One chest of the chest room. It pops in spinning and idles with a wobble; a tap spends one of
// the room's keys: the chest shakes, its lock springs, it spins away and shows what it held.
class UIChest : public engine::Behaviour {
public:
    static constexpr float modelScale = 2.0f;   // the model's scale while closed

    ChestTreasure chestTreasure;                      // what this chest gave, when ordinary
    engine::Handle<engine::ParticleSystem> openEffect;   // burst as the lid opens
    engine::Handle<engine::Transform> chest;         // the model
    engine::Handle<engine::Transform> chestLock;
    engine::Handle<UIChestRoom> chestRoom;           // the owner
    bool isDone = false;                             // opened
    engine::AnimationCurve spinCurve;                // easing of the spins
    engine::Handle<engine::UIImage> hightlight;      // decoration
    engine::Handle<engine::CanvasGroup> itemUI;      // the revealed content
    engine::Handle<engine::UIImage> goldIcon;
    engine::Handle<engine::Text> goldText;           // its parent object is the count's label
    engine::Handle<engine::Button> button;           // the tap that opens it; interactable while closed

    void Awake() override;

    // Pops in after `delay` s, spinning, then wobbles until opened.
    void ShowChest(float delay);
    void ResetChest();
    // Shows a prize: a count of 0 is a skin, shown large and without a number.
    void FillTreasure(const engine::Asset<engine::Sprite>& itemIcon, float count);
    // Opens with one of the room's keys, once the room is ready; nothing otherwise.
    void OpenChest();
    void HideChest();

    void Fields(engine::FieldVisitor& v) override;

private:
    engine::Tween Spin(float duration);
};
