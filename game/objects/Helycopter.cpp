#include "game/objects/Helycopter.h"

#include "engine/core/ComponentRegistry.h"

STEELWIND_COMPONENT(Helycopter);

void Helycopter::Fields(engine::FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("transportType", transportType, TransportType::Helycopter, TransportType::Ship);
    v.Field("body", body);
    v.Field("parentTpPoints", parentTpPoints);
    v.Field("parentHsPoints", parentHsPoints);
}
