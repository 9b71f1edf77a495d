#pragma once
#include <memory>
#include <vector>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/data/Template.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "game/enemies/TypeCondition.h"

class Enemy;

// What booster projectiles do to an enemy: freeze it until it shatters into ice pieces, shock it
// with a flashing skeleton until it dies, burn it away, or blow it apart. The enemy's
// TakeHitBuster picks the condition by the projectile's kind. It also holds the two flags fan
// traps use to throw the enemy.
class Condition : public engine::Behaviour {
public:
    TypeCondition typeCondition = TypeCondition::None;   // the running condition
    engine::Handle<engine::GameObject> burningFX;        // template reference; not used
    engine::Asset<engine::Template> frozenPartsPrefab;   // this enemy broken into ice pieces
    bool isFly = false;        // thrown by a fan trap: the enemy dies when it lands
    bool isStartFly = false;   // a fan trap has caught it once
    float dynamiteForce = 0.0f;    // m/s at the blast's centre, from the tuning at start
    float dynamiteRadius = 0.0f;   // m, from the tuning at start
    engine::Coroutine flashCor;    // the skeleton flash of the shock

    static constexpr float freezeTime = 0.7f;        // s of game time until a frozen body shatters
    static constexpr float frostTime = 2.0f;         // s the frost material takes to "_DissolveAmount" 2
    static constexpr float shockTime = 0.8f;         // s of game time from the shock to the death
    static constexpr float shockDamage = 8.0f;       // kills an enemy of up to 8 hit points
    static constexpr float shockThrow = 150.0f;      // impulse throwing a shocked body backwards
    static constexpr float flashSpeed = 0.1f;        // s the skeleton is shown, then hidden
    static constexpr float thanosTime = 1.4f;        // s the body takes to burn away
    static constexpr float dynamiteDamage = 4.0f;
    static constexpr float iceForce = 4.0f;          // m/s given to the ice pieces at the centre
    static constexpr float iceRadius = 4.0f;         // m

    void Start() override;

    void Freeze(Enemy* enemy);
    void Shocked(Enemy* enemy);
    void Thanos(Enemy* enemy);
    void Dynamite(Enemy* enemy, engine::GameObject* shell);

    // The enemy shatters into its ice pieces and a frost burst.
    void FrozenExplosion(glm::vec3 explosionCenter, glm::quat originalObjectRotation);
    static void SetRgGravity(const std::vector<engine::Rigidbody*>& rigidbodys, bool state);

    void Fields(engine::FieldVisitor& v) override;

private:
    engine::Routine FreezeCoroutine(engine::Handle<Enemy> enemy);
    engine::Routine FlashShock(engine::Handle<Enemy> enemy);
    // The shock's steps, timed by delayed calls so that stopping the flash ends none of them.
    void ShockedCoroutine(engine::Handle<Enemy> enemy);
    engine::Routine DynamiteCoroutine(engine::Handle<Enemy> enemy, glm::vec3 center);
    void SetFrozenMaterial(Enemy& enemy);
    void SetThanosMaterial(Enemy& enemy);
};
