#pragma once
#include <glm/vec3.hpp>
#include "engine/core/Behaviour.h"
#include "engine/data/Template.h"
#include "game/weapons/IDamageable.h"

// An explosive prop (a barrel, a bomb): a projectile sets it off, and the blast kills the enemies
// around it, shatters nearby glass, shakes the camera and slows time for a moment. A bomb of a bomb
// row passes its hit to the row instead.
class ExplosionItem : public engine::Behaviour, public IDamageable {
public:
    enum class Type : int32_t {
        Default = 0,   // explodes when hit
        Trap = 1,      // a bomb of a bomb row, set off by the row
    };

    Type type = Type::Default;
    engine::Asset<engine::Template> explosionEff;   // effect made where the item was
    float explosionRadius = 0.0f;                   // m
    float explosionForce = 0.0f;                    // m/s of velocity change at the centre

    static constexpr float effectLife = 5.0f;       // s the effect stays

    // IDamageable.
    void TakeHit(engine::Transform* targetHit, Shell* shell) override;
    void TakeHitBuster(engine::Transform* targetHit, engine::GameObject* shellObj, IShell* shell) override;

    // The blast, centred on `explosionPosition`; the item is gone afterwards.
    void OnExplosionItem(const glm::vec3& explosionPosition);

    void Fields(engine::FieldVisitor& v) override;

private:
    // A projectile struck: the row takes the hit, or the item explodes and the projectile goes.
    void Struck(engine::GameObject* projectile);
    void KillEnemies(const glm::vec3& position) const;
    void BreakGlass(const glm::vec3& position) const;
};
