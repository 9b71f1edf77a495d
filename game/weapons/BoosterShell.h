#pragma once
#include <glm/vec3.hpp>
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tween.h"
#include "game/weapons/IShell.h"

// What the element shells share: one physics impulse towards the tapped point, a 7 s timer of
// unscaled time that removes a shell that hit nothing, and the contact rule (the first contact
// on a hit layer is the hit; others leave it flying). Each shell says where it leaves from, how
// hard it is pushed and what its hit does.
class BoosterShell : public engine::Behaviour, public IShell {
public:
    engine::Handle<engine::Rigidbody> rg;
    bool isCollision = false;        // the first qualifying contact happened
    glm::vec3 knifeDirection{0.0f};  // unit launch direction
    engine::Tween deathTween;        // the auto-destroy timer

    static constexpr float autoDestroyTime = 7.0f;   // s of unscaled time

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnDestroy() override;

    void EnableAutoDestroy();

protected:
    // Leaves its parent (at the weapon handler's spawn point when `fromSpawnPoint`), faces the point
    // with the shells' quarter roll and takes one impulse of `impulse` towards it.
    void Launch(glm::vec3 positionToWorld, bool fromSpawnPoint, float impulse);
    // Hands the struck object to the first IDamageable on it or its parents.
    void DamageTarget(engine::GameObject* target);
    // Leaves the shell keeping its world placement, so that an effect outlives the shell.
    static void Detach(engine::GameObject* effect);
};
