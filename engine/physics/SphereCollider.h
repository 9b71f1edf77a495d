#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A ball; the object's largest scale axis scales its radius.
class SphereCollider final : public Collider {
public:
    glm::vec3 center{0.0f};   // in the object's space, m
    float radius = 0.5f;      // m

    void Fields(FieldVisitor& v) override;

protected:
    void DescribeShape(ColliderSettings& s) const override;
};

} // namespace engine
