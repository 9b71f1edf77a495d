/*
 * Supplies just the joint's kind; anchor and axis come from Joint::Describe.
 */
#include "engine/physics/FixedJoint.h"
#include "engine/core/ComponentRegistry.h"

namespace engine {

STEELWIND_COMPONENT(FixedJoint);

void FixedJoint::DescribeJoint(JointSettings& s) const { s.kind = JointKind::Fixed; }

} // namespace engine
