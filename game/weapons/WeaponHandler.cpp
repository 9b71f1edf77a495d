/*
 * Keeps the player's weapon in hand and turns a tap into a throw or a shot. ChangeWeaponMode
 * clears away the former booster weapon, then sets up hands, model and projectile for the new
 * mode; SetDefaultWeapon goes back to the knife. Throw chooses by currentWeaponMode between Shot,
 * which fires at once under a cooldown, and the coroutines ThrowCor and ThrowBoosterCor, which
 * wait for the hand, launch what it holds and make the next one. Both coroutines hold readyToThrow
 * down meanwhile, which blocks Throw. The knife in hand is currentShell, a booster projectile in
 * hand currentShellBooster.
 */
#include "game/weapons/WeaponHandler.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Objects.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "game/character/Fighter.h"
#include "game/enemies/Enemy.h"
#include "game/level/Level.h"
#include "game/session/User.h"
#include "game/weapons/IDamageable.h"
#include "game/weapons/IShell.h"
#include "game/weapons/BoostersManager.h"
#include "game/weapons/Shell.h"

using namespace engine;

STEELWIND_COMPONENT(WeaponHandler);

namespace {

const glm::quat identity(1, 0, 0, 0);

// The first transform of that name in the tree, the root included.
Transform* FindNamed(Transform* root, std::string_view name) {
    if (root->name() == name) return root;
    // Depth first: a match deep inside an earlier child wins over one directly under a later
    // child.
    for (Transform* child : root->children())
        if (Transform* found = FindNamed(child, name)) return found;
    return nullptr;
}

// Whether the tapped collider belongs to one of the level's drones, which dodge throws at them.
bool AimsAtDrone(const Collider* tapped) {
    if (!tapped || !Level::instance) return false;
    // Climbs to the root, since the tapped collider may sit on a child of the drone's object.
    for (const Transform* t = tapped->transform(); t; t = t->parent())
        for (const auto& drone : Level::instance->allDrones)
            if (drone.get() == t->gameObject()) return true;
    return false;
}

} // namespace

// Null while the user, its fighter or the fighter's handler is absent, so callers have to check
// the result.
WeaponHandler* WeaponHandler::Current() {
    return User::instance && User::instance->fighter ? User::instance->fighter->weaponHandler.get() : nullptr;
}

void WeaponHandler::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("fighter", fighter);
    v.Field("speedShell", speedShell);
    v.Field("delayThrow", delayThrow);
    v.Field("handAnim", handAnim);
    v.Field("shellSpawnPoint", shellSpawnPoint);
    v.Field("bazukaWeapon", bazukaWeapon);
    v.Field("bazukaShellSpawnPoint", bazukaShellSpawnPoint);
    v.Field("weaponsHolder", weaponsHolder);
    v.Field("defaultAnimationsSet", defaultAnimationsSet);
    v.Field("defaultHands", defaultHands);
    v.Field("shellHolder", shellHolder);
    v.Field("shellPrefab", shellPrefab);
    v.Field("currentWeaponMode", currentWeaponMode, WeaponMode::default_throw, WeaponMode::boss_kill_cutscene);
    v.Field("canThrow", canThrow);
}

void WeaponHandler::Start() {
    // A knife is in hand from the start even before a skin has been selected, also when a stored
    // headshot booster was equipped before there was a knife to light.
    const bool throwsKnives = currentWeaponMode == WeaponMode::default_throw || currentWeaponMode == WeaponMode::calculated_throw;
    if (!currentShell && throwsKnives) SpawnKnife();
}

void WeaponHandler::SetKnifePrefab(const Asset<Template>& prefab) {
    // An empty prefab leaves the present knife alone; any other replaces it at once and serves
    // later respawns too.
    if (!prefab) return;
    shellPrefab = prefab;
    SpawnKnife();
}

