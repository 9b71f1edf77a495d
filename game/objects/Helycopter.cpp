#include "game/objects/Helycopter.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/tween/TransformTweens.h"

STEELWIND_COMPONENT(Helycopter);

void Helycopter::RunHelicopter() {
    if (transportType != TransportType::Helycopter) return;   // ships and space ships do not leave yet
    engine::DOMoveY(transform(), transform()->position().y + riseHeight, 2.0f)
        .SetDelay(1.1f)
        .SetEase(engine::Ease::InQuad)
        .SetLink(*gameObject());
}

void Helycopter::Fields(engine::FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("transportType", transportType, TransportType::Helycopter, TransportType::Ship);
    v.Field("body", body);
    v.Field("parentTpPoints", parentTpPoints);
    v.Field("parentHsPoints", parentHsPoints);
    v.Field("lastPoints", lastPoints);
}
