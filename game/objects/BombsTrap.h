#pragma once
#include <vector>
#include "game/objects/ExplosionItem.h"
#include "game/objects/IBombRow.h"
#include "game/objects/Trap.h"

// A row of bombs that goes off as one: a hit on any bomb sets it off, and the blast runs along the
// row both ways, one bomb each `delayExplosion` of real time.
class BombsTrap : public Trap, public IBombRow {
public:
    float delayExplosion = 0.4f;                          // s of real time between neighbours
    std::vector<engine::Handle<ExplosionItem>> bombs;     // in row order

    // A bomb of the row was hit; only the first hit counts.
    void TriggerEffect(engine::GameObject* bomb) override;
    bool isDetected() const { return isDetected_; }

    void Fields(engine::FieldVisitor& v) override;

private:
    // Sets off the bombs from `from` on, stepping by `step`, until past the row's end.
    engine::Routine Chain(int from, int step);
    void Explode(int index);

    bool isDetected_ = false;
};
