#pragma once
#include <vector>
#include "engine/physics/Rigidbody.h"
#include "game/objects/Trap.h"

// Floor pieces held in place until fired; then they drop, with whoever stands on them.
class FallFloorTrap : public Trap {
public:
    std::vector<engine::Handle<engine::Rigidbody>> platforms;   // the pieces that drop

    void ActivateTrap() override;
    void TriggerEffect(engine::GameObject*) override {}

    void Fields(engine::FieldVisitor& v) override;

private:
    void CatchStanding(const engine::Rigidbody& platform);
};
