#pragma once
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "game/weapons/BoosterShell.h"

// A freezing bolt shot from the weapon's muzzle: what it strikes freezes and shatters.
class FreezeShell : public BoosterShell {
public:
    engine::Handle<engine::ParticleSystem> FX;          // flight effect
    engine::Handle<engine::TrailRenderer> trail;
    engine::Handle<engine::ParticleSystem> FXHit;       // impact

    static constexpr float impulse = 55.0f;

    void Fields(engine::FieldVisitor& v) override;
    void LaunchShell(glm::vec3 positionToWorld) override;
    void Hit(engine::GameObject* target) override;
};
