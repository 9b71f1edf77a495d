/*
 * Tests how the render server turns scene objects into draw lists, without a GPU. The fixture
 * installs a device that records calls and creates one camera at the origin looking along +z. Most
 * tests place renderers, build the view of one camera directly and inspect its batches; others run
 * a whole Render and read back the recorded calls or the skinned vertices. Render settings are
 * global, so the fixture resets them before each test.
 */
#include "engine/render/RenderServer.h"

#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SkinnedMeshRenderer.h"

#include "support/EngineTest.h"

#include "engine/core/GameObject.h"

namespace engine {
namespace {

// Keeps what the server hands over, in order.
class RecordingDevice final : public RenderDevice {
public:
    // One draw call of either kind. The command range has meaning only when overlay is true, and
    // the clear flags only when it is false.
    struct Call {
        bool overlay;
        CameraClearFlags clearFlags;
        size_t firstCommand, commandCount;
    };
    std::vector<Call> calls;
    std::vector<ViewPass> views;

    glm::ivec2 frameSize() const override { return {540, 960}; }
    // Dropping the old records here means a test sees just the last frame, and can still read it
    // after Render has returned.
    void BeginFrame() override {
        calls.clear();
        views.clear();
    }
    void DrawView(const ViewPass& pass) override {
        calls.push_back({false, pass.clearFlags, 0, 0});
        views.push_back(pass);
    }
    void DrawOverlay(const DrawList2D&, size_t first, size_t count) override {
        calls.push_back({true, CameraClearFlags::Nothing, first, count});
    }
    void EndFrame() override {}
    // Nothing is rasterised, so there are no pixels to give; the screenshot test depends on this
    // failure.
    bool ReadPixels(Image&) override { return false; }
    std::string description() const override { return "recording"; }

protected:
    void Release(ResourceKind, uint64_t) override {}
};

constexpr int kUiLayer = 5;

class RenderServerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RenderSettings::Reset();
        auto owned = std::make_unique<RecordingDevice>();
        // The raw pointer has to be taken before the move, which leaves owned empty. From then on
        // the server owns the device and the test only looks at it.
        device = owned.get();
        RenderServer::Install(std::move(owned));
        camera = MakeCamera("World", 0.0f, CameraClearFlags::Skybox);
    }
    void TearDown() override {
        RenderServer::Shutdown();
        EngineTest::TearDown();
    }

    // The camera keeps the default transform, so a renderer with a positive z lies in front of it
    // and its z is also its distance.
    Camera* MakeCamera(const char* name, float depth, CameraClearFlags flags) {
        auto* c = GameObject::Create(name)->AddComponent<Camera>();
        c->depth = depth;
        c->clearFlags = flags;
        return c;
    }

    // Renderers of one type share a single mesh object, so whether two of them can land in one
    // batch depends on the material passed in.
    MeshRenderer* MakeRenderer(PrimitiveType type, std::shared_ptr<Material> m, glm::vec3 position, int layer = 0) {
        GameObject* go = GameObject::Create("r");
        go->layer = layer;
        go->transform()->SetPosition(position);
        auto* r = go->AddComponent<MeshRenderer>();
        r->SetMesh(GetPrimitiveMesh(type));
        r->SetSharedMaterial(std::move(m));
        return r;
    }

    // Builds the pass without a Render call, so the batches of one camera can be checked apart
    // from the order of cameras and the overlay.
    ViewPass View(const Camera& c) {
        ViewPass pass;
        RenderServer::BuildView(c, pass);
        return pass;
    }

    RecordingDevice* device = nullptr;
    Camera* camera = nullptr;
};

