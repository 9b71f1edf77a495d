#pragma once
#include "engine/core/GameObject.h"
#include "game/character/Player.h"

// The player's character, seen in first person. This is the part the session and the level rely
// on; walking the route, aiming and the finish come with the fighter's own behaviour.
class Fighter : public Player {
public:
    engine::Handle<engine::GameObject> target;   // what is aimed at; the level clears it
    bool isFinish = false;                        // reached the finish or died

    // Called by the session's start-up.
    void InitializeFighter() {}

    void Fields(engine::FieldVisitor& v) override;
};
