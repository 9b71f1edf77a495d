#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/physics/LayerMask.h"
#include "game/objects/Trap.h"

// Sits on a trap's active collider and reports to the trap what touches it: objects on the
// listed layers, and glass (off the prop layer) that it strikes.
class TrapTrigger : public engine::Behaviour {
public:
    engine::Handle<Trap> currentTrap;
    engine::LayerMask layerTrigger;   // layers of the reported objects

    static constexpr int propLayer = 15;   // glass on it is a prop the trap leaves alone

    void OnTriggerEnter(engine::Collider& other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    void Fields(engine::FieldVisitor& v) override;

private:
    bool Listed(const engine::GameObject& object) const;
};
