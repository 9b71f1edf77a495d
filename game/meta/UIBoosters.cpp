/*
 * Runs a screen that offers three boosters and gives one of them. Show calls LoadBoosters, which
 * fixes the draw's prize in winBooster beforehand; the animation merely leads up to it. A choice
 * goes through OnGetButton or a window's video button to GetRandomBooster or GetBooster, and both
 * end in Win, which grants the booster and hides the screen. These paths share granting_, so a
 * second choice in the same showing does nothing until Show clears the flag.
 */
#include "game/meta/UIBoosters.h"

#include <algorithm>
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/store/Prefs.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIImage.h"
#include "game/services/ADManager.h"
#include "game/services/AudioHandler.h"
#include "game/session/User.h"
#include "game/session/Utilities.h"
#include "game/ui/CounterList.h"
#include "game/ui/UIConfetti.h"
#include "game/ui/UIEffects.h"
#include "game/ui/UIPerfectButton.h"
#include "game/ui/UISelectableItem.h"
#include "game/weapons/BoostersManager.h"

using namespace engine;

STEELWIND_COMPONENT(UIBoosters);

namespace {

constexpr float kOpenDelay = 0.6f;        // s before the screen fades in
constexpr float kWindowAt = 0.9f;         // s: the window of boosters pops in
constexpr float kWindowScale = 0.9f;
constexpr float kSideWindowStep = 0.2f;   // s between the side windows' pops
constexpr float kWindowItemScale = 1.2f;
constexpr float kShowSoundAt = 1.0f;
constexpr float kGetButtonAt = 1.5f;
constexpr float kPopTime = 0.35f;         // s of every pop and of the controls' fades
constexpr float kPickMaxDelay = 0.5f;     // s, the draw's slowest step
constexpr float kPickPerItem = 2.0f;      // s of the draw per item
constexpr float kPickMaxDuration = 3.5f;  // s, the draw's longest slowing

int CurrentStage() { return User::instance ? User::instance->currentStage : 0; }

// Returns a copy, so callers can shuffle and erase without touching the manager's list; it is
// empty without a manager.
std::vector<Asset<Booster>> AllBoosters() {
    return BoostersManager::instance ? BoostersManager::instance->boosters : std::vector<Asset<Booster>>{};
}

Tween PopFromZero(Component* c, float scale, float delay) {
    if (!c) return {};
    c->transform()->SetLocalScale(glm::vec3(0.0f));
    return DOScale(c->transform(), scale, kPopTime).SetEase(Ease::OutBack).SetDelay(delay).SetUpdate(true).SetLink(*c);
}

void FadeInAfter(CanvasGroup* group, float delay) {
    if (!group) return;
    group->alpha = 0.0f;
    UIScreen::FadeGroup(group, 1.0f, kPopTime).SetDelay(delay);
}

void FadeOutAndLock(CanvasGroup* group) {
    if (!group) return;
    UIScreen::FadeGroup(group, 0.0f, kPopTime);
    // Locked at once while the fade still runs for 0.35 s, so the vanishing control takes no more
    // taps.
    group->interactable = false;
}

Button* ButtonOf(const Handle<CanvasGroup>& group) { return group ? group->GetComponent<Button>() : nullptr; }

} // namespace

// ---- life cycle ----

void UIBoosters::Awake() {
    Handle<UIBoosters> self(this);
    for (Button* close : {ButtonOf(nothanks), ButtonOf(continueButton)}) {
        if (close) close->onClick += [self] {
            if (self) self->Hide();
        };
    }
    if (SpecificSelectButtons) {
        std::vector<Button*> buttons;
        SpecificSelectButtons->GetComponentsInChildren(buttons, true);
        // A button's position in this list becomes the index GetBooster uses, so the buttons must
        // stand in the same order as the windows.
        for (size_t i = 0; i < buttons.size(); ++i) {
            buttons[i]->onClick += [self, i] {
                if (self) self->WatchAD(static_cast<int>(i));
            };
        }
    }
    if (GetButton && GetButton->button) GetButton->button->onClick += [self] {
        if (self) self->OnGetButton();
    };
}

// ---- the offer ----

bool UIBoosters::IsFree() { return CurrentStage() == 2; }

