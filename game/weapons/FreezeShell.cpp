#include "game/weapons/FreezeShell.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Objects.h"
#include "engine/tween/Tweens.h"
#include "game/services/AudioHandler.h"

using namespace engine;

STEELWIND_COMPONENT(FreezeShell);

namespace {

constexpr float kTrailFadeTime = 0.3f;   // s for the trail to shrink to its last 0.2 s
constexpr float kTrailFadeTo = 0.2f;     // s
constexpr float kHitLife = 3.0f;         // s
constexpr float kFlightFXLife = 3.5f;    // s

} // namespace

void FreezeShell::Fields(FieldVisitor& v) {
    BoosterShell::Fields(v);
    v.Field("FX", FX);
    v.Field("trail", trail);
    v.Field("FXHit", FXHit);
}

void FreezeShell::LaunchShell(glm::vec3 positionToWorld) {
    AudioHandler::PlayClip("freeze_shoot");
    Launch(positionToWorld, false, impulse);
    if (FX) FX->Play();
}

void FreezeShell::Hit(GameObject* target) {
    isCollision = true;
    if (FX) {
        Detach(FX->gameObject());
        FX->Stop();
        Destroy(FX->gameObject(), kFlightFXLife);
    }
    // The trail leaves with the effects, so that it fades where the bolt struck instead of
    // vanishing with it.
    if (trail) {
        Detach(trail->gameObject());
        Handle<TrailRenderer> ribbon(trail.get());
        Tweens::Float(trail->time, kTrailFadeTo, kTrailFadeTime, [ribbon](float time) {
            if (ribbon) ribbon->time = time;
        }).SetLink(*trail->gameObject());
        Destroy(trail->gameObject(), kTrailFadeTime + kTrailFadeTo);
    }
    if (FXHit) {
        Detach(FXHit->gameObject());
        FXHit->Play();
        Destroy(FXHit->gameObject(), kHitLife);
    }
    DamageTarget(target);
    Destroy(gameObject());
}
