#pragma once
#include "engine/core/Behaviour.h"

enum class TypeHostage : int32_t { Male = 0, Female = 1 };

// A character to save among the enemies. This is the part the level relies on when it replaces
// hostages and sends the saved ones to the transport; being saved, hit and revived builds on it.
class Hostage : public engine::Behaviour {
public:
    TypeHostage typeHostage = TypeHostage::Male;   // picks the male or female replacement
    float radius = 0.0f;                           // m, no living enemy within it saves the hostage

    // Back to life after the fighter's revive.
    virtual void Revive() {}
    // Runs to the transport; numberPoint picks the hostage point (0 or 1).
    virtual void Run(int /*numberPoint*/) {}

    void Fields(engine::FieldVisitor& v) override;
};
