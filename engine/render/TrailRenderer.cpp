/*
 * Keeps a world-space record of where its object has been, as points in order of age. Enabling
 * registers the trail with the render server, and disabling or destroying it withdraws it. Each
 * Advance drops expired points first, then adds one at the object's position if it is emitting and
 * has moved far enough.
 */
#include "engine/render/TrailRenderer.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderServer.h"

#include <algorithm>
#include <glm/geometric.hpp>

namespace engine {

TrailRenderer::~TrailRenderer() { RenderServer::Forget(this); }

void TrailRenderer::OnEnable() { RenderServer::Add(this); }

void TrailRenderer::OnDisable() { RenderServer::Forget(this); }

void TrailRenderer::OnCloned(const Component&) { points_.clear(); }

float TrailRenderer::WidthAt(float t) const {
    if (!widthCurve.keys.empty()) return std::max(widthCurve.Evaluate(t), 0.0f);
    return std::max(startWidth + (endWidth - startWidth) * t, 0.0f);
}

void TrailRenderer::Advance(double now) {
    const double life = std::max(time, 0.0f);
    // Points are appended in time order, so the first live one ends the expired run. With `time`
    // at 0 or below, even a point born at this `now` has expired.
    const auto expired = std::find_if(points_.begin(), points_.end(), [&](const Point& p) { return now - p.birth < life; });
    points_.erase(points_.begin(), expired);
    if (!emitting) return;
    const glm::vec3 here = transform()->position();
    // The 1e-4 floor stops a resting object from adding a point on every call when
    // minVertexDistance is 0.
    if (points_.empty() || glm::distance(points_.back().position, here) >= std::max(minVertexDistance, 1e-4f))
        points_.push_back({here, now});
}

void TrailRenderer::Fields(FieldVisitor& v) {
    v.Field("time", time);
    v.Field("startWidth", startWidth);
    v.Field("endWidth", endWidth);
    v.Field("widthCurve", widthCurve);
    v.Field("colorGradient", colorGradient);
    v.Field("emitting", emitting);
    v.Field("minVertexDistance", minVertexDistance);
    v.Field("material", material);
}

STEELWIND_COMPONENT(TrailRenderer);

} // namespace engine
