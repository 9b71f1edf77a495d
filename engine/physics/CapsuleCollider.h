#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A cylinder with half-ball ends along one of the object's axes.
class CapsuleCollider final : public Collider {
public:
    glm::vec3 center{0.0f};   // in the object's space, m
    float radius = 0.5f;      // m
    float height = 2.0f;      // end to end, caps included, m
    int direction = 1;        // axis: 0 x, 1 y, 2 z

    void Fields(FieldVisitor& v) override;

protected:
    void DescribeShape(ColliderSettings& s) const override;
};

} // namespace engine