TEST_F(RenderServerTest, CopiesOfOneMeshAndMaterialBecomeOneInstancedBatch) {
    auto stone = std::make_shared<Material>("Stone");
    auto wood = std::make_shared<Material>("Wood");
    // The cubes fill a grid with x from -10 to 9 and y from -7 to 7, all within the view.
    for (int i = 0; i < 300; ++i) MakeRenderer(PrimitiveType::Cube, stone, {float(i % 20) - 10, float(i / 20) - 7, 30});
    // Odd spheres are stone and even ones wood, 100 of each. With the 300 stone cubes that makes
    // three pairs of mesh and material, hence three batches. Ten spheres share each spot and must
    // still be counted one by one.
    for (int i = 0; i < 200; ++i) MakeRenderer(PrimitiveType::Sphere, i % 2 ? stone : wood, {float(i % 20) - 10, 0, 40});
    const ViewPass pass = View(*camera);
    ASSERT_EQ(pass.opaqueBatches.size(), 3u);
    uint32_t total = 0;
    for (const MeshBatch& b : pass.opaqueBatches) {
        total += b.instanceCount;
        // A batch is a range in the shared instance array, so its last index has to stay inside
        // that array.
        for (uint32_t i = b.firstInstance; i < b.firstInstance + b.instanceCount; ++i)
            ASSERT_LT(i, pass.instances.size());
    }
    EXPECT_EQ(total, 500u);
}

TEST_F(RenderServerTest, CullsByLayerMaskAndByView) {
    auto m = std::make_shared<Material>("m");
    MakeRenderer(PrimitiveType::Cube, m, {0, 0, 10});
    MakeRenderer(PrimitiveType::Cube, m, {0, 0, -10}); // behind the camera
    MakeRenderer(PrimitiveType::Sphere, m, {0, 0, 10}, kUiLayer);
    Camera* ui = MakeCamera("UI", 1.0f, CameraClearFlags::Depth);
    // Bit 5 alone is set here and cleared in the world camera's mask. The visible cube and the
    // sphere stand at the same spot, so the layer alone decides which camera draws which.
    ui->cullingMask = 1 << kUiLayer;
    camera->cullingMask = ~(1 << kUiLayer);

    const ViewPass world = View(*camera);
    ASSERT_EQ(world.opaqueBatches.size(), 1u);
    EXPECT_EQ(world.opaqueBatches[0].mesh, GetPrimitiveMesh(PrimitiveType::Cube).get());
    EXPECT_EQ(world.opaqueBatches[0].instanceCount, 1u);
    const ViewPass preview = View(*ui);
    ASSERT_EQ(preview.opaqueBatches.size(), 1u);
    EXPECT_EQ(preview.opaqueBatches[0].mesh, GetPrimitiveMesh(PrimitiveType::Sphere).get());
}

TEST_F(RenderServerTest, HiddenOrDisabledRenderersAreNotDrawn) {
    auto m = std::make_shared<Material>("m");
    MeshRenderer* a = MakeRenderer(PrimitiveType::Cube, m, {0, 0, 10});
    MeshRenderer* b = MakeRenderer(PrimitiveType::Cube, m, {1, 0, 10});
    // Two ways to hide a renderer: a loses its component, b its whole object. Only a is switched
    // back on later, while b's object stays inactive.
    a->SetEnabled(false);
    b->gameObject()->SetActive(false);
    EXPECT_TRUE(View(*camera).opaqueBatches.empty());
    a->SetEnabled(true);
    EXPECT_EQ(View(*camera).opaqueBatches.size(), 1u);
}

TEST_F(RenderServerTest, TransparentDrawsRunFarToNearAfterTheOpaqueOnes) {
    auto glass = std::make_shared<Material>("Glass");
    glass->renderMode = BlendMode::Transparent;
    // Created out of order on purpose; the expected order is 30, 20, 12, 5.
    for (float z : {12.0f, 30.0f, 5.0f, 20.0f}) MakeRenderer(PrimitiveType::Quad, glass, {0, 0, z});
    const ViewPass pass = View(*camera);
    EXPECT_TRUE(pass.opaqueBatches.empty());
    ASSERT_EQ(pass.transparentOrder.size(), 4u);
    // Starts above any distance in the scene, so the first draw passes the comparison.
    float last = 1e9f;
    for (const TransparentDraw& d : pass.transparentOrder) {
        EXPECT_LT(d.distance, last);
        last = d.distance;
        // Two lookups lead to the object: the sorted entry gives the batch, and the batch gives
        // its first instance. The fourth column of the model matrix is the position, whose z
        // equals the distance for a camera at the origin.
        const MeshBatch& b = pass.transparentBatches[d.index];
        EXPECT_NEAR(pass.instances[b.firstInstance].model[3].z, d.distance, 1e-4f);
    }
}

