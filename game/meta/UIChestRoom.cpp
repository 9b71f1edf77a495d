/*
 * Runs a prize game in which keys are spent on chests. Enabling the object resets the room and
 * opens it; GiveTreasure then turns each opened chest into the best prize or rubies, takes one key
 * off collectedKeys and, at zero, schedules ShowOptions. That step either offers a rewarded video,
 * whose success refills the keys and raises attempt, or closes the room once attempt reaches
 * maxAttempts. So attempt drives both the odds in HoldsBestPrize and the end of the room.
 * Callbacks that touch the room hold a Handle to it and test it first, since the room may be gone
 * when they run.
 */
#include "game/meta/UIChestRoom.h"

#include <algorithm>
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "game/meta/UIChest.h"
#include "game/meta/UIShop.h"
#include "game/meta/UIShopSlot.h"
#include "game/services/ADManager.h"
#include "game/session/User.h"
#include "game/ui/UIEffects.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIPerfectButton.h"

using namespace engine;

STEELWIND_COMPONENT(UIChestRoom);

namespace {

const Color kClearWhite(1.0f, 1.0f, 1.0f, 0.0f);
constexpr float kKeyPopTime = 0.45f;        // s, a key icon popping in
constexpr float kKeyPopGap = 0.15f;         // s between the keys
constexpr float kChestGap = 0.1f;           // s between the chests popping in
// Compared with a draw from 0 to 99, so the values 0 to 10 win: 11 cases in 100.
constexpr int kFirstRoundChance = 11;       // % that a chest holds the best prize in the first round
constexpr int kSecondRoundChance = 51;      // % after one extra-keys video
// The comparison is strict: index 8 still gets the guarantee, index 9 does not.
constexpr int kGuaranteedBelowStage = 9;    // below this stage index the first round's last key wins it
constexpr float kPopupDelay = 1.35f;        // s after the chest opens, the prize is announced
constexpr float kPopupFadeTime = 0.35f;
constexpr float kPopupPopDelay = 0.1f;
constexpr float kPopupPopTime = 0.5f;
constexpr float kPopupShowTime = 2.5f;      // s the announcement stays
constexpr float kRubiesDelay = 2.0f;        // s after the chest opens, its rubies fly to the counter
constexpr float kCountDownTime = 0.3f;      // s, the chest's count running down
constexpr float kFlyTime = 1.0f;            // s of a ruby's flight
constexpr float kFlyMidPoint = 0.1f;        // share of the way at which the flights turn
constexpr float kLabelDelay = 1.0f;         // s after the rubies leave, the label counts
constexpr float kLabelTime = 1.0f;
constexpr float kKeyMarkDelay = 0.3f;       // s, then a spent key's mark shrinks
constexpr float kKeyMarkTime = 0.25f;
constexpr float kOptionsDelay = 2.5f;       // s after the last key, the options
// Counts from ShowOptions, so closing starts 2.5 + 1.7 = 4.2 s after the last key. The last
// chest's rubies leave at 2.0 s and the counter runs from 3.0 to 4.0 s, so both end before the
// room starts to go. Shortening this wait or lengthening those can cut them off.
constexpr float kSelfCloseDelay = 1.7f;     // s, the room closing after the last round
constexpr float kOfferPopTime = 0.5f;
constexpr float kFadeTime = 0.35f;
constexpr float kDeclineDelay = 3.0f;       // s before the decline control takes taps
constexpr float kDeclineFadeTime = 1.0f;
constexpr float kDeclineAlpha = 0.5f;
// Together with kCloseFadeTime this makes 0.35 + 0.8 = 1.15 s, the value of closeTime in the
// header. Nothing ties the two together in code, so change them together.
constexpr float kCloseDelay = 0.35f;        // s before the room fades out
constexpr float kCloseFadeTime = 0.8f;

void SetScale(Component* c, float scale) {
    if (c) c->transform()->SetLocalScale(glm::vec3(scale));
}

// The mark is the icon's first child. An unset key or an icon without children gives null, which
// callers must test.
Transform* MarkOf(const Handle<RectTransform>& key) {
    return key && key->transform()->childCount() > 0 ? key->transform()->GetChild(0) : nullptr;
}

} // namespace