void WeaponHandler::SpawnKnife() {
    // Destroys whatever currentShell still holds, even when no new knife can be made below. A
    // knife in flight must therefore have been released from currentShell before this call.
    if (currentShell) Destroy(currentShell.get());
    currentShell.Reset();
    if (!shellPrefab || !shellPrefab->root() || !shellHolder) return;
    GameObject* knife = Instantiate(shellPrefab->root(), shellHolder.get(), true);
    knife->transform()->SetLocalPositionAndRotation(glm::vec3(0.0f), identity);
    currentShell = knife;
    // Each knife made in this mode has to be lit anew, because the fire hangs from the single
    // knife.
    if (currentWeaponMode == WeaponMode::calculated_throw)
        if (auto* shell = knife->GetComponent<Shell>()) shell->EnableMagicFire();
}

void WeaponHandler::ChangeWeaponMode(const Asset<Booster>& booster, bool takeAnimation) {
    if (!booster) return;
    currentWeaponMode = booster->weaponMode;
    // Has to run before the new weapon is made: it destroys currentWeapon and gives handAnim back
    // to the default hands.
    DropBoosterWeapon();
    if (currentWeaponMode == WeaponMode::hands_shot) {
        if (shellHolder) shellHolder->gameObject()->SetActive(false);
        if (booster->weaponPrefab && booster->weaponPrefab->root()) {
            currentWeapon = Instantiate(booster->weaponPrefab->root(), GameCameraTransform(), true);
            weaponBulletStart = FindNamed(currentWeapon->transform(), "shellSpawnPoint");
            SetDefaultHandsShown(false);
            // This weapon brings its own hands. They take over handAnim before ApplyHandsSettings
            // below, so that the booster's controller and speeds reach them and not the hidden
            // default hands.
            handAnim = currentWeapon->GetComponentInChildren<Animator>(true);
        }
        currentBoosterShell = booster->shellPrefab;
    }
    ApplyHandsSettings(booster->animations, booster->animationAttackSpeed, booster->animationRunSpeed);
    if (takeAnimation && handAnim) {
        handAnim->Play("Take Weapon");
        if (fighter) fighter->RunIdle();
    }
    // The rest of the setup by mode. hands_shot was dealt with above, since its hands had to exist
    // before the settings were applied.
    switch (currentWeaponMode) {
    case WeaponMode::weapon_shot:
    case WeaponMode::boss_kill_cutscene:
        if (shellHolder) shellHolder->gameObject()->SetActive(false);
        if (booster->weaponPrefab && booster->weaponPrefab->root() && weaponsHolder) {
            currentWeapon = Instantiate(booster->weaponPrefab->root(), weaponsHolder.get(), true);
            currentWeapon->transform()->SetLocalPositionAndRotation(glm::vec3(0.0f), identity);
            Transform* body = currentWeapon->transform()->childCount() > 0 ? currentWeapon->transform()->GetChild(0) : nullptr;
            // The muzzle is found by this exact name under the weapon's first child. Without it
            // weaponBulletStart is null, and Shot plays the animation but launches nothing.
            weaponBulletStart = body ? body->Find("Bullet start (no rename)") : nullptr;
        }
        currentBoosterShell = booster->shellPrefab;
        if (handAnim) {
            // Comes after ApplyHandsSettings, which puts the hands at handsPosition and would undo
            // this pose.
            handAnim->transform()->SetLocalPosition(booster->weaponPosition);
            handAnim->transform()->SetLocalEulerAngles(booster->weaponEuler);
        }
        break;
    case WeaponMode::weapon_throw:
        if (shellHolder) shellHolder->gameObject()->SetActive(false);
        currentBoosterShell = booster->shellPrefab;
        SpawnBoosterShell(booster->shellPosition, weaponsHolder.get(), identity);
        break;
    case WeaponMode::calculated_throw:
        // The second false keeps the mode set above; with true it would become default_throw and
        // knives would no longer home. The call also stops a fire already on the knife, so the new
        // one is attached after it.
        SetDefaultWeapon(false, false);
        if (currentShell)
            if (auto* shell = currentShell->GetComponent<Shell>()) shell->EnableMagicFire();
        break;
    case WeaponMode::default_throw:
    case WeaponMode::hands_shot:
        break;
    }
}

