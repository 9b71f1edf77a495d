/*
 * Hands the application key, which Fields exposes as a setting, to the analytics service when the
 * component awakes.
 */
#include "game/services/AnalyticsSetup.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/services/Services.h"

STEELWIND_COMPONENT(AnalyticsSetup);

void AnalyticsSetup::Awake() { engine::Services::analytics().Initialize(applicationKey); }

void AnalyticsSetup::Fields(engine::FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("applicationKey", applicationKey);
}
