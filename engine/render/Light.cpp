/*
 * Adds the light to RenderServer's list while it is enabled, takes it out on disable and again on
 * destruction, and names its four settings for a FieldVisitor.
 */
#include "engine/render/Light.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/render/RenderServer.h"

namespace engine {

Light::~Light() { RenderServer::Forget(this); }

void Light::OnEnable() { RenderServer::Add(this); }

void Light::OnDisable() { RenderServer::Forget(this); }

void Light::Fields(FieldVisitor& v) {
    v.Field("color", color);
    v.Field("intensity", intensity);
    v.Field("shadows", shadows);
    v.Field("shadowStrength", shadowStrength);
}

STEELWIND_COMPONENT(Light);

} // namespace engine
