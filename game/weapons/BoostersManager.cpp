#include "game/weapons/BoostersManager.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/store/Prefs.h"
#include "game/character/Fighter.h"
#include "game/session/User.h"
#include "game/weapons/WeaponHandler.h"

using namespace engine;

STEELWIND_COMPONENT(BoostersManager);

namespace {

WeaponHandler* Handler() {
    return User::instance && User::instance->fighter ? User::instance->fighter->weaponHandler.get() : nullptr;
}

} // namespace

void BoostersManager::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("boosters", boosters);
}

void BoostersManager::Initialize() {
    instance = this;
    if (User::instance) {
        Handle<BoostersManager> self(this);
        User::instance->onApplicationSaved += [self] {
            if (self) Prefs::SetString("booster", self->activeBooster ? self->activeBooster.name : "");
        };
    }
    const std::string stored = Prefs::GetString("booster");
    for (const auto& booster : boosters) {
        if (booster && booster.name == stored) {
            SetBooster(booster, false);
            return;
        }
    }
}

void BoostersManager::SetBooster(const Asset<Booster>& currentBuster, bool takeAnimation) {
    if (!currentBuster) return;
    activeBooster = currentBuster;
    if (WeaponHandler* handler = Handler()) handler->ChangeWeaponMode(currentBuster, takeAnimation);
}

void BoostersManager::DeactivateBooster(bool takeAnimation, bool instant) {
    activeBooster = {};
    if (instant)
        if (WeaponHandler* handler = Handler()) handler->SetDefaultWeapon(takeAnimation, true);
}
