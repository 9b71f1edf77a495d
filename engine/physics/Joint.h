#pragma once
#include <glm/vec3.hpp>
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/physics/JointSettings.h"
#include "engine/physics/PhysicsIds.h"

namespace engine {

class Rigidbody;

// The base of the joints: ties the Rigidbody of its own object to `connectedBody`, or to the world
// when that is empty. The connected side is held where it is when the joint is made (at the first
// physics use after the component is enabled); changing a field remakes the joint there.
class Joint : public Component {
public:
    Handle<Rigidbody> connectedBody;   // empty: the world
    glm::vec3 anchor{0.0f};            // in the own object's space, m
    glm::vec3 axis{1.0f, 0.0f, 0.0f};  // in the own object's space
    bool enableCollision = false;      // whether the two bodies still collide

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    JointId id() const { return id_; }

protected:
    // Fills the kind and the limits.
    virtual void DescribeJoint(JointSettings& s) const = 0;

private:
    friend class PhysicsSystem;
    JointSettings Describe() const;
    JointId id_ = JointId::None;
    size_t systemSlot_ = SIZE_MAX;
    JointSettings applied_;
    Rigidbody* appliedConnected_ = nullptr;
    bool built_ = false;   // made once; not remade by itself after one of its bodies went
};

} // namespace engine
