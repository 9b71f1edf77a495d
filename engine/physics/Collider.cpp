/*
 * Ties a collider component to the physics system: enabling adds it, disabling removes it, and
 * Describe gathers its build settings, with the shape part coming from the subclass. The queries
 * call Flush or SyncTransforms before they read the id or owner kept here.
 */
#include "engine/physics/Collider.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

void Collider::Fields(FieldVisitor& v) { v.Field("isTrigger", isTrigger); }

void Collider::OnEnable() { PhysicsSystem::instance().Add(this); }
void Collider::OnDisable() { PhysicsSystem::instance().Remove(this); }

ColliderSettings Collider::Describe(const glm::vec3& lossyScale) const {
    ColliderSettings s;
    DescribeShape(s);
    s.scale = lossyScale;
    s.layer = gameObject()->layer;
    s.isTrigger = isTrigger;
    // The component's own address is the tag, so casting it back yields the collider.
    s.userData = reinterpret_cast<uint64_t>(this);
    return s;
}

Rigidbody* Collider::attachedRigidbody() const {
    PhysicsSystem::instance().Flush();
    return owner_;
}

glm::vec3 Collider::ClosestPoint(const glm::vec3& point) const {
    PhysicsSystem::instance().SyncTransforms();
    // With no collider built there is no shape to measure, so the point comes back unchanged.
    return id_ == ColliderId::None ? point : PhysicsSystem::instance().world().ClosestPoint(id_, point);
}

void Collider::GetWorldBounds(glm::vec3& min, glm::vec3& max) const {
    PhysicsSystem::instance().SyncTransforms();
    PhysicsSystem::instance().world().Bounds(id_, min, max);
}

} // namespace engine
