#pragma once
#include <vector>
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "game/services/IBoosters.h"
#include "game/weapons/Booster.h"

// Keeps the booster assets, the active one and its stored name, so that a booster carries over
// from stage to stage until its counter runs out.
class BoostersManager : public engine::Behaviour, public IBoosters {
public:
    static inline engine::Handle<BoostersManager> instance;
    engine::Asset<Booster> activeBooster;               // none while the knife is the weapon
    std::vector<engine::Asset<Booster>> boosters;       // every booster asset (scene)

    void Fields(engine::FieldVisitor& v) override;

    // Restores the stored booster and stores the active one at each save.
    void Initialize() override;
    // Makes the booster active and equips it; none does nothing.
    void SetBooster(const engine::Asset<Booster>& currentBuster, bool takeAnimation);
    // Clears the active booster; with `instant` the knife comes back at once.
    void DeactivateBooster(bool takeAnimation, bool instant);
};
