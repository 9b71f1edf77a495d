/*
 * Exposes a hinge's limits as fields and copies them into the joint settings; the range is copied
 * even when useLimits is off.
 */
#include "engine/physics/HingeJoint.h"
#include "engine/core/ComponentRegistry.h"

namespace engine {

STEELWIND_COMPONENT(HingeJoint);

void HingeJoint::Fields(FieldVisitor& v) {
    Joint::Fields(v);
    v.Field("useLimits", useLimits);
    v.Field("limits", limits);
}

void HingeJoint::DescribeJoint(JointSettings& s) const {
    s.kind = JointKind::Hinge;
    s.useLimits = useLimits;
    s.minLimit = limits.min;
    s.maxLimit = limits.max;
}

} // namespace engine
