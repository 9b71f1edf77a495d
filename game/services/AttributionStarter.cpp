/*
 * Asks the attribution service to start whenever the component becomes enabled.
 */
#include "game/services/AttributionStarter.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/services/Services.h"

STEELWIND_COMPONENT(AttributionStarter);

void AttributionStarter::OnEnable() { engine::Services::attribution().Start(); }
