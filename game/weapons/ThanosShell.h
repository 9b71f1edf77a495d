#pragma once
#include "engine/render/ParticleSystem.h"
#include "game/weapons/BoosterShell.h"

// A disintegration bolt thrown from the hand's spawn point: what it strikes burns away, and an
// enemy's souls rise from where it stood.
class ThanosShell : public BoosterShell {
public:
    float soulsDelay = 0.5f;                            // s of unscaled time before the souls rise
    engine::Handle<engine::ParticleSystem> FX;          // flight effect
    engine::Handle<engine::ParticleSystem> FXHit;       // impact
    engine::Handle<engine::ParticleSystem> FXSouls;     // souls leaving the body

    static constexpr float impulse = 40.0f;
    static constexpr int disintegratedLayer = 24;       // body parts no longer in anyone's way

    void Fields(engine::FieldVisitor& v) override;
    void LaunchShell(glm::vec3 positionToWorld) override;
    void Hit(engine::GameObject* target) override;
};
