#pragma once
#include "engine/physics/Joint.h"

namespace engine {

// Holds its body in place relative to the connected body (or the world).
class FixedJoint final : public Joint {
protected:
    void DescribeJoint(JointSettings& s) const override;
};

} // namespace engine
