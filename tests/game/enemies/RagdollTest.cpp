/*
 * Checks the swap from an animated character to its physics double: the copied pose, the blast
 * that throws the double and the tint on both. The fixture builds two bone trees under one root,
 * the animated one with a bone more than the double. Each test then calls one method of the swap
 * component and reads back the bones, bodies or materials it touched.
 */
#include <string>
#include <vector>
#include <glm/geometric.hpp>
#include "engine/core/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "game/character/Player.h"
#include "game/enemies/Ragdoll.h"
#include "game/enemies/EnemyScene.h"

using namespace engine;

namespace {

// An animated character with a hand-ball bone, and its ragdoll double without one.
class RagdollTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        MakeSession();
        GameObject* root = GameObject::Create("Character");
        player = root->AddComponent<Player>();
        player->rg = root->AddComponent<Rigidbody>();
        swap = root->AddComponent<Ragdoll>();

        GameObject* model = Child("Model", root->transform());
        swap->character = model->transform();
        Transform* hips = Child("Hips", model->transform())->transform();
        Transform* spine = Child("Spine", hips)->transform();
        Child("BallHand", spine);   // written with capitals, still a hand ball
        Child("Arm", spine);
        swap->originalHip = hips;
        int i = 0;
        // Parents come before their children, so that no later move of a parent shifts a bone
        // already placed. Each bone gets a pose of its own: the ball stands at (2, 3, 4) and the
        // arm at (3, 4, 6). A copy that paired children by index alone would give the double's arm
        // the ball's pose, and the pose test would see it.
        for (Transform* t : {hips, spine, spine->Find("BallHand"), spine->Find("Arm")}) {
            t->SetPosition({float(i), 1.0f + i, 2.0f * i});
            t->SetRotation(Mathf::Euler({10.0f * i, 20.0f * i, 0}));
            ++i;
        }

        GameObject* doll = Child("Ragdoll", root->transform());
        // The double starts inactive, so finding it active after the swap proves that the swap
        // woke it.
        doll->SetActive(false);
        swap->ragdoll = doll->transform();
        GameObject* hip = Child("Hip", doll->transform());
        hip->AddComponent<SphereCollider>()->radius = 0.1f;
        swap->ragdollHip = hip->AddComponent<Rigidbody>();
        Child("Arm", Child("Spine", hip->transform())->transform());
    }

    static GameObject* Child(const std::string& name, Transform* parent) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetParent(parent, false);
        return go;
    }

    Player* player = nullptr;
    Ragdoll* swap = nullptr;
};

TEST_F(RagdollTest, TheDoubleTakesThePoseBoneByBoneLeavingOutHandBalls) {
    swap->EnableRagdoll(player);
    const Transform* from = swap->originalHip.get();
    const Transform* to = swap->ragdollHip->transform();
    const std::vector<std::pair<const Transform*, const Transform*>> pairs = {
        {from, to}, {from->Find("Spine"), to->Find("Spine")}, {from->Find("Spine/Arm"), to->Find("Spine/Arm")}};
    for (const auto& [original, twin] : pairs) {
        EXPECT_LT(glm::distance(twin->position(), original->position()), 1e-4f) << twin->gameObject()->name;
        // A quaternion and its negative describe the same rotation, so the sign of the dot product
        // is dropped; a magnitude of 1 means equal rotations.
        EXPECT_GT(std::abs(glm::dot(twin->rotation(), original->rotation())), 1.0f - 1e-5f);
    }
    EXPECT_EQ(swap->ragdoll->parent(), nullptr) << "detached";
    EXPECT_TRUE(swap->ragdoll->gameObject()->activeSelf());
    EXPECT_FALSE(swap->character->gameObject()->activeSelf());
    EXPECT_TRUE(player->rg->isKinematic);
}

TEST_F(RagdollTest, AnEpicSwapThrowsTheDoubleUpAndAddsTheExtraPush) {
    // With gravity off, the upward speed read after the single frame is not reduced by a fall.
    swap->ragdollHip->useGravity = false;
    swap->EpicRagdoll(player, true, glm::vec3(0, 0, 3));
    Frames(1, 0.02f);
    const glm::vec3 v = swap->ragdollHip->velocity();
    EXPECT_GT(v.y, 10.0f) << "the blast comes from below";
    EXPECT_GT(v.z, 3.0f) << "from behind, plus the extra push";
}

TEST_F(RagdollTest, ColouringTintsTheCharacterAndTheDouble) {
    auto* body = swap->character->gameObject()->AddComponent<MeshRenderer>();
    body->SetSharedMaterial(std::make_shared<Material>("Body"));
    swap->graphicRender = body;
    auto* doubleBody = swap->ragdoll->Find("Hip/Spine")->gameObject()->AddComponent<MeshRenderer>();
    // The two renderers get separate materials, as a shared one would turn red for both even if
    // only one were tinted.
    doubleBody->SetSharedMaterial(std::make_shared<Material>("Double"));
    const Color red(1, 0, 0, 1);
    swap->ColorPlayer(red);
    EXPECT_EQ(body->sharedMaterial()->color(), red);
    EXPECT_EQ(doubleBody->sharedMaterial()->color(), red);
}

} // namespace
