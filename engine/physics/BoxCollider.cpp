/*
 * Exposes a box's centre and edge lengths as fields and copies them, unscaled, into the settings
 * Collider::Describe builds.
 */
#include "engine/physics/BoxCollider.h"
#include "engine/core/ComponentRegistry.h"

namespace engine {

STEELWIND_COMPONENT(BoxCollider);

void BoxCollider::Fields(FieldVisitor& v) {
    Collider::Fields(v);
    v.Field("center", center);
    v.Field("size", size);
}

void BoxCollider::DescribeShape(ColliderSettings& s) const {
    s.shape = ColliderShape::Box;
    s.center = center;
    s.size = size;
}

} // namespace engine