// The list is built on the first call and shared afterwards. OpenChestRoom hands it to the shop
// when it picks the prize. Ball_24 is not in it, so the names are not an unbroken run.
const std::vector<std::string>& UIChestRoom::bans() {
    static const std::vector<std::string> names{"Ball_21", "Ball_22", "Ball_23", "Ball_25", "Ball_26", "Ball_27",
                                                "Ball_28", "Ball_29", "Ball_30", "Ball_31", "Ball_32"};
    return names;
}

// ---- life cycle ----

void UIChestRoom::Awake() {
    // The chests must exist before OnEnable, because Reset and OpenChestRoom both walk the list
    // built here.
    InitializeChestRoom();
    Handle<UIChestRoom> self(this);
    // Listeners are added here and not in OnEnable, where every new enabling would add another
    // copy and one tap would then act several times.
    if (GetKeyAD && GetKeyAD->button) GetKeyAD->button->onClick += [self] {
        if (self) self->AddKeys_Watch();
    };
    if (Button* decline = declineButton()) decline->onClick += [self] {
        if (self) self->CloseChestRoom();
    };
}

void UIChestRoom::OnEnable() {
    // Reset has to come first: it clears bestTreasure and puts the chests back, which would undo
    // the prize and the chest entrances that OpenChestRoom sets up.
    Reset();
    OpenChestRoom();
}

void UIChestRoom::InitializeChestRoom() {
    // A repeated call replaces the chests: the old ones are destroyed at once, before new ones
    // join the same grid.
    for (const auto& chest : chests)
        if (chest) DestroyImmediate(chest->gameObject());
    chests.clear();
    // With no template or grid the list stays empty. The loops over it then do nothing, and the
    // room opens without chests.
    if (!chestPrefab.ptr || !chestPrefab->root() || !chestsGrid) {
        Log::Error("the chest room has no chest template or no grid");
        return;
    }
    for (int i = 0; i < chestCount; ++i) {
        UIChest* chest = Instantiate(chestPrefab->root(), chestsGrid->transform())->GetComponent<UIChest>();
        if (!chest) {
            Log::Error("the chest room's chest template has no UIChest");
            return;
        }
        // The back reference is the chest's way to reach this room. The shared chestEffect goes
        // only to chests without an effect of their own, so all of those play the same particle
        // system.
        chest->chestRoom = this;
        if (!chest->openEffect) chest->openEffect = chestEffect;
        chests.emplace_back(chest);
    }
}

// ---- the room ----

void UIChestRoom::Reset() {
    // Reset leaves attempt, ready and keysVideoFailed_ as they are, which fits a room that runs
    // once per scene. A room meant to open again would start with their old values.
    bestTreasure = {};
    bestRewardDone = false;
    closing_ = false;
    // The decline starts both invisible and dead to taps; the call kept in declineWake_ brings
    // back both after an offer.
    if (noThanksText) noThanksText->color = kClearWhite;
    if (Button* decline = declineButton()) decline->interactable = false;
    if (choseChestGroup) choseChestGroup->alpha = 1.0f;
    if (GetKeyAD) GetKeyAD->StopAnimation(true);
    SetScale(GetKeyAD.get(), 0.0f);
    for (const auto& chest : chests)
        if (chest) chest->ResetChest();
    for (const auto& key : keysIcons)
        if (Transform* mark = MarkOf(key)) mark->SetLocalScale(glm::vec3(1.0f));
}

