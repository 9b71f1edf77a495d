#pragma once
#include <memory>
#include "engine/core/FieldVisitor.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsMesh.h"

namespace engine {

// A collider shaped by a mesh (content/meshes/<name>.json, the renderer's mesh files). A convex one
// (its hull) may belong to a moving body; a concave one is static only and on a body is taken as
// its hull.
class MeshCollider final : public Collider {
public:
    Asset<PhysicsMesh> sharedMesh;   // by mesh name
    bool convex = false;

    void Fields(FieldVisitor& v) override;

protected:
    void DescribeShape(ColliderSettings& s) const override;
};

} // namespace engine
