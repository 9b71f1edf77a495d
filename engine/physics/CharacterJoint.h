#pragma once
#include "engine/physics/Joint.h"

namespace engine {

// A ball joint with limits, as ragdolls use: twist about `axis`, swing within an elliptic cone.
class CharacterJoint final : public Joint {
public:
    glm::vec3 swingAxis{0.0f, 1.0f, 0.0f};   // in the own object's space
    float lowTwistLimit = -20.0f;             // degrees about `axis`
    float highTwistLimit = 70.0f;             // degrees
    float swing1Limit = 40.0f;                // degrees about `swingAxis`
    float swing2Limit = 40.0f;                // degrees about axis × swingAxis

    void Fields(FieldVisitor& v) override;

protected:
    void DescribeJoint(JointSettings& s) const override;
};

} // namespace engine