void UIChestRoom::OpenChestRoom() {
    if (chestRoomGroup) {
        chestRoomGroup->gameObject()->SetActive(true);
        chestRoomGroup->interactable = true;
        // Alpha is set to 0 before the fade so that the room starts invisible whatever alpha it
        // was left with.
        chestRoomGroup->alpha = 0.0f;
        FadeGroup(chestRoomGroup.get(), 1.0f, openTime);
    }
    // The currency display shows the rubies arrive (a gift before the room hides it).
    if (manager() && manager()->moneyText) FadeGroup(manager()->moneyText.get(), 1.0f, openTime);
    // The room starts with its own fixed number of keys and overwrites what was left;
    // CloseChestRoom later writes the remainder to the user.
    collectedKeys = keysPerRound;
    // Each chest waits 0.1 s longer than the one before. The ninth, at index 8, starts at 0.8 s,
    // just as the room's fade ends and well before taps count at 1.5 s.
    for (size_t i = 0; i < chests.size(); ++i)
        if (chests[i]) chests[i]->ShowChest(static_cast<float>(i) * kChestGap);
    PopKeysIn(readyDelay);
    Handle<UIChestRoom> self(this);
    // The flag turns true as the first key starts to pop in, because PopKeysIn got the same delay.
    Tweens::DelayedCall(readyDelay, [self] {
        if (self) self->ready = true;
    }).SetLink(*this);
    UIShop* shop = manager() ? manager()->shop.get() : nullptr;
    bestTreasure = shop ? shop->GetRandomSlot(0, bans()) : nullptr;
    // No shop, no slot or a slot without an item means no best prize: the icons stay untouched and
    // GiveTreasure gives rubies for every chest.
    if (!bestTreasure || !bestTreasure->item) return;
    const Asset<Sprite>& icon = bestTreasure->item->unlockedIcon;
    if (bestTreasureIcon) {
        bestTreasureIcon->sprite = icon;
        bestTreasureIcon->gameObject()->SetActive(true);
    }
    if (treasurePopupIcon) treasurePopupIcon->sprite = icon;
    if (bestRubies) bestRubies->gameObject()->SetActive(false);
}

void UIChestRoom::GiveTreasure(UIChest* chest) {
    if (!chest) return;
    // HoldsBestPrize comes last in the condition, so the draw is made only while there is a prize
    // still to win. It also reads collectedKeys, so it must run before the key is taken off below.
    if (bestTreasure && bestTreasure->item && !bestRewardDone && HoldsBestPrize()) GiveBestPrize(*chest);
    else GiveRubies(*chest);
    collectedKeys = std::max(0, collectedKeys - 1);
    // After the subtraction the count is the index of the key just spent. Going from 3 keys to 2
    // shrinks the mark of keysIcons[2], so the icons empty from the last to the first. The bounds
    // test covers a list with fewer icons than keys.
    if (collectedKeys < static_cast<int>(keysIcons.size()))
        if (Transform* mark = MarkOf(keysIcons[static_cast<size_t>(collectedKeys)]))
            DOScale(mark, 0.0f, kKeyMarkTime).SetDelay(kKeyMarkDelay).SetUpdate(true);
    if (collectedKeys > 0) return;
    Handle<UIChestRoom> self(this);
    Tweens::DelayedCall(kOptionsDelay, [self] {
        if (self) self->ShowOptions();
    }).SetLink(*this);
}

void UIChestRoom::ShowOptions() {
    Handle<UIChestRoom> self(this);
    // With maxAttempts at 2, the offer appears while attempt is 0 or 1. The most keys a room can
    // give is 3 + 2 * 3 = 9, one for each chest.
    if (attempt >= maxAttempts) {
        Tweens::DelayedCall(kSelfCloseDelay, [self] {
            if (self) self->CloseChestRoom();
        }).SetLink(*this);
        return;
    }
    if (GetKeyAD) {
        // The callback needs only the button, so it holds a handle to that and not to the room.
        // The animation starts once the pop has ended, and MainButton takes it as the sign that
        // the offer is up.
        Handle<UIPerfectButton> offer = GetKeyAD;
        DOScale(GetKeyAD->transform(), 1.0f, kOfferPopTime).SetEase(Ease::OutBack).SetUpdate(true).OnComplete([offer] {
            if (offer) offer->PlayAnimation(true);
        });
    }
    if (choseChestGroup) FadeGroup(choseChestGroup.get(), 0.0f, kFadeTime);
    if (Button* decline = declineButton()) decline->interactable = false;
    // The tween is kept so that AddKeys_Callback can stop it. Otherwise a video finished within 3
    // s would let the decline wake up in the middle of the new round.
    declineWake_ = Tweens::DelayedCall(kDeclineDelay, [self] {
                       if (!self) return;
                       if (Button* decline = self->declineButton()) decline->interactable = true;
                       if (self->noThanksText) FadeText(self->noThanksText.get(), kDeclineAlpha, kDeclineFadeTime);
                   }).SetLink(*this);
}

