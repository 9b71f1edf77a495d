/*
 * Adds twist and swing limits to the base joint: Fields exposes them after the base's own, and
 * DescribeJoint copies them into the settings Joint::Describe has begun.
 */
#include "engine/physics/CharacterJoint.h"
#include "engine/core/ComponentRegistry.h"

namespace engine {

STEELWIND_COMPONENT(CharacterJoint);

void CharacterJoint::Fields(FieldVisitor& v) {
    Joint::Fields(v);
    v.Field("swingAxis", swingAxis);
    v.Field("lowTwistLimit", lowTwistLimit);
    v.Field("highTwistLimit", highTwistLimit);
    v.Field("swing1Limit", swing1Limit);
    v.Field("swing2Limit", swing2Limit);
}

void CharacterJoint::DescribeJoint(JointSettings& s) const {
    s.kind = JointKind::Character;
    // Copied as it is; unlike the anchor, it is not scaled.
    s.swingAxis = swingAxis;
    s.lowTwistLimit = lowTwistLimit;
    s.highTwistLimit = highTwistLimit;
    s.swing1Limit = swing1Limit;
    s.swing2Limit = swing2Limit;
}

} // namespace engine
