/*
 * Draws a small scene with a real GLES device and judges the result by reading pixels. The fixture
 * builds the world once per test; a test then draws a frame, projects known world points to pixels
 * through the camera and compares their colours. The comparisons use wide margins, mostly between
 * two spots of the same frame, so small differences in rasterising do not matter. Without a GLES 3
 * context the tests are skipped.
 */
#include "GLTestContext.h"

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/render/RenderServer.h"
#include "engine/render/RenderSettings.h"

#include "support/EngineTest.h"

#include "engine/core/GameObject.h"

#include <filesystem>

namespace engine {
namespace {

// Channels from 0 to 255, kept as int so that sums and differences neither wrap nor clip.
struct Rgb {
    int r = 0, g = 0, b = 0;
};

// A small world drawn offscreen through the whole pipeline: components, render server, GL device.
class SceneRenderTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RenderSettings::Reset();
        auto device = test::GLTestContext::Get().CreateDevice(4);
        // A skip returns from SetUp at once, so no world is built and the pointers below stay
        // null. The test body does not run, but TearDown still does.
        if (!device) GTEST_SKIP() << "no GLES 3 context: " << test::GLTestContext::Get().error;
        RenderServer::Install(std::move(device));
        BuildWorld();
    }
    void TearDown() override {
        RenderServer::Shutdown();
        RenderSettings::Reset();
        EngineTest::TearDown();
    }

    // Each call makes a new material, so colours stay independent although objects of one type
    // share a mesh. The object has no parent, so its local scale is also its world scale.
    MeshRenderer* Add(const char* name, PrimitiveType type, const Color& color, glm::vec3 position,
                      glm::vec3 scale = glm::vec3(1), glm::vec3 euler = glm::vec3(0), int layer = 0) {
        GameObject* go = GameObject::Create(name);
        go->layer = layer;
        go->transform()->SetPosition(position);
        go->transform()->SetEulerAngles(euler);
        go->transform()->SetLocalScale(scale);
        auto* r = go->AddComponent<MeshRenderer>();
        r->SetMesh(GetPrimitiveMesh(type));
        auto m = std::make_shared<Material>(name);
        m->SetColor(color);
        r->SetSharedMaterial(m);
        return r;
    }

    void BuildWorld() {
        RenderSettings::skyTopColor = Color(0.10f, 0.25f, 0.75f);
        RenderSettings::skyHorizonColor = Color(0.85f, 0.80f, 0.90f);
        RenderSettings::fog = true;
        // Same as the horizon colour, so distant objects fade into the sky behind them.
        RenderSettings::fogColor = Color(0.85f, 0.80f, 0.90f);
        RenderSettings::fogDensity = 0.03f;
        RenderSettings::ambientLight = Color(0.3f, 0.3f, 0.35f);

        GameObject* cam = GameObject::Create("Main Camera");
        cam->tag = "MainCamera";
        // Stands 8 units in front of the box, looking along +z and slightly down.
        cam->transform()->SetPosition({0, 2.5f, -8});
        cam->transform()->SetEulerAngles({10, 0, 0});
        camera = cam->AddComponent<Camera>();
        camera->fieldOfView = 70.0f;

        sun = GameObject::Create("Sun");
        sun->transform()->SetEulerAngles({50, -60, 0}); // shines down from the front right
        sun->AddComponent<Light>()->intensity = 1.1f;

        // The plane has a half size of 5, so the scale of 6 makes it reach from -30 to 30 in x
        // and, centred at 20, from -10 to 50 in z. Its surface is at y 0.
        Add("Ground", PrimitiveType::Plane, Color(0.55f, 0.6f, 0.5f), {0, 0, 20}, {6, 1, 6});
        // With a side of 1.5 the centre at 0.75 puts the box on the ground. Turned 45 degrees, it
        // shows the camera an edge at z -1.06 with one side face on each side of it.
        box = Add("Box", PrimitiveType::Cube, Color::White(), {0, 0.75f, 0}, glm::vec3(1.5f), {0, 45, 0});
        Add("Near", PrimitiveType::Sphere, Color(0.9f, 0.1f, 0.1f), {-2.0f, 0.6f, -1.0f}, glm::vec3(1.2f));
        far = Add("Far", PrimitiveType::Cube, Color(0.9f, 0.1f, 0.1f), {8, 4, 70}, glm::vec3(8));
        Add("Pillar", PrimitiveType::Cylinder, Color(0.8f, 0.7f, 0.3f), {2.5f, 1, 3}, {0.6f, 1, 0.6f});
        Add("Cone", PrimitiveType::Cone, Color(0.3f, 0.7f, 0.9f), {-1.2f, 0.5f, 4}, glm::vec3(1));
        Add("Capsule", PrimitiveType::Capsule, Color(0.6f, 0.4f, 0.8f), {1.3f, 1, 6}, glm::vec3(1));

        GameObject* fx = GameObject::Create("Sparks");
        // Inactive while the component is added and set up, so playOnAwake is already false when
        // the object becomes active and the particles come from Emit alone.
        fx->SetActive(false);
        sparks = fx->AddComponent<ParticleSystem>();
        sparks->playOnAwake = false;
        sparks->startColor = Color(1.0f, 0.9f, 0.1f);
        sparks->startSize = {0.35f, 0.35f};
        // No speed and a long lifetime keep the 60 particles in their small ball, so the point
        // sampled at its centre stays covered.
        sparks->startSpeed = {0, 0};
        sparks->startLifetime = {10, 10};
        sparks->shape.shapeType = ParticleSystemShapeType::Sphere;
        sparks->shape.radius = 0.4f;
        fx->transform()->SetPosition({2.2f, 2.8f, 0});
        fx->SetActive(true);
        sparks->Emit(60);
    }