void UIChestRoom::AddKeys_Watch() {
    // One video at a time: the offer takes no second tap while it plays.
    if (GetKeyAD && GetKeyAD->button) GetKeyAD->button->interactable = false;
    Handle<UIChestRoom> self(this);
    ADManager::ShowRewardedAd(
        [self](bool success) {
            if (self) self->AddKeys_Callback(success);
        },
        "chest_room");
}

void UIChestRoom::AddKeys_Callback(bool success) {
    // A failed video leaves attempt and the keys alone and gives the offer button back for another
    // try. The flag makes MainButton answer with the decline from now on, until a video succeeds.
    if (!success) {
        keysVideoFailed_ = true;
        if (GetKeyAD && GetKeyAD->button) GetKeyAD->button->interactable = true;
        return;
    }
    keysVideoFailed_ = false;
    declineWake_.Kill();
    if (GetKeyAD) {
        // The pop-in tween may still be running on this transform; it is killed so that it does
        // not fight the shrink to zero.
        Tweens::Kill(GetKeyAD->transform());
        GetKeyAD->StopAnimation(true);
        DOScale(GetKeyAD->transform(), 0.0f, kFadeTime).SetUpdate(true);
    }
    if (choseChestGroup) FadeGroup(choseChestGroup.get(), 1.0f, kFadeTime);
    if (noThanksText) FadeText(noThanksText.get(), 0.0f, kFadeTime);
    if (Button* decline = declineButton()) decline->interactable = false;
    // Raising attempt before any new chest is opened moves HoldsBestPrize to its next odds: 51 in
    // 100 after the first video, certain after the second.
    ++attempt;
    collectedKeys = keysPerRound;
    for (const auto& key : keysIcons)
        if (Transform* mark = MarkOf(key)) mark->SetLocalScale(glm::vec3(1.0f));
    PopKeysIn(0.0f);
}

void UIChestRoom::ClosePopup() {
    if (treasurePopupGroup) FadeGroup(treasurePopupGroup.get(), 0.0f, kPopupFadeTime);
    if (popupRays) popupRays->Stop();
    if (!treasurePopup) return;
    Handle<CanvasGroup> group = treasurePopupGroup;
    // The group is switched off by this later tween, which ends at 0.1 + 0.35 = 0.45 s, when the
    // 0.35 s fade is already over.
    DOScale(treasurePopup->transform(), 0.0f, kPopupFadeTime)
        .SetDelay(kPopupPopDelay)
        .SetUpdate(true)
        .OnComplete([group] {
            if (group) group->gameObject()->SetActive(false);
        });
}

void UIChestRoom::CloseChestRoom() {
    // The decline button and the timer in ShowOptions both lead here; the guard keeps
    // onChestRoomClose from firing twice.
    if (closing_) return;
    closing_ = true;
    // The count is stored before the event, so listeners that read the user already see the keys
    // that are left.
    if (User::instance) User::instance->collectedKeys = collectedKeys;
    onChestRoomClose();
    if (GetKeyAD) GetKeyAD->StopAnimation(true);
    if (Button* decline = declineButton()) decline->interactable = false;
    for (const auto& chest : chests)
        if (chest) chest->HideChest();
    if (!chestRoomGroup) return;
    // Taps are cut off at once, while the object itself stays active until the fade has finished.
    chestRoomGroup->interactable = false;
    Handle<CanvasGroup> group = chestRoomGroup;
    FadeGroup(chestRoomGroup.get(), 0.0f, kCloseFadeTime).SetDelay(kCloseDelay).OnComplete([group] {
        if (group) group->gameObject()->SetActive(false);
    });
}

