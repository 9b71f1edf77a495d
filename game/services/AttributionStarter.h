#pragma once
#include "engine/core/Behaviour.h"

// Starts the install-attribution service when its object is activated, which the ads scheduler
// does once the mediation service is up.
class AttributionStarter : public engine::Behaviour {
public:
    void OnEnable() override;
};