void WeaponHandler::SetDefaultWeapon(bool takeAnimation, bool changeWeaponMode) {
    if (changeWeaponMode) currentWeaponMode = WeaponMode::default_throw;
    ApplyHandsSettings(defaultAnimationsSet, 2.5f, 1.0f);
    if (takeAnimation && handAnim) handAnim->SetTrigger("take_weapon");
    DropBoosterWeapon();
    if (shellHolder) shellHolder->gameObject()->SetActive(true);
    if (currentShell)
        if (auto* shell = currentShell->GetComponent<Shell>(); shell && shell->magicFire) shell->magicFire->Stop();
}

// Overwrites currentShellBooster without destroying what it held, so the callers empty it first:
// ChangeWeaponMode through DropBoosterWeapon, ThrowBoosterCor after the launch.
void WeaponHandler::SpawnBoosterShell(const glm::vec3& position, Transform* parent, const glm::quat& rotation) {
    if (!currentBoosterShell || !currentBoosterShell->root()) return;
    GameObject* shell = Instantiate(currentBoosterShell->root());
    shell->transform()->SetParent(parent, true);
    shell->transform()->SetLocalPositionAndRotation(position, rotation);
    currentShellBooster = shell;
}

void WeaponHandler::Throw(glm::vec3 point, bool /*isHold*/, Collider* targetCollider) {
    // A tap refused here or by the fighter's state below is neither counted in throwsCount nor
    // reported through onThrow.
    if (!readyToThrow || !canThrow) return;
    if (fighter && (fighter->Cutscene || fighter->isFinish)) return;
    switch (currentWeaponMode) {
    case WeaponMode::weapon_shot:
    case WeaponMode::hands_shot:
        Shot(point);
        break;
    case WeaponMode::weapon_throw:
    case WeaponMode::boss_kill_cutscene:
        StartCoroutine(ThrowBoosterCor(point));
        break;
    case WeaponMode::default_throw:
    case WeaponMode::calculated_throw:
        StartCoroutine(ThrowCor(point, targetCollider));
        break;
    }
    const bool atDrone = AimsAtDrone(targetCollider);
    if (Level::instance) ++Level::instance->throwsCount;
    // Listeners get the collider only when the throw is aimed at a drone, otherwise null.
    onThrow(atDrone, atDrone ? targetCollider : nullptr);
}

void WeaponHandler::Shot(glm::vec3 shotTargetPoint) {
    const float now = static_cast<float>(Time::unscaledTime);
    // shotDelay holds the time of the last shot. If that was 10.0 and shotCooldown were 0.5, a tap
    // at 10.4 would be ignored and one at 10.5 would fire. Unscaled time keeps the cooldown the
    // same in slow motion.
    if (shotDelay + shotCooldown > now) return;
    shotDelay = now;
    if (handAnim) handAnim->SetTrigger("throw");
    if (!currentBoosterShell || !currentBoosterShell->root() || !weaponBulletStart) return;
    GameObject* shell = Instantiate(currentBoosterShell->root(), weaponBulletStart->position(), identity);
    if (auto* projectile = shell->GetComponent<IShell>()) projectile->LaunchShell(shotTargetPoint);
}

// Chooses between a homing and a straight throw. A tapped enemy is homed on; a tapped damageable
// that is no enemy, or a level without enemies, gets a straight throw at the point; any other tap
// homes on the nearest enemy.
void WeaponHandler::CalculatedThrow(glm::vec3 positionToWorld, Collider* targetCollider) {
    Shell* knife = currentShell ? currentShell->GetComponent<Shell>() : nullptr;
    if (!knife) return;
    Enemy* targetEnemy = targetCollider ? targetCollider->GetComponentInParent<Enemy>() : nullptr;
    const bool otherTarget = targetCollider && !targetEnemy && targetCollider->GetComponentInParent<IDamageable>();
    const bool noEnemies = !Level::instance || Level::instance->allEnemies.empty();
    if (otherTarget || noEnemies) {
        knife->LaunchShell(positionToWorld);
        return;
    }
    if (!targetEnemy) {
        const glm::vec3 from = transform()->position();
        float best = 0.0f;
        for (const auto& candidate : Level::instance->allEnemies) {
            // An entry whose enemy is gone is skipped. If that leaves no candidate, the knife
            // flies straight at the end of the method.
            if (!candidate) continue;
            const float distance = glm::distance(from, candidate->PelvisPosition());
            // The first candidate is taken whatever its distance, as best starts at 0. With
            // distances 6, 4 and 9 the choice goes from 6 to 4 and stays there.
            if (!targetEnemy || distance < best) {
                targetEnemy = candidate.get();
                best = distance;
            }
        }
    }
    if (targetEnemy) knife->CalculatedLaunch(targetEnemy);
    else knife->LaunchShell(positionToWorld);
}