Button* UIChestRoom::MainButton() const {
    if (closing_) return nullptr;
    // After a video that gave nothing, a player declines rather than asks again.
    if (keysVideoFailed_) return declineButton();
    // While the offer is up the keys are at zero, so this test must come before the one on
    // collectedKeys, which would return null.
    if (GetKeyAD && GetKeyAD->isPlaying && GetKeyAD->button && GetKeyAD->button->interactable)
        return GetKeyAD->button.get();
    if (!ready || collectedKeys <= 0) return nullptr;
    for (const auto& chest : chests)
        if (chest && !chest->isDone && chest->button) return chest->button.get();
    return nullptr;
}

// The effect moves across the view but keeps its distance along the camera's forward axis. An
// effect 10 units in front of the camera stays 10 units away and lands at the element's centre on
// screen. Without a camera it plays where it stands.
void UIChestRoom::PlayEffectAt(ParticleSystem& effect, const RectTransform& element) const {
    if (const Camera* camera = effectsCamera.get()) {
        const Transform* eye = camera->transform();
        const float depth = glm::dot(effect.transform()->position() - eye->position(), eye->forward());
        effect.transform()->SetPosition(camera->ScreenToWorldPoint(glm::vec3(element.screenRect().center(), depth)));
    }
    effect.Play();
}

Button* UIChestRoom::declineButton() const { return noThanksText ? noThanksText->GetComponent<Button>() : nullptr; }

// ---- prizes ----

bool UIChestRoom::HoldsBestPrize() {
    // The chance applies to each chest, not to the round. Over three keys the first round wins in
    // 1 - 0.89^3, about 30% of cases, and the second in 1 - 0.49^3, about 88%. In the third round
    // the first chest wins if the prize is still there.
    switch (attempt) {
    case 0: {
        // The count is still 1 here for the last key, because GiveTreasure subtracts after this
        // call.
        const bool lastKeyEarly = collectedKeys == 1 && User::instance && User::instance->currentStage < kGuaranteedBelowStage;
        return Random::Range(0, 100) < kFirstRoundChance || lastKeyEarly;
    }
    case 1: return Random::Range(0, 100) < kSecondRoundChance;
    default: return true;
    }
}

void UIChestRoom::GiveBestPrize(UIChest& chest) {
    // The slot and its item are used unchecked; GiveTreasure has tested both.
    chest.FillTreasure(bestTreasure->item->unlockedIcon, 0.0f);
    // The skin is granted right away and the announcement follows 1.35 s later, so ownership does
    // not depend on the popup being shown.
    if (UIShop* shop = manager() ? manager()->shop.get() : nullptr) shop->BuyInstant(bestTreasure.get(), true, "random_ads");
    bestRewardDone = true;
    Handle<UIChestRoom> self(this);
    Tweens::DelayedCall(kPopupDelay, [self] {
        if (self) self->ShowPopup();
    }).SetLink(*this);
}

void UIChestRoom::GiveRubies(UIChest& chest) {
    if (chestTreasures.empty()) {
        Log::Error("the chest room has no treasures");
        return;
    }
    // Each entry is equally likely, since the upper bound is left out: with five entries the draw
    // is 0 to 4. The entry is copied, so the delayed call does not depend on the list staying
    // unchanged.
    const ChestTreasure treasure =
        chestTreasures[static_cast<size_t>(Random::Range(0, static_cast<int>(chestTreasures.size())))];
    chest.FillTreasure(treasure.icon, static_cast<float>(treasure.count));
    chest.chestTreasure = treasure;
    Handle<UIChestRoom> self(this);
    Handle<UIChest> opened(&chest);
    Tweens::DelayedCall(kRubiesDelay, [self, opened, treasure] {
        if (!self || !opened) return;
        if (Text* label = opened->goldText.get()) {
            // The chest's own count runs down to 0 while the rubies leave it.
            if (UIEffects::instance) UIEffects::instance->TextCounter(label, treasure.count, 0, kCountDownTime, "", "");
            self->FlyRubies(label->GetComponent<RectTransform>(), treasure.count);
        }
        // The balance changes now, but the display follows 1 s later, which equals kFlyTime, so
        // the counter starts as the rubies arrive. That inner call uses only UIManager and runs
        // without a handle to the room.
        if (User::instance) User::instance->AddMoneys(treasure.count, MoneyType::SecondoryCurrency, 0.0f);
        Tweens::DelayedCall(kLabelDelay, [] {
            if (UIManager::instance) UIManager::instance->UpdateMoneyText(true, true, -1, kLabelTime);
        });
    }).SetLink(*this);
}

