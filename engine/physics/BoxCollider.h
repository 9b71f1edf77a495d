#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A box along the object's axes.
class BoxCollider final : public Collider {
public:
    glm::vec3 center{0.0f};   // in the object's space, m
    glm::vec3 size{1.0f};     // edge lengths, m

    void Fields(FieldVisitor& v) override;

protected:
    void DescribeShape(ColliderSettings& s) const override;
};

} // namespace engine