    Image Draw() {
        // The pixels are read after a full engine frame. The check is an EXPECT because ASSERT
        // cannot be used in a function that returns a value.
        Frames(1);
        Image image;
        EXPECT_TRUE(RenderServer::device()->ReadPixels(image));
        return image;
    }

    // The pixel where a world point shows.
    static Rgb At(const Image& image, const Camera& camera, const glm::vec3& world) {
        // Gives the pixel the point projects to, whatever is drawn there: something nearer to the
        // camera would hide the point. The point must lie inside the frame.
        const glm::vec3 s = camera.WorldToScreenPoint(world);
        return At(image, static_cast<int>(s.x), static_cast<int>(s.y));
    }
    // A pixel by screen coordinates (from the bottom-left).
    static Rgb At(const Image& image, int x, int y) {
        // Image rows run from the top, so y is flipped: y 0 reads row height - 1. Red is in the
        // highest byte, and the lowest byte is not used.
        const uint32_t p = image.GetPixel(x, image.height - 1 - y);
        return {static_cast<int>(p >> 24), static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255)};
    }
    // A simple measure of brightness, from 0 to 765.
    static int Sum(const Rgb& c) { return c.r + c.g + c.b; }

    Camera* camera = nullptr;
    GameObject* sun = nullptr;
    MeshRenderer* box = nullptr;
    MeshRenderer* far = nullptr;
    ParticleSystem* sparks = nullptr;
};

TEST_F(SceneRenderTest, SkyLightFogAndParticlesShowInTheFrame) {
    const Image image = Draw();
    ASSERT_EQ(image.width, test::GLTestContext::kSize.x);

    const Rgb top = At(image, image.width / 2, image.height - 1);
    EXPECT_GT(top.b, top.r + 60) << "the top of the frame shows the sky's top colour";

    // The box turned 45 degrees shows two side faces; the sun comes from the front right.
    const Rgb lit = At(image, *camera, {0.4f, 0.8f, -0.66f});
    // Both points lie on the box's side faces, where |x| + |z| is 0.75 times the square root of 2,
    // about 1.06 (0.4 + 0.66). The sun travels towards -x and +z, so it strikes the right face
    // while the left one is turned away from it.
    const Rgb shaded = At(image, *camera, {-0.4f, 0.8f, -0.66f});
    EXPECT_GT(Sum(lit), Sum(shaded) + 90) << "lit face brighter than the shaded one";

    // The same red far away is pulled towards the fog colour.
    const Rgb nearRed = At(image, *camera, {-2.0f, 0.6f, -1.55f});
    // The far cube has a half size of 4, so its front face is at 70 - 4 = 66. Its own green is
    // only 0.1, so a high green value there has to come from the fog.
    const Rgb farRed = At(image, *camera, {8, 4, 66});
    EXPECT_GT(nearRed.r, 3 * nearRed.g) << "near: red";
    EXPECT_GT(farRed.g, 150) << "far: mostly fog";
    EXPECT_LT(farRed.r - farRed.g, 60);

    const Rgb spark = At(image, *camera, {2.2f, 2.8f, 0});
    EXPECT_GT(spark.r, 200);
    EXPECT_GT(spark.g, 170);
    EXPECT_LT(spark.b, 140) << "yellow particles over the sky";

    far->SetEnabled(false);
    sparks->Clear();
    const Image without = Draw();
    // The camera has not moved, so this is the pixel that showed the particles before.
    const Rgb sky = At(without, *camera, {2.2f, 2.8f, 0});
    EXPECT_GT(sky.b, spark.b + 60) << "without the particles the sky shows there";
}

TEST_F(SceneRenderTest, ObjectsCastShadowsOnTheGround) {
    // Ground to the left of the box, where the sun from the front right throws its shadow, against
    // ground in the open in front.
    const glm::vec3 dir = sun->transform()->forward();
    // The sun's direction flattened onto the ground, about (-0.87, 0, 0.5). That way the box ends
    // 0.78 from its centre, and its height of 1.5 throws a shadow some 1.26 further, to about 2.0.
    // The spot at 1.5 is thus outside the box but inside its shadow.
    const glm::vec3 away = glm::normalize(glm::vec3(dir.x, 0, dir.z));
    const Image image = Draw();
    const Rgb shadow = At(image, *camera, away * 1.5f);
    const Rgb open = At(image, *camera, {-1.5f, 0, -2.5f});
    EXPECT_GT(Sum(open), Sum(shadow) + 60);
}

