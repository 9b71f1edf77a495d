/*
 * Exposes a ball's centre and radius to field visitors and copies them, with the sphere shape,
 * into the settings that describe the collider.
 */
#include "engine/physics/SphereCollider.h"
#include "engine/core/ComponentRegistry.h"

namespace engine {

STEELWIND_COMPONENT(SphereCollider);

void SphereCollider::Fields(FieldVisitor& v) {
    Collider::Fields(v);
    v.Field("center", center);
    v.Field("radius", radius);
}

void SphereCollider::DescribeShape(ColliderSettings& s) const {
    s.shape = ColliderShape::Sphere;
    s.center = center;
    s.radius = radius;
}

} // namespace engine
