#pragma once
#include <string>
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
    // Set by the app from --booster: every scene start takes the booster of this asset name as if
    // from the offer. Empty for none.
    static inline std::string startBooster;
    engine::Asset<Booster> activeBooster;               // none while the knife is the weapon
    std::vector<engine::Asset<Booster>> boosters;       // every booster asset (scene)

    void Fields(engine::FieldVisitor& v) override;

    // One counter of stages per booster: one stage while the stored "Stage" is below 3, two after;
    // a finished stage is a step, and so is a failed or revived one, at most once a scene.
    void PreloadBoostersTimers() override;
    // Restores the stored booster and stores the active one at each save.
    void Initialize() override;
    // The booster of that asset name, or none.
    engine::Asset<Booster> Find(const std::string& name) const;
    // Makes the booster active and equips it; none does nothing.
    void SetBooster(const engine::Asset<Booster>& currentBuster, bool takeAnimation);
    // Clears the active booster; with `instant` the knife comes back at once.
    void DeactivateBooster(bool takeAnimation, bool instant);

private:
    std::vector<bool> failOrReviveCounted_;   // per booster: a fail or a revive took its step
};