void UIBoosters::Show() {
    if (Prefs::GetInt(lastShownKey) == CurrentStage()) return;
    // Must be settled before LoadBoosters runs, which reads free_ to choose the prize and the
    // windows.
    free_ = IsFree();
    granting_ = false;
    videoFailed_ = false;
    gameObject()->SetActive(true);
    if (canvas) {
        canvas->interactable = true;
        FadeInAfter(canvas.get(), kOpenDelay);
    }
    PopFromZero(boostersRootWindowRect.get(), kWindowScale, kWindowAt);
    Tweens::DelayedCall(kShowSoundAt, [] { AudioHandler::PlayClip("UI_Boosters_show"); }).SetLink(*this);
    LoadBoosters();
    // The first booster has no pop of its own and appears with the root window at 0.9 s; the
    // others follow at 1.1 s and 1.3 s. LoadBoosters has to come first because it fills
    // boostersWindows.
    for (int i = 1; i < windowsCount; ++i)
        PopFromZero(boostersWindows[i].get(), kWindowItemScale, kWindowAt + kSideWindowStep * static_cast<float>(i));
    if (GetButton) {
        Handle<UIPerfectButton> button = GetButton;
        PopFromZero(GetButton.get(), 1.0f, kGetButtonAt).OnComplete([button] {
            if (button) button->PlayAnimation(true);
        });
    }
    FadeInAfter(nothanks.get(), nothanksDelay);
    FadeInAfter(continueButton.get(), continueDelay);
    if (free_ && GetButton) {
        if (auto* image = GetButton->GetComponent<UIImage>(); image && freeGetButtonSprite) image->sprite = freeGetButtonSprite;
        // No video is needed here, so the icon in the first child is switched off and the label in
        // the second moves to its anchor.
        Transform* look = GetButton->transform();
        if (look->childCount() > 0) look->GetChild(0)->gameObject()->SetActive(false);
        if (look->childCount() > 1)
            if (auto* label = look->GetChild(1)->GetComponent<RectTransform>()) label->anchoredPosition = glm::vec2(0.0f);
    }
}

void UIBoosters::Hide() {
    UIScreen::Hide();
    Prefs::SetInt(lastShownKey, CurrentStage());
}

void UIBoosters::OnGetButton() {
    if (granting_) return;
    if (free_) GetRandomBooster();
    else WatchAD();
}

void UIBoosters::WatchAD() {
    Handle<UIBoosters> self(this);
    ADManager::ShowRewardedAd([self](bool success) {
        // The video may end after the screen is gone, hence the test. A failure leaves granting_
        // unset, so the player can still try again.
        if (!self) return;
        if (success) self->GetRandomBooster();
        else self->videoFailed_ = true;
    }, videoPlacement);
}

void UIBoosters::WatchAD(int boosterNumber) {
    // Tested here to spare a pointless video, and again in GetBooster because another choice may
    // be made before this video ends.
    if (granting_) return;
    Handle<UIBoosters> self(this);
    ADManager::ShowRewardedAd([self, boosterNumber](bool success) {
        if (!self) return;
        if (success) self->GetBooster(boosterNumber);
        else self->videoFailed_ = true;
    }, videoPlacement);
}

// ---- the windows and the deal order ----

