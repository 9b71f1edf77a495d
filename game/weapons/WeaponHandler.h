#pragma once
#include <limits>
#include <glm/vec3.hpp>
#include <glm/gtc/quaternion.hpp>
#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/data/Template.h"
#include "game/weapons/Booster.h"
#include "game/weapons/WeaponMode.h"

namespace engine {
class Collider;
}
class Fighter;

// The fighter's weapon: the animated hands, the knife in them, a booster weapon that may replace
// the knife, and the routines that turn an accepted tap into a launched projectile.
class WeaponHandler : public engine::Behaviour {
public:
    // Scene.
    engine::Handle<Fighter> fighter;
    float speedShell = 0.0f;     // launch impulse of a knife, from the tuning
    float delayThrow = 0.0f;     // s from the throw trigger to the launch, from the tuning
    engine::Handle<engine::Animator> handAnim;              // the animator driving the hands now
    engine::Handle<engine::GameObject> shellSpawnPoint;     // launch origin of knives and some shells
    engine::Asset<Booster> bazukaWeapon;                    // the boss-kill cutscene's bazooka
    engine::Handle<engine::GameObject> bazukaShellSpawnPoint;
    engine::Handle<engine::Transform> weaponsHolder;        // parent of booster weapons and in-hand shells
    engine::Asset<engine::AnimatorController> defaultAnimationsSet;   // the knife-throwing animations
    engine::Handle<engine::Animator> defaultHands;
    engine::Handle<engine::Transform> shellHolder;          // parent of the knife in hand
    engine::Asset<engine::Template> shellPrefab;            // knife template of the selected skin

    WeaponMode currentWeaponMode = WeaponMode::default_throw;
    engine::Handle<engine::Transform> weaponBulletStart;    // muzzle of the booster weapon
    engine::Handle<engine::GameObject> currentShellBooster; // booster shell held in hand
    bool canThrow = true;                                   // master switch, off in cutscenes
    engine::Handle<engine::GameObject> currentWeapon;       // the booster weapon model
    engine::Asset<engine::Template> currentBoosterShell;    // projectile template of the booster
    engine::Handle<engine::GameObject> currentShell;        // the knife in hand
    bool readyToThrow = true;                               // false while a throw routine runs
    engine::Event<bool, engine::Collider*> onThrow;         // after each accepted tap: aimed at a drone, its collider
    float shotDelay = -std::numeric_limits<float>::infinity();   // unscaled s of the last shot

    static constexpr float respawnDelay = 0.15f;   // s of game time from a launch to the next knife
    static constexpr float shotCooldown = 0.3f;    // s of unscaled time between shots
    static constexpr glm::vec3 handsPosition{0.0f, -2.04f, 0.7f};   // hands' local position with a weapon

    // The weapon of the session's fighter, or null.
    static WeaponHandler* Current();

    void Fields(engine::FieldVisitor& v) override;
    void Start() override;

    // The knife template of a selected skin; none leaves the current knife.
    void SetKnifePrefab(const engine::Asset<engine::Template>& prefab);
    void SpawnKnife();
    void ChangeWeaponMode(const engine::Asset<Booster>& booster, bool takeAnimation);
    void SetDefaultWeapon(bool takeAnimation, bool changeWeaponMode);
    void SpawnBoosterShell(const glm::vec3& position, engine::Transform* parent, const glm::quat& rotation);

    // The tap handler: throws or shoots by the weapon mode when ready. The hold flag is not used.
    void Throw(glm::vec3 point, bool isHold, engine::Collider* targetCollider);
    void Shot(glm::vec3 shotTargetPoint);
    void CalculatedThrow(glm::vec3 positionToWorld, engine::Collider* targetCollider);

private:
    engine::Routine ThrowCor(glm::vec3 positionToWorld, engine::Handle<engine::Collider> targetCollider);
    engine::Routine ThrowBoosterCor(glm::vec3 positionToWorld);
    // Destroys the booster weapon, its in-hand shell and a weapon's own animator.
    void DropBoosterWeapon();
    void ApplyHandsSettings(const engine::Asset<engine::AnimatorController>& controller, float attackSpeed,
                            float runSpeed);
    void SetDefaultHandsShown(bool shown);
    engine::Transform* GameCameraTransform() const;
};
