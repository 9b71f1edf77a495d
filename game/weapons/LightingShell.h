#pragma once
#include "engine/data/Template.h"
#include "engine/render/ParticleSystem.h"
#include "game/weapons/BoosterShell.h"

// A lightning bolt shot from the weapon's muzzle: what it strikes is electrocuted.
class LightingShell : public BoosterShell {
public:
    engine::Handle<engine::GameObject> FX;                 // flight effect, shown at launch
    engine::Handle<engine::ParticleSystem> FXHitImpact;
    engine::Asset<engine::Template> FXHitMuzzleFlash;      // flash at the muzzle
    engine::Asset<engine::Template> FXOnEnemy;             // sparks on the struck object

    static constexpr float impulse = 55.0f;
    static constexpr float onEnemyLife = 1.0f;   // s

    void Fields(engine::FieldVisitor& v) override;
    void LaunchShell(glm::vec3 positionToWorld) override;
    void Hit(engine::GameObject* target) override;
};