TEST_F(SceneRenderTest, LowQualityKeepsLightAndFogButCastsNoShadows) {
    const glm::vec3 dir = sun->transform()->forward();
    const glm::vec3 shadowSpot = glm::normalize(glm::vec3(dir.x, 0, dir.z)) * 1.5f;
    const glm::vec3 openSpot{-1.5f, 0, -2.5f};
    const Image high = Draw();
    // Has to be read before the next Install, which replaces the device these counts belong to.
    const int highDrawCalls = RenderServer::device()->stats().drawCalls;
    // Only the device is exchanged; the world and camera stay, so both images show the same scene
    // and the same points can be compared.
    RenderServer::Install(test::GLTestContext::Get().CreateDevice(RenderDeviceSettings::For(RenderQuality::Low)));
    ASSERT_NE(RenderServer::device(), nullptr) << test::GLTestContext::Get().error;
    const Image low = Draw();

    EXPECT_GT(Sum(At(high, *camera, openSpot)), Sum(At(high, *camera, shadowSpot)) + 60);
    EXPECT_NEAR(Sum(At(low, *camera, openSpot)), Sum(At(low, *camera, shadowSpot)), 30) << "no shadow";
    EXPECT_LT(RenderServer::device()->stats().drawCalls, highDrawCalls) << "no shadow pass";
    const Rgb lit = At(low, *camera, {0.4f, 0.8f, -0.66f});
    const Rgb shaded = At(low, *camera, {-0.4f, 0.8f, -0.66f});
    EXPECT_GT(Sum(lit), Sum(shaded) + 90) << "the faces are still lit by the sun";
    const Rgb farRed = At(low, *camera, {8, 4, 66});
    EXPECT_GT(farRed.g, 150) << "far away, still mostly fog";
    EXPECT_LT(farRed.r - farRed.g, 60);
}

TEST_F(SceneRenderTest, OverlayAndUiCameraDrawOverTheWorld) {
    constexpr int kUi = 5;
    GameObject* uiCam = GameObject::Create("UI Camera");
    // Far to the side and looking along +z, so the sphere placed at x 100 lands in the middle of
    // this camera's view.
    uiCam->transform()->SetPosition({100, 0, -5});
    auto* ui = uiCam->AddComponent<Camera>();
    // Clearing depth alone keeps the colours already drawn, so the blue quad and the world stay
    // visible around the sphere.
    ui->clearFlags = CameraClearFlags::Depth;
    ui->cullingMask = 1 << kUi;
    ui->renderInOverlay = true;
    camera->cullingMask = ~(1 << kUi);
    Add("Preview", PrimitiveType::Sphere, Color(0.1f, 0.9f, 0.2f), {100, 0, 0}, glm::vec3(1.5f), {}, kUi);

    DrawList2D& overlay = RenderServer::overlay();
    overlay.AddQuad({10, 10, 60, 30}, Color(0, 0, 1, 1)); // under the preview
    overlay.AddView(ui->id());
    overlay.AddQuad({10, 10, 20, 20}, Color(1, 1, 1, 0.5f)); // over it, half transparent
    const Image image = Draw();

    // Right of the white quad, so this pixel shows the blue one alone, which also proves that the
    // UI camera did not wipe it.
    const Rgb panel = At(image, 60, 15);
    EXPECT_EQ(panel.b, 255);
    EXPECT_LT(panel.r + panel.g, 10);
    // Half white over pure blue: red becomes 0.5 * 255, about 128, while blue stays at 255.
    const Rgb blended = At(image, 20, 20);
    EXPECT_NEAR(blended.r, 128, 3);
    EXPECT_NEAR(blended.b, 255, 3);
    const Rgb preview = At(image, image.width / 2, image.height / 2);
    EXPECT_GT(preview.g, 2 * preview.r) << "the UI camera's sphere covers the middle of the frame";
    EXPECT_GT(preview.g, 2 * preview.b);
    // The world camera does not see the UI layer.
    ui->SetEnabled(false);
    // The overlay was emptied by the first frame, so this one shows the world alone.
    const Image world = Draw();
    const Rgb behind = At(world, world.width / 2, world.height / 2);
    EXPECT_FALSE(behind.g > 2 * behind.r && behind.g > 2 * behind.b);
}

TEST_F(SceneRenderTest, ScreenshotWritesTheLastFrame) {
    Draw();
    const auto file = std::filesystem::path(::testing::TempDir()) / "steelwind_render_scene.png";
    std::string error;
    ASSERT_TRUE(RenderServer::SaveScreenshot(file, &error)) << error;
    Image back;
    ASSERT_TRUE(back.Load(file, &error)) << error;
    EXPECT_EQ(back.width, test::GLTestContext::kSize.x);
    EXPECT_EQ(back.height, test::GLTestContext::kSize.y);
    Image drawn;
    RenderServer::device()->ReadPixels(drawn);
    // PNG loses nothing and no frame was drawn in between, so the pixels must match exactly.
    EXPECT_EQ(back.pixels, drawn.pixels);
}

} // namespace
} // namespace engine
