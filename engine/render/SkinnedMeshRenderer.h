#pragma once
#include <array>
#include <memory>
#include <vector>
#include <glm/mat4x4.hpp>
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/render/Mesh.h"

namespace engine {

class Transform;

// Up to four bones that move one vertex, with their shares (summing to 1).
struct BoneWeight {
    std::array<int, 4> boneIndex{0, 0, 0, 0};          // into the renderer's bones
    std::array<float, 4> weight{0.0f, 0.0f, 0.0f, 0.0f};
};

// A mesh bent by a skeleton: each vertex follows the bones it is weighted to, from where it lies
// in the bind pose. The bent copy is drawn by the MeshRenderer on the same object and is rebuilt
// once a frame before the cameras draw. Bones are plain transforms of the scene, so a mesh can be
// moved onto another skeleton by swapping the bone array.
class SkinnedMeshRenderer final : public Component {
public:
    Asset<Mesh> sharedMesh;                   // the mesh in its bind pose, in this object's space
    std::vector<Handle<Transform>> bones;     // the skeleton, in the order the weights index
    Handle<Transform> rootBone;               // the skeleton's root
    std::vector<BoneWeight> boneWeights;      // one per vertex of sharedMesh
    std::vector<glm::mat4> bindposes;         // per bone: this object's space into the bone's, at bind time

    // Bends the mesh for the bones' current poses into the renderer's own copy. A vertex keeps
    // its bind position for the share of a bone that is gone.
    void Skin();
    // The bent copy; null before the first Skin.
    const Mesh* skinnedMesh() const { return skinned_.get(); }

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnCloned(const Component& original) override;
    ~SkinnedMeshRenderer() override;

private:
    std::shared_ptr<Mesh> skinned_;
    std::vector<glm::mat4> boneMatrices_;     // this frame's bind-to-now map per bone, reused
    std::vector<glm::vec3> vertices_;         // reused
    std::vector<glm::vec3> normals_;
};

} // namespace engine