void UIChestRoom::ShowPopup() {
    if (!treasurePopupGroup) return;
    // The group is activated first because ClosePopup leaves it inactive, then its start values
    // are set before the tweens read them.
    treasurePopupGroup->gameObject()->SetActive(true);
    treasurePopupGroup->alpha = 0.0f;
    FadeGroup(treasurePopupGroup.get(), 1.0f, kPopupFadeTime);
    if (treasurePopup) {
        SetScale(treasurePopup.get(), 0.0f);
        DOScale(treasurePopup->transform(), 1.0f, kPopupPopTime).SetEase(Ease::OutBack).SetDelay(kPopupPopDelay).SetUpdate(true);
    }
    if (popupRays) popupRays->Play();
    Handle<UIChestRoom> self(this);
    Tweens::DelayedCall(kPopupShowTime, [self] {
        if (self) self->ClosePopup();
    }).SetLink(*this);
}

// Ruby icons fly from the pile to the currency display's ruby counter.
void UIChestRoom::FlyRubies(RectTransform* from, int count) {
    const UIManager* ui = manager();
    UIImage* target = ui ? ui->rubyIcon.get() : nullptr;
    // A missing piece only drops the flight; the balance is raised by the caller either way.
    if (!from || !target || !UIEffects::instance) return;
    UIEffects::instance->FlyCoins(from, target->GetComponent<RectTransform>(), count, kFlyTime, target->sprite,
                                  kFlyMidPoint);
}

void UIChestRoom::PopKeysIn(float delay) {
    for (size_t i = 0; i < keysIcons.size(); ++i) {
        if (!keysIcons[i]) continue;
        Transform* key = keysIcons[i]->transform();
        // Every icon is hidden at once, not when its delay ends, so no key shows before its turn.
        // With a delay of 1.5 s the third starts at 1.5 + 2 * 0.15 = 1.8 s.
        key->SetLocalScale(glm::vec3(0.0f));
        DOScale(key, 1.0f, kKeyPopTime)
            .SetEase(Ease::OutBack)
            .SetDelay(delay + static_cast<float>(i) * kKeyPopGap)
            .SetUpdate(true);
    }
}

void UIChestRoom::Fields(FieldVisitor& v) {
    // The base class visits its fields first. Run state such as attempt, collectedKeys and chests
    // is not visited.
    UIScreen::Fields(v);
    v.Field("chestRoomGroup", chestRoomGroup);
    v.Field("choseChestGroup", choseChestGroup);
    v.Field("noThanksText", noThanksText);
    v.Field("chestsGrid", chestsGrid);
    v.Field("keysIcons", keysIcons);
    v.Field("bestTreasureIcon", bestTreasureIcon);
    v.Field("bestRubies", bestRubies);
    v.Field("GetKeyAD", GetKeyAD);
    v.Field("treasurePopupGroup", treasurePopupGroup);
    v.Field("treasurePopup", treasurePopup);
    v.Field("treasurePopupIcon", treasurePopupIcon);
    v.Field("popupRays", popupRays);
    v.Field("chestTreasures", chestTreasures);
    v.Field("chestPrefab", chestPrefab);
    v.Field("effectsCamera", effectsCamera);
    v.Field("chestEffect", chestEffect);
}
