/*
 * Adds the disintegration effects to the flight and damage that come from BoosterShell.
 * LaunchShell plays the sound and effect around the launch; Hit detaches the effects so that they
 * outlive the bolt, moves an enemy's parts to another layer, schedules the souls, then deals the
 * damage and destroys the bolt.
 */
#include "game/weapons/ThanosShell.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Objects.h"
#include "engine/tween/Tweens.h"
#include "game/enemies/Enemy.h"
#include "game/services/AudioHandler.h"

using namespace engine;

STEELWIND_COMPONENT(ThanosShell);

namespace {

constexpr float kSoulsLife = 5.0f;       // s
constexpr float kFlightFXLife = 3.5f;    // s
constexpr float kHitLife = 3.0f;         // s

} // namespace

void ThanosShell::Fields(FieldVisitor& v) {
    BoosterShell::Fields(v);
    v.Field("soulsDelay", soulsDelay, 0.0f, 10.0f);
    v.Field("FX", FX);
    v.Field("FXHit", FXHit);
    v.Field("FXSouls", FXSouls);
}

void ThanosShell::LaunchShell(glm::vec3 positionToWorld) {
    AudioHandler::PlayClip("thanos_shoot");
    Launch(positionToWorld, true, impulse);
    if (FX) FX->Play();
}

void ThanosShell::Hit(GameObject* target) {
    isCollision = true;
    if (FX) Detach(FX->gameObject());
    if (FXHit) Detach(FXHit->gameObject());
    AudioHandler::PlayClip("thanos_death");
    // Clears the particles already in the air as well, so the flight effect vanishes at the
    // strike.
    if (FX) FX->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    if (FXHit) {
        FXHit->Play();
        Destroy(FXHit->gameObject(), kHitLife);
    }
    if (Enemy* enemy = target->GetComponentInParent<Enemy>()) {
        enemy->SetLayerRgSegments(disintegratedLayer);
        if (FXSouls) {
            Detach(FXSouls->gameObject());
            // Placed once, at the moment of the hit; the souls don't follow the body afterwards.
            FXSouls->transform()->SetPosition(enemy->PelvisPosition());
            Handle<ParticleSystem> souls(FXSouls.get());
            Tweens::DelayedCall(soulsDelay, [souls] {
                if (souls) souls->Play();
            }).SetLink(*FXSouls->gameObject());
            // Counted from the hit, not from the delayed start: at normal time speed the default
            // delay of 0.5 s leaves the souls 4.5 s.
            Destroy(FXSouls->gameObject(), kSoulsLife);
        }
    }
    if (FX) Destroy(FX->gameObject(), kFlightFXLife);
    DamageTarget(target);
    Destroy(gameObject());
}
