#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/data/Template.h"
#include "game/enemies/TypeCondition.h"

// What booster projectiles do to an enemy (freeze, shock, disintegration, explosion), and the two
// flags fan traps use to throw it. The enemy reads the flags and the running condition; the
// conditions themselves start from Enemy::TakeHitBuster.
class Condition : public engine::Behaviour {
public:
    TypeCondition typeCondition = TypeCondition::None;   // the running condition
    engine::Handle<engine::GameObject> burningFX;        // template reference; not used
    engine::Asset<engine::Template> frozenPartsPrefab;   // this enemy broken into ice pieces
    bool isFly = false;        // thrown by a fan trap: the enemy dies when it lands
    bool isStartFly = false;   // a fan trap has caught it once
    float dynamiteForce = 0.0f;    // explosion force, from the tuning at start
    float dynamiteRadius = 0.0f;   // m, from the tuning at start
    engine::Coroutine flashCor;    // the skeleton flash of the shock

    void Start() override;

    void Fields(engine::FieldVisitor& v) override;
};