void UIBoosters::LoadBoosters() {
    randomBoosters = AllBoosters();
    Utilities::Shuffle(randomBoosters);
    // Three sources in turn: the queue in memory, the stored one, and, when both are empty, a
    // fresh shuffle that starts a new round.
    if (boostersQueue.empty()) {
        boostersQueue = LoadQueue();
        if (boostersQueue.empty()) {
            boostersQueue = AllBoosters();
            Utilities::Shuffle(boostersQueue);
        }
    }
    // The prize gets its own window below, so it leaves the pool or it could be shown twice.
    if (!boostersQueue.empty() && !free_) Remove(randomBoosters, boostersQueue.front()->boosterName);
    // This sequence loops without end, so it is stopped before its items are destroyed and a new
    // one is built.
    idleSeque.Kill();
    idleSeque = Tweens::Sequence();
    for (const auto& item : UIBoosterItems)
        if (item) Destroy(item->gameObject());
    UIBoosterItems.clear();
    boostersWindows = {};
    // Picks the window for the paid draw's prize. With w = 1 the windows show pool entry 0, the
    // queue's head and pool entry 2, while entry 1 is passed over.
    const int w = Random::Range(0, windowsCount);
    for (int i = 0; i < windowsCount; ++i) {
        Asset<Booster> b = static_cast<size_t>(i) < randomBoosters.size() ? randomBoosters[static_cast<size_t>(i)] : Asset<Booster>{};
        if (free_ && i < 2) {
            if (Asset<Booster> named = BoosterNamed(i == 0 ? freePrize : freeSecond)) {
                b = named;
                Remove(randomBoosters, b->boosterName);
                if (i == 0) {
                    winBooster = b;
                    // The free prize also leaves the deal order, so it does not come up again in
                    // this round. Its companion in window 1 is only shown and keeps its place.
                    Remove(boostersQueue, b->boosterName);
                }
            }
        } else if (!free_ && i == w && !boostersQueue.empty()) {
            winBooster = b = boostersQueue.front();
            // Only the queue in memory gets shorter here; the stored order changes when the draw
            // ends and calls SaveQueue.
            boostersQueue.erase(boostersQueue.begin());
        }
        PlaceBooster(i, b);
    }
    idleSeque.AppendInterval(idleStep).SetLoops(-1).SetUpdate(true).SetLink(*this);
}

void UIBoosters::PlaceBooster(int window, const Asset<Booster>& booster) {
    if (!booster || !UIBoosterItemPrefab || !UIBoosterItemPrefab->root() || !boostersLayout) return;
    GameObject* built = Instantiate(UIBoosterItemPrefab->root(), boostersLayout->transform());
    // The object's name identifies the booster later: GetRandomBooster finds the winning item by
    // it, and Win looks up the booster to grant.
    built->name = booster->boosterName;
    auto* item = built->GetComponent<UISelectableItem>();
    boostersWindows[static_cast<size_t>(window)] = built->GetComponent<RectTransform>();
    if (!item) return;
    if (item->icon) item->icon->sprite = booster->boosterIcon;
    if (item->background) item->background->sprite = booster->boosterBackground;
    if (item->itemNameText) item->itemNameText->text = booster->boosterName;
    UIBoosterItems.emplace_back(item);
    Handle<UISelectableItem> handle(item);
    // The highlights come at 0 s, 0.75 s and 1.5 s of each loop, for windows 0, 1 and 2.
    idleSeque.InsertCallback(static_cast<float>(window) * idleStep, [handle] {
        if (handle) handle->HighlightSlot(false);
    });
}

std::vector<Asset<Booster>> UIBoosters::LoadQueue() {
    std::vector<Asset<Booster>> queue;
    const std::string text = Prefs::GetString(queueKey);
    size_t start = 0;
    // For "A,B" start goes 0, 2, 4 and the loop ends, as 4 is past the length of 3. When no comma
    // is left, find returns npos and min turns it into the length. Booster names must not contain
    // a comma, or they would be split here.
    while (!text.empty() && start <= text.size()) {
        const size_t end = std::min(text.find(',', start), text.size());
        if (Asset<Booster> booster = BoosterNamed(text.substr(start, end - start))) queue.push_back(booster);
        start = end + 1;
    }
    return queue;
}

void UIBoosters::SaveQueue(const std::vector<Asset<Booster>>& queue) {
    std::string text;
    for (const auto& booster : queue) {
        if (!booster) continue;
        if (!text.empty()) text += ",";
        text += booster->boosterName;
    }
    // A used-up queue is stored as an empty string, so the next load finds nothing and
    // LoadBoosters shuffles a new round.
    Prefs::SetString(queueKey, text);
    Prefs::Save();
}

// ---- grants ----

