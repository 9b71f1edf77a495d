#pragma once

namespace engine {
class GameObject;
}

// A row of bombs that goes off as one: a projectile that hits one of its bombs hands the hit on.
class IBombRow {
public:
    virtual ~IBombRow() = default;

    // `bomb` (the hit bomb's object) explodes, and the others follow from it outwards.
    virtual void TriggerEffect(engine::GameObject* bomb) = 0;
};
