#pragma once
#include "engine/core/Behaviour.h"

class Enemy;

// The per-step driver of one enemy.
class AI : public engine::Behaviour {
public:
    engine::Handle<Enemy> host;       // the enemy on the same object
    bool isStatic = false;            // never walks
    float distanceFindPlayer = 15.0f; // m, chase radius

    void Awake() override;
    void Fields(engine::FieldVisitor& v) override;
};
