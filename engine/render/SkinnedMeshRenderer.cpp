/*
 * Bends a mesh on the CPU and gives the result to the MeshRenderer on the same object. Skin turns
 * the bones' poses into matrices, blends up to four per vertex and uploads into its own copy,
 * leaving the shared mesh untouched. Enabling registers the component with RenderServer, whose
 * Render calls Skin.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderServer.h"

namespace engine {

STEELWIND_COMPONENT(SkinnedMeshRenderer);

void SkinnedMeshRenderer::Skin() {
    const Mesh* bind = sharedMesh.get();
    MeshRenderer* renderer = gameObject()->GetComponent<MeshRenderer>();
    if (!bind || !renderer) return;
    if (!skinned_) {
        skinned_ = std::make_shared<Mesh>(*bind);
        skinned_->name = bind->name + " (Skinned)";
        renderer->SetMesh(skinned_);
    }
    const glm::mat4 worldToLocal = glm::inverse(transform()->localToWorldMatrix());
    boneMatrices_.resize(bones.size());
    for (size_t b = 0; b < bones.size(); ++b) {
        const glm::mat4 bindpose = b < bindposes.size() ? bindposes[b] : glm::mat4(1.0f);
        // Read from right to left: bind-pose vertex into bone space, out to the world at the
        // bone's current pose, then back into this object's space, because the MeshRenderer
        // applies the object's transform again.
        boneMatrices_[b] = bones[b] ? worldToLocal * bones[b]->localToWorldMatrix() * bindpose : glm::mat4(1.0f);
    }
    const auto& from = bind->vertices();
    const auto& fromNormals = bind->normals();
    vertices_.assign(from.begin(), from.end());
    normals_.assign(fromNormals.begin(), fromNormals.end());
    const size_t count = std::min(from.size(), boneWeights.size());
    for (size_t i = 0; i < count; ++i) {
        glm::mat4 blend(0.0f);
        float total = 0.0f;
        for (int k = 0; k < 4; ++k) {
            const float w = boneWeights[i].weight[k];
            const int b = boneWeights[i].boneIndex[k];
            if (w <= 0.0f || b < 0 || b >= static_cast<int>(bones.size())) continue;
            blend += w * boneMatrices_[static_cast<size_t>(b)];
            total += w;
        }
        if (total <= 0.0f) continue;
        // Weights adding up to 0.6 leave 0.4 for the identity, which holds the vertex partly at
        // its bind position.
        if (total < 1.0f) blend += (1.0f - total) * glm::mat4(1.0f);
        vertices_[i] = glm::vec3(blend * glm::vec4(from[i], 1.0f));
        if (i < normals_.size()) normals_[i] = glm::normalize(glm::mat3(blend) * fromNormals[i]);
    }
    skinned_->SetVerticesAndNormals(vertices_, normals_);
}

void SkinnedMeshRenderer::Fields(FieldVisitor& v) {
    v.Field("sharedMesh", sharedMesh);
    v.Field("bones", bones);
    v.Field("rootBone", rootBone);
}

void SkinnedMeshRenderer::OnEnable() { RenderServer::Add(this); }
void SkinnedMeshRenderer::OnDisable() { RenderServer::Forget(this); }

// Fields does not visit these two arrays, so they are copied here. The bent mesh is not, and the
// clone makes its own.
void SkinnedMeshRenderer::OnCloned(const Component& original) {
    const auto& source = static_cast<const SkinnedMeshRenderer&>(original);
    boneWeights = source.boneWeights;
    bindposes = source.bindposes;
}

SkinnedMeshRenderer::~SkinnedMeshRenderer() { RenderServer::Forget(this); }

} // namespace engine
