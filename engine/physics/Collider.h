#pragma once
#include <glm/vec3.hpp>
#include "engine/core/Component.h"
#include "engine/physics/ColliderSettings.h"
#include "engine/physics/PhysicsIds.h"
#include "engine/physics/PhysicsPose.h"

namespace engine {

class Rigidbody;
class Transform;

// The base of every collider: a shape on its object's physics layer, part of the nearest
// Rigidbody on the object or its parents, or static when there is none. Sizes are in the object's
// space and follow its scale. Disabling the component takes the shape out of the world.
class Collider : public Component {
public:
    bool isTrigger = false;   // reports OnTriggerEnter/Exit instead of colliding

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    // The body this collider belongs to; null for a static collider.
    Rigidbody* attachedRigidbody() const;
    // The point of the collider nearest to `point`; `point` itself when it is inside.
    glm::vec3 ClosestPoint(const glm::vec3& point) const;
    // World-space box around the collider.
    void GetWorldBounds(glm::vec3& min, glm::vec3& max) const;

    ColliderId id() const { return id_; }

protected:
    // Fills the shape part of the settings (shape kind, centre, sizes, mesh).
    virtual void DescribeShape(ColliderSettings& s) const = 0;

private:
    friend class PhysicsSystem;
    ColliderSettings Describe(const glm::vec3& lossyScale) const;
    ColliderId id_ = ColliderId::None;
    Rigidbody* owner_ = nullptr;          // the body it was attached to when built
    size_t systemSlot_ = SIZE_MAX;
    uint64_t syncedVersion_ = 0;          // transform version the collider last matched
    Transform* syncedParent_ = nullptr;   // to notice re-parenting
    ColliderSettings applied_;            // to notice field, layer and scale changes
    PhysicsPose appliedPose_;
};

} // namespace engine
