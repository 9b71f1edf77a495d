/*
 * Ties the active booster to its stage counter, the weapon in hand and the saved preferences.
 * PreloadBoostersTimers builds one counter per entry of the booster list and hooks it to the
 * user's game events; Initialize then starts the counter list and equips a booster, either the one
 * named at startup or the stored one. A counter that completes clears the active booster, and the
 * next save stores that.
 */
#include "game/weapons/BoostersManager.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/store/Prefs.h"
#include "game/character/Fighter.h"
#include "game/session/User.h"
#include "game/ui/CounterList.h"
#include "game/weapons/WeaponHandler.h"

using namespace engine;

STEELWIND_COMPONENT(BoostersManager);

void BoostersManager::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("boosters", boosters);
}

void BoostersManager::PreloadBoostersTimers() {
    instance = this;
    CounterList::timersData.clear();
    // One flag per booster, reset for each preload; the fail and revive callbacks index it by
    // position in the booster list.
    failOrReviveCounted_.assign(boosters.size(), false);
    // A stored stage of 2 gives a counter of one stage, a stored 3 gives two.
    const int stages = Prefs::GetInt("Stage") < 3 ? 1 : 2;
    Handle<BoostersManager> self(this);
    for (size_t i = 0; i < boosters.size(); ++i) {
        CounterData counter;
        // An empty slot still gets a counter, though a blank one, so that counter i keeps
        // belonging to booster i.
        if (boosters[i]) {
            counter.timerName = boosters[i]->boosterName;
            counter.timerIcon = boosters[i]->boosterIcon;
            counter.timerBackground = boosters[i]->boosterBackground;
        }
        counter.timeTotal = static_cast<float>(stages);
        counter.timerCountType = CountType::manual;
        counter.onTimerComplete = [self] {
            if (self) self->activeBooster = {};
        };
        CounterList::timersData.push_back(std::move(counter));
        if (!User::instance) continue;
        const int index = static_cast<int>(i);
        User::instance->onGameFinished += [index] { CounterList::ManualCountTimer(-1.0f, index); };
        // Shared by both events: a fail takes a step, a revive after it takes none, and finishing
        // the stage later takes another.
        const auto failOrRevive = [self, i, index] {
            if (!self || self->failOrReviveCounted_[i]) return;
            self->failOrReviveCounted_[i] = true;
            CounterList::ManualCountTimer(-1.0f, index);
        };
        User::instance->onGameFailed += failOrRevive;
        User::instance->onRevive += failOrRevive;
    }
}

void BoostersManager::Initialize() {
    instance = this;
    CounterList::InitializeTimer();
    if (User::instance) {
        Handle<BoostersManager> self(this);
        User::instance->onApplicationSaved += [self] {
            if (self) Prefs::SetString("booster", self->activeBooster ? self->activeBooster.name : "");
        };
    }
    // The startup booster wins over the stored one: running counters are ended first, then its own
    // is started. The counter goes by boosterName, while the lookup and the preference use the
    // asset name.
    if (const Asset<Booster> chosen = Find(startBooster)) {
        CounterList::FinishAllActiveTimers();
        SetBooster(chosen, true);
        CounterList::RunTimer(chosen->boosterName);
        return;
    }
    const std::string stored = Prefs::GetString("booster");
    for (const auto& booster : boosters) {
        if (booster && booster.name == stored) {
            SetBooster(booster, false);
            return;
        }
    }
}

Asset<Booster> BoostersManager::Find(const std::string& name) const {
    if (name.empty()) return {};
    for (const auto& booster : boosters)
        if (booster && booster.name == name) return booster;
    return {};
}

void BoostersManager::SetBooster(const Asset<Booster>& currentBuster, bool takeAnimation) {
    if (!currentBuster) return;
    activeBooster = currentBuster;
    if (WeaponHandler* handler = WeaponHandler::Current()) handler->ChangeWeaponMode(currentBuster, takeAnimation);
}

// Without `instant` only the record is cleared, and the weapon in hand stays as it is.
void BoostersManager::DeactivateBooster(bool takeAnimation, bool instant) {
    activeBooster = {};
    if (instant)
        if (WeaponHandler* handler = WeaponHandler::Current()) handler->SetDefaultWeapon(takeAnimation, true);
}
