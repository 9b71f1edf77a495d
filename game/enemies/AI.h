#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

class Enemy;

// Drives one enemy each physics step: keeps it down before the run, walks it, kills it when it
// falls, lands after being thrown or drops off its floor, and sends it after the fighter once the
// fighter is near enough, attacking within reach.
class AI : public engine::Behaviour {
public:
    engine::Handle<Enemy> host;        // the enemy on the same object
    bool isStatic = false;             // never walks
    float distanceFindPlayer = 15.0f;  // m, chase radius

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;

    void Fields(engine::FieldVisitor& v) override;

private:
    static constexpr float kAttackReach = 2.0f;        // m from the fighter to the pelvis
    static constexpr float kFallingDamageTime = 3.0f;  // s airborne before a fall hurts
    static constexpr float kFallBelowFloor = 0.9f;     // m under the start floor at which it dies
};
