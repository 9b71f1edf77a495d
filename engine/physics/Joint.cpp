/*
 * Adds a joint to the physics system while it is enabled, and builds its settings, the subclass
 * filling in kind and limits last.
 */
#include "engine/physics/Joint.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

void Joint::Fields(FieldVisitor& v) {
    v.Field("connectedBody", connectedBody);
    v.Field("anchor", anchor);
    v.Field("axis", axis);
    v.Field("enableCollision", enableCollision);
}

void Joint::OnEnable() { PhysicsSystem::instance().Add(this); }
void Joint::OnDisable() { PhysicsSystem::instance().Remove(this); }

JointSettings Joint::Describe() const {
    JointSettings s;
    // Scaled per axis: an anchor of (0, 1, 0) on an object scaled by 2 becomes (0, 2, 0).
    s.anchor = anchor * transform()->lossyScale();
    s.axis = axis;
    s.enableCollision = enableCollision;
    DescribeJoint(s);
    return s;
}

} // namespace engine
