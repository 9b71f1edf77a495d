#pragma once
#include <glm/vec3.hpp>
#include "engine/physics/Rigidbody.h"
#include "game/objects/Trap.h"
#include "game/weapons/IDamageable.h"

// A heavy weight hung over the enemies: it falls when what holds it breaks, crushing the enemies
// it meets, shattering glass and setting off explosives on its way down, until it reaches a floor.
class WeightTrap : public Trap, public IDamageable {
public:
    engine::Handle<engine::Rigidbody> rg;   // the weight
    glm::vec3 radiusShakeEnemy{0.0f};       // half extents of the box of enemies shaken by breaking glass, m
    bool onKill = true;                     // deals the killing 8 instead of `damage`
    int damage = 0;
    bool isActive = true;                   // still falling: cleared on reaching a floor
    bool ignoreEnemy = false;               // enemies are not hurt by it
    bool addForce = false;                  // pulled down harder while it falls
    float force = 0.0f;                     // m/s² of that pull

    static constexpr glm::vec3 shakeBox{3.5f, 8.0f, 3.5f};
    static constexpr int floorLayer = 9;

    void GetSettings() override;
    void FixedUpdate() override;
    void TriggerEffect(engine::GameObject* target) override;

    // IDamageable: projectiles go; the weight is not moved by them.
    void TakeHit(engine::Transform* targetHit, Shell* shell) override;
    void TakeHitBuster(engine::Transform* targetHit, engine::GameObject* shellObj, IShell* shell) override;

    void Fields(engine::FieldVisitor& v) override;

private:
    void BreakGlass(engine::GameObject& glass);
};
