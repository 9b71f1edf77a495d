/*
 * Tests linear blend skinning on a three-vertex bar with two bones. The fixture records the bind
 * poses while the skeleton stands straight; the tests then move bones, call Skin and compare the
 * bent vertices with points transformed by the bones themselves. Skin has to run after each change
 * of pose, since the bent copy is not updated by moving a bone.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include <glm/geometric.hpp>
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Objects.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "support/EngineTest.h"

namespace engine {
namespace {

// A bar standing on its root bone with a tip bone at 1 m: the foot vertex on the root, the one at
// 1.5 m shared half and half, the top one on the tip.
class SkinnedMeshRendererTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto bar = std::make_shared<Mesh>("Bar");
        bar->SetVertices({{0, 0, 0}, {0, 1.5f, 0}, {0, 2, 0}});
        bar->SetNormals({{1, 0, 0}, {1, 0, 0}, {1, 0, 0}});
        root = GameObject::Create("Root")->transform();
        tip = GameObject::Create("Tip")->transform();
        tip->SetParent(root);
        tip->SetLocalPosition({0, 1, 0});
        GameObject* body = GameObject::Create("Body");
        body->AddComponent<MeshRenderer>();
        skin = body->AddComponent<SkinnedMeshRenderer>();
        skin->sharedMesh = {"Bar", bar};
        skin->bones = {Handle<Transform>(root), Handle<Transform>(tip)};
        // Taken after the bones are placed: each matrix carries a mesh point into the space of its
        // bone at rest. For the tip that subtracts 1 from y, so the top vertex at y 2 becomes (0,
        // 1, 0).
        skin->bindposes = {root->worldToLocalMatrix(), tip->worldToLocalMatrix()};
        skin->boneWeights.resize(3);
        skin->boneWeights[0].weight = {1, 0, 0, 0};
        skin->boneWeights[1].boneIndex = {0, 1, 0, 0};
        skin->boneWeights[1].weight = {0.5f, 0.5f, 0, 0};
        skin->boneWeights[2].boneIndex = {1, 0, 0, 0};
        skin->boneWeights[2].weight = {1, 0, 0, 0};
    }
    glm::vec3 Vertex(int i) const { return skin->skinnedMesh()->vertices()[static_cast<size_t>(i)]; }

    Transform* root = nullptr;
    Transform* tip = nullptr;
    SkinnedMeshRenderer* skin = nullptr;
};

TEST_F(SkinnedMeshRendererTest, VerticesFollowTheirBonesByWeightAndTheRendererDrawsTheBentCopy) {
    skin->Skin();
    ASSERT_TRUE(skin->skinnedMesh());
    EXPECT_EQ(skin->gameObject()->GetComponent<MeshRenderer>()->mesh.get(), skin->skinnedMesh());
    EXPECT_LT(glm::distance(Vertex(2), glm::vec3(0, 2, 0)), 1e-5f) << "the bind pose keeps the mesh";

    // A quarter turn about z carries +y to -x, so the top moves from (0, 2, 0) to (-1, 1, 0).
    tip->SetLocalRotation(Mathf::Euler({0, 0, 90}));
    skin->Skin();
    EXPECT_LT(glm::distance(Vertex(0), glm::vec3(0, 0, 0)), 1e-5f);
    EXPECT_LT(glm::distance(Vertex(2), tip->TransformPoint({0, 1, 0})), 1e-5f) << "the top turns with the tip";
    // The root leaves the vertex at (0, 1.5, 0) and the tip takes it to (-0.5, 1, 0); equal
    // weights give (-0.25, 1.25, 0).
    const glm::vec3 halfway = 0.5f * (glm::vec3(0, 1.5f, 0) + tip->TransformPoint({0, 0.5f, 0}));
    EXPECT_LT(glm::distance(Vertex(1), halfway), 1e-5f) << "the shared vertex goes half way";
    EXPECT_LT(glm::distance(skin->skinnedMesh()->normals()[2], tip->TransformDirection({1, 0, 0})), 1e-5f);
    EXPECT_EQ(skin->sharedMesh->vertices()[2], glm::vec3(0, 2, 0)) << "the bind mesh is untouched";

    root->SetPosition({3, 0, 0});
    skin->Skin();
    EXPECT_LT(glm::distance(Vertex(0), glm::vec3(3, 0, 0)), 1e-5f) << "the whole skeleton carries it";
}

TEST_F(SkinnedMeshRendererTest, AVertexOfAGoneBoneKeepsItsBindPlace) {
    tip->SetLocalRotation(Mathf::Euler({0, 0, 90}));
    // Destroyed at once, before any Skin call, so the handle in bones leads to nothing. The share
    // of the lost bone falls back to the bind position, and as the root has not moved, the
    // half-and-half vertex stays as well.
    DestroyImmediate(tip->gameObject());
    skin->Skin();
    EXPECT_LT(glm::distance(Vertex(2), glm::vec3(0, 2, 0)), 1e-5f);
    EXPECT_LT(glm::distance(Vertex(1), glm::vec3(0, 1.5f, 0)), 1e-5f);
}

} // namespace
} // namespace engine