TEST_F(RenderServerTest, ShadowCastersIncludeOnlyRenderersThatCastThem) {
    auto m = std::make_shared<Material>("m");
    GameObject* sun = GameObject::Create("Sun");
    // A pitch of 50 degrees tilts the light down, so the y of its direction is -sin(50), about
    // -0.77. The yaw of 30 does not change y.
    sun->transform()->SetEulerAngles({50, 30, 0});
    sun->AddComponent<Light>();
    MakeRenderer(PrimitiveType::Cube, m, {0, 0, 10});
    MakeRenderer(PrimitiveType::Cube, m, {2, 0, 10})->castShadows = false;
    const ViewPass pass = View(*camera);
    EXPECT_TRUE(pass.environment.hasLight);
    EXPECT_NEAR(pass.environment.lightDirection.y, -std::sin(glm::radians(50.0f)), 1e-4f);
    // Both cubes share mesh and material, yet the shadow list must hold one instance while the
    // opaque list still holds two.
    ASSERT_EQ(pass.shadowBatches.size(), 1u);
    EXPECT_EQ(pass.shadowBatches[0].instanceCount, 1u);
    uint32_t drawn = 0;
    for (const MeshBatch& b : pass.opaqueBatches) drawn += b.instanceCount;
    EXPECT_EQ(drawn, 2u);
}

TEST_F(RenderServerTest, CamerasDrawByDepthAndOverlayViewsWhereTheOverlayAsks) {
    // With depth -5 this camera would come first if it were sorted with the others. Being marked
    // for the overlay, it is drawn at the point where AddView names it.
    Camera* ui = MakeCamera("UI", -5.0f, CameraClearFlags::Depth);
    ui->renderInOverlay = true;
    Camera* late = MakeCamera("Late", 2.0f, CameraClearFlags::SolidColor);
    Camera* early = MakeCamera("Early", -1.0f, CameraClearFlags::Nothing);
    (void)late;
    (void)early;
    // The list becomes four commands: 0 is the white quad, 1 the view, 2 the red quad and 3 the
    // clipped quad. The view splits the overlay into the ranges 0 to 0 and 2 to 3, so with three
    // world cameras Render makes six calls.
    DrawList2D& overlay = RenderServer::overlay();
    overlay.AddQuad({0, 0, 10, 10}, Color::White());
    overlay.AddView(ui->id());
    overlay.AddQuad({0, 0, 10, 10}, Color::Red());
    overlay.PushClipRect({0, 0, 5, 5});
    overlay.AddQuad({0, 0, 10, 10}, Color::Red());

    RenderServer::Render();
    ASSERT_EQ(device->calls.size(), 6u);
    EXPECT_EQ(device->calls[0].clearFlags, CameraClearFlags::Nothing);  // depth -1
    EXPECT_EQ(device->calls[1].clearFlags, CameraClearFlags::Skybox);   // depth 0
    EXPECT_EQ(device->calls[2].clearFlags, CameraClearFlags::SolidColor); // depth 2
    EXPECT_TRUE(device->calls[3].overlay);
    EXPECT_EQ(device->calls[3].firstCommand, 0u);
    EXPECT_EQ(device->calls[3].commandCount, 1u);
    EXPECT_EQ(device->calls[4].clearFlags, CameraClearFlags::Depth) << "the UI camera, inside the overlay";
    EXPECT_TRUE(device->calls[5].overlay);
    EXPECT_EQ(device->calls[5].firstCommand, 2u);
    EXPECT_EQ(device->calls[5].commandCount, 2u) << "a new clip starts a new command";
    EXPECT_TRUE(overlay.commands().empty()) << "the overlay is rebuilt every frame";
}