void UIBoosters::GetRandomBooster() {
    if (granting_) return;
    granting_ = true;
    idleSeque.Kill();
    // The decline control may still be waiting for its fade-in at 4 s, which would bring it back
    // after the fade-out below.
    if (nothanks) Tweens::Kill(nothanks.get());
    // Mixes the items for the animation; the prize is already fixed. The list no longer follows
    // the windows afterwards, as GetBooster expects, but granting_ already keeps that method out.
    Utilities::Shuffle(UIBoosterItems);
    std::vector<Handle<UISelectableItem>> animated = UIBoosterItems;
    FadeOutAndLock(getButtonGroup.get());
    FadeOutAndLock(nothanks.get());
    CounterList::FinishAllActiveTimers();
    Handle<UIBoosters> self(this);
    auto drawn = [self] {
        if (!self) return;
        SaveQueue(self->boostersQueue);
        UISelectableItem* won = nullptr;
        // Searched by name because the list was shuffled. With no match won stays null, and Win
        // closes the screen without a grant.
        for (const auto& item : self->UIBoosterItems)
            if (item && self->winBooster && item->gameObject()->name == self->winBooster->boosterName) won = item.get();
        AudioHandler::PlayClip("UI_Boosters_win");
        self->Win(won);
    };
    if (UIEffects::instance)
        UIEffects::instance->PlayRandomItemsPickAnimation(std::move(animated), drawn, kPickMaxDelay, kPickPerItem,
                                                          kPickMaxDuration, Ease::InSine);
    else drawn();
}

void UIBoosters::GetBooster(int boosterNumber) {
    if (granting_ || boosterNumber < 0 || boosterNumber >= static_cast<int>(UIBoosterItems.size())) return;
    granting_ = true;
    idleSeque.Kill();
    CounterList::FinishAllActiveTimers();
    FadeOutAndLock(SpecificSelectButtons.get());
    // Stored ahead of the 1.2 s wait in Win, so the offer counts as used even if Hide is never
    // reached.
    Prefs::SetInt(lastShownKey, CurrentStage());
    Win(UIBoosterItems[static_cast<size_t>(boosterNumber)].get());
}

void UIBoosters::Win(UISelectableItem* item) {
    Handle<UIBoosters> self(this);
    if (!item) {
        Hide();
        return;
    }
    if (item->highlight) Tweens::Kill(item->highlight.get());
    item->Select();
    // Over the item, but above every window: the burst stays on the screen's top layer.
    auto* target = item->GetComponent<RectTransform>();
    if (auto* burst = confetti ? confetti->GetComponent<RectTransform>() : nullptr; burst && target) {
        burst->SetPosition(target->screenRect().center());
        confetti->Play();
    }
    // Copied as text, so the delayed call does not depend on the item still existing.
    const std::string name = item->gameObject()->name;
    Tweens::DelayedCall(grantDelay, [self, name] {
        if (!self) return;
        Log::Info("booster offer: {} for the coming stages", name);
        if (BoostersManager::instance) BoostersManager::instance->SetBooster(BoosterNamed(name), true);
        CounterList::RunTimer(name);
        self->Hide();
    }).SetLink(*this);
}

// ---- helpers ----

Asset<Booster> UIBoosters::BoosterNamed(const std::string& boosterName) {
    for (const auto& booster : AllBoosters())
        if (booster && booster->boosterName == boosterName) return booster;
    return {};
}

void UIBoosters::Remove(std::vector<Asset<Booster>>& list, const std::string& boosterName) {
    const auto found = std::find_if(list.begin(), list.end(),
                                    [&](const Asset<Booster>& b) { return b && b->boosterName == boosterName; });
    if (found != list.end()) list.erase(found);
}

Button* UIBoosters::MainButton() const {
    if (granting_ || !gameObject()->activeSelf()) return nullptr;
    // The main button counts only while its group can be pressed and no video has failed;
    // otherwise the continue control takes its place.
    if (!videoFailed_ && getButtonGroup && getButtonGroup->interactable && GetButton) return GetButton->button.get();
    return ButtonOf(continueButton);
}

void UIBoosters::Fields(FieldVisitor& v) {
    UIScreen::Fields(v);
    v.Field("nothanks", nothanks);
    v.Field("getButtonGroup", getButtonGroup);
    v.Field("SpecificSelectButtons", SpecificSelectButtons);
    v.Field("continueButton", continueButton);
    v.Field("GetButton", GetButton);
    v.Field("freeGetButtonSprite", freeGetButtonSprite);
    v.Field("boostersRootWindowRect", boostersRootWindowRect);
    v.Field("boostersLayout", boostersLayout);
    v.Field("confetti", confetti);
    v.Field("UIBoosterItemPrefab", UIBoosterItemPrefab);
    v.Field("boostersQueue", boostersQueue);
}
