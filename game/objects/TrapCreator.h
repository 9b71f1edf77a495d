#pragma once
#include <vector>
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/data/Template.h"
#include "game/objects/Trap.h"

// Holds a stage's traps for level building; at run time a button without its own list of traps
// takes the children of `parentTrap`.
class TrapCreator : public engine::Behaviour {
public:
    engine::Handle<engine::GameObject> parentTrap;              // holds the traps
    std::vector<engine::Asset<engine::Template>> traps;         // the trap templates to choose from
    Trap::TypeTrap typeTrap = Trap::TypeTrap::Spike;

    void Fields(engine::FieldVisitor& v) override;
};
