/*
 * Exposes a capsule's measures as fields and copies them, unscaled, into the settings
 * Collider::Describe builds.
 */
#include "engine/physics/CapsuleCollider.h"
#include "engine/core/ComponentRegistry.h"

namespace engine {

STEELWIND_COMPONENT(CapsuleCollider);

void CapsuleCollider::Fields(FieldVisitor& v) {
    Collider::Fields(v);
    v.Field("center", center);
    v.Field("radius", radius);
    v.Field("height", height);
    // The bounds 0 and 2 match the axis numbers, x to z.
    v.Field("direction", direction, 0, 2);
}

void CapsuleCollider::DescribeShape(ColliderSettings& s) const {
    s.shape = ColliderShape::Capsule;
    s.center = center;
    s.radius = radius;
    s.height = height;
    s.direction = direction;
}

} // namespace engine