TEST_F(RenderServerTest, SettingsAndSkyReachTheView) {
    RenderSettings::fog = true;
    RenderSettings::fogColor = Color::Red();
    RenderSettings::fogDensity = 0.004f;
    // The pass refers to the material by plain pointer, so this local keeps it alive for the
    // comparison.
    auto sky = std::make_shared<Material>("Sky", ShaderKind::Skybox);
    RenderSettings::skybox = {"Sky", sky};
    const ViewPass pass = View(*camera);
    EXPECT_TRUE(pass.environment.fog);
    EXPECT_EQ(pass.environment.fogColor, Color::Red());
    EXPECT_EQ(pass.environment.fogDensity, 0.004f);
    EXPECT_EQ(pass.environment.skybox, sky.get());
    RenderSettings::Reset();
    EXPECT_FALSE(RenderSettings::fog);
    EXPECT_FALSE(RenderSettings::skybox);
    EXPECT_EQ(RenderSettings::fogDensity, 0.01f);
}

TEST_F(RenderServerTest, AFrameBendsTheSkinnedMeshesBeforeTheCamerasDraw) {
    // A copy of its own, so the primitive mesh shared by other users is not involved.
    auto quad = std::make_shared<Mesh>(CreatePrimitiveMesh(PrimitiveType::Quad));
    GameObject* bone = GameObject::Create("Bone");
    GameObject* body = GameObject::Create("Body");
    body->AddComponent<MeshRenderer>()->materials = {{"Lit", std::make_shared<Material>("Lit", ShaderKind::Lit)}};
    auto* skin = body->AddComponent<SkinnedMeshRenderer>();
    skin->sharedMesh = {"Quad", quad};
    skin->bones = {Handle<Transform>(bone->transform())};
    // An identity bind pose says the bone stood at the origin when the mesh was bound. With full
    // weight on bone 0, each vertex therefore moves by exactly the bone's position, here 30 along
    // z.
    skin->bindposes = {glm::mat4(1.0f)};
    skin->boneWeights.assign(quad->vertices().size(), BoneWeight{{0, 0, 0, 0}, {1, 0, 0, 0}});
    bone->transform()->SetPosition({0, 0, 30});
    RenderServer::Render();
    ASSERT_TRUE(skin->skinnedMesh());
    EXPECT_EQ(skin->skinnedMesh()->vertices()[0], quad->vertices()[0] + glm::vec3(0, 0, 30));
    skin->SetEnabled(false);
    // The move to 40 must not show, because a disabled component is skipped and its last skinned
    // vertices remain.
    bone->transform()->SetPosition({0, 0, 40});
    RenderServer::Render();
    EXPECT_EQ(skin->skinnedMesh()->vertices()[0], quad->vertices()[0] + glm::vec3(0, 0, 30)) << "a disabled one stays";
}

TEST_F(RenderServerTest, ScreenshotWithoutPixelsFailsWithAReason) {
    std::string error;
    EXPECT_FALSE(RenderServer::SaveScreenshot("/tmp/never.png", &error));
    EXPECT_NE(error.find("no frame"), std::string::npos);
}

TEST_F(RenderServerTest, AnImageThatCannotBeWrittenSaysWhy) {
    // The image itself is valid, so a failure can come only from the path: one folder does not
    // exist, and the other path names a directory. The expected words are the system's own error
    // texts.
    const std::pair<std::filesystem::path, const char*> cases[] = {
        {"/nonexistent-folder/shot.png", "No such file or directory"},
        {"/tmp", "Is a directory"},
    };
    for (const auto& [file, why] : cases) {
        std::string error;
        EXPECT_FALSE(Image(2, 2, 0xffffffffu).SavePng(file, &error));
        EXPECT_NE(error.find(why), std::string::npos) << error;
    }
}

} // namespace
} // namespace engine
