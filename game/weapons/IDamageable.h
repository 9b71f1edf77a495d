#pragma once

namespace engine {
class GameObject;
class Transform;
}
class IShell;
class Shell;

// Anything a projectile can hurt. Callers find the implementer as the first IDamageable on the
// struck object or its parents.
class IDamageable {
public:
    virtual ~IDamageable() = default;

    // A knife struck `targetHit`, a transform on or under the implementer. The implementer may read
    // the knife's direction and flags, pierce it into the part or destroy it.
    virtual void TakeHit(engine::Transform* targetHit, Shell* shell) = 0;
    // A booster projectile struck `targetHit`; `shellObj` is its object and `shell` the projectile,
    // whose concrete kind selects the effect.
    virtual void TakeHitBuster(engine::Transform* targetHit, engine::GameObject* shellObj, IShell* shell) = 0;
};
