/*
 * Adds the look and sound of lightning to the flight and damage that come from BoosterShell.
 * LaunchShell plays the shot, puts a flash at the muzzle and starts the flight; Hit marks the
 * collision, leaves the impact effects in the world, damages the target and destroys the bolt.
 * Effects that must outlast the bolt are separate instances or are detached from it first.
 */
#include "game/weapons/LightingShell.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Objects.h"
#include "game/character/Fighter.h"
#include "game/services/AudioHandler.h"
#include "game/session/User.h"
#include "game/weapons/WeaponHandler.h"

using namespace engine;

STEELWIND_COMPONENT(LightingShell);

namespace {

constexpr float kMuzzleFlashLife = 1.0f;        // s
const glm::vec3 kMuzzleFlashLift{0.0f, 0.1f, 0.0f};

} // namespace

void LightingShell::Fields(FieldVisitor& v) {
    BoosterShell::Fields(v);
    v.Field("FX", FX);
    v.Field("FXHitImpact", FXHitImpact);
    v.Field("FXHitMuzzleFlash", FXHitMuzzleFlash);
    v.Field("FXOnEnemy", FXOnEnemy);
}

void LightingShell::LaunchShell(glm::vec3 positionToWorld) {
    AudioHandler::PlayClip("lightning_shoot");
    const WeaponHandler* handler = WeaponHandler::Current();
    if (FXHitMuzzleFlash && FXHitMuzzleFlash->root()) {
        // Without a muzzle from the weapon handler the flash takes the bolt's own rotation.
        const glm::quat facing = handler && handler->weaponBulletStart ? handler->weaponBulletStart->rotation() : transform()->rotation();
        GameObject* flash = Instantiate(FXHitMuzzleFlash->root(), transform()->position() + kMuzzleFlashLift, facing);
        // Parented to the hands, so that the flash moves with them while it lasts.
        if (handler && handler->handAnim) flash->transform()->SetParent(handler->handAnim->transform(), true);
        Destroy(flash, kMuzzleFlashLife);
    }
    Launch(positionToWorld, false, impulse);
    if (FX) FX->SetActive(true);
}

void LightingShell::Hit(GameObject* target) {
    isCollision = true;
    if (FXHitImpact) {
        // Detached before the bolt is destroyed below, which would take its children with it.
        Detach(FXHitImpact->gameObject());
        FXHitImpact->Play();
        Destroy(FXHitImpact->gameObject(), 2.0f);
    }
    if (FXOnEnemy && FXOnEnemy->root())
        Destroy(Instantiate(FXOnEnemy->root(), target->transform()->position(), glm::quat(1, 0, 0, 0)), onEnemyLife);
    DamageTarget(target);
    Destroy(gameObject());
}