// Takes the collider as a handle because it may be destroyed during the wait; the throw then goes
// on as if nothing had been tapped.
Routine WeaponHandler::ThrowCor(glm::vec3 positionToWorld, Handle<Collider> targetCollider) {
    readyToThrow = false;
    if (handAnim) handAnim->SetTrigger("throw");
    co_await WaitForSeconds(delayThrow);
    // The mode is read after the wait, so a change made during delayThrow decides how this knife
    // flies.
    if (currentWeaponMode == WeaponMode::calculated_throw) CalculatedThrow(positionToWorld, targetCollider.get());
    else if (currentShell)
        if (auto* shell = currentShell->GetComponent<IShell>()) shell->LaunchShell(positionToWorld);
    // Lets go of the thrown knife; otherwise SpawnKnife below would destroy it in flight.
    currentShell.Reset();
    co_await WaitForSeconds(respawnDelay);
    SpawnKnife();
    readyToThrow = true;
}

Routine WeaponHandler::ThrowBoosterCor(glm::vec3 positionToWorld) {
    readyToThrow = false;
    if (handAnim) handAnim->SetTrigger("throw");
    co_await WaitForSeconds(delayThrow);
    if (currentShellBooster)
        if (auto* shell = currentShellBooster->GetComponent<IShell>()) shell->LaunchShell(positionToWorld);
    // Released so that a later DropBoosterWeapon doesn't destroy a projectile in flight.
    currentShellBooster.Reset();
    // The last test keeps two empty assets from passing as a match. Leaving here skips the respawn
    // and leaves readyToThrow false, so Throw refuses further taps.
    if (BoostersManager::instance && BoostersManager::instance->activeBooster.ptr == bazukaWeapon.ptr && bazukaWeapon)
        co_return;   // the cutscene's rocket is the last throw
    co_await WaitForSeconds(respawnDelay);
    SpawnBoosterShell(glm::vec3(0.0f), weaponsHolder.get(), identity);
    readyToThrow = true;
}

void WeaponHandler::DropBoosterWeapon() {
    if (currentShellBooster) Destroy(currentShellBooster.get());
    if (currentWeapon) Destroy(currentWeapon.get());
    currentShellBooster.Reset();
    currentWeapon.Reset();
    // After hands_shot, handAnim belongs to that weapon's hands. They are destroyed, and the
    // hidden default hands are shown and take over again.
    if (handAnim != defaultHands) {
        if (handAnim) Destroy(handAnim->gameObject());
        handAnim = defaultHands;
        SetDefaultHandsShown(true);
    }
}

void WeaponHandler::ApplyHandsSettings(const Asset<AnimatorController>& controller, float attackSpeed, float runSpeed) {
    if (!handAnim) return;
    // Without a controller the hands keep the one they have, while speeds and position are still
    // set.
    if (controller) handAnim->SetController(controller);
    handAnim->SetFloat("Attack speed", attackSpeed);
    handAnim->SetFloat("Run speed", runSpeed);
    // Also undoes the position and angles that a weapon_shot booster gave the hands.
    handAnim->transform()->SetLocalPositionAndRotation(handsPosition, identity);
}

// The camera the hands hang from; the main camera is not yet known while the scene starts.
Transform* WeaponHandler::GameCameraTransform() const {
    if (defaultHands && defaultHands->transform()->parent()) return defaultHands->transform()->parent();
    const Camera* camera = Camera::main();
    return camera ? camera->transform() : nullptr;
}

void WeaponHandler::SetDefaultHandsShown(bool shown) {
    if (defaultHands) defaultHands->gameObject()->SetActive(shown);
}
