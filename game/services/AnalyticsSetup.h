#pragma once
#include <string>
#include "engine/core/Behaviour.h"

// Sets the analytics service up with the game's application key when the boot scene starts.
class AnalyticsSetup : public engine::Behaviour {
public:
    std::string applicationKey;   // the analytics account's key (a setting)

    void Awake() override;
    void Fields(engine::FieldVisitor& v) override;
};
