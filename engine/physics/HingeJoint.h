#pragma once
#include "engine/physics/Joint.h"

namespace engine {

// The range of a hinge, degrees from where it was made.
struct JointLimits {
    float min = 0.0f;
    float max = 0.0f;
    void Fields(FieldVisitor& v) {
        v.Field("min", min);
        v.Field("max", max);
    }
};

// Turns only about `axis` through `anchor`.
class HingeJoint final : public Joint {
public:
    bool useLimits = false;
    JointLimits limits;

    void Fields(FieldVisitor& v) override;

protected:
    void DescribeJoint(JointSettings& s) const override;
};

} // namespace engine
