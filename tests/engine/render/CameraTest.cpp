/*
 * Checks a camera's conversions between world, screen and viewport space, its rays, and the choice
 * of main camera. The fixture installs a headless device with a 540x960 frame and then makes one
 * tagged camera, which the tests move, rotate or disable. Expected pixels follow from that frame
 * size, so (270, 480) is the centre. The z of a screen or viewport point is its depth in front of
 * the camera in world units.
 */
#include "engine/render/Camera.h"
#include "engine/render/RenderServer.h"

#include "support/EngineTest.h"

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"

#include <glm/geometric.hpp>

namespace engine {
namespace {

class CameraTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The pixel literals below (270, 480, 960, 135, 720) rest on this frame size, so they have
        // to change with it.
        RenderServer::Install(CreateHeadlessRenderDevice({540, 960}));
        GameObject* go = GameObject::Create("Main Camera");
        go->tag = "MainCamera";
        camera = go->AddComponent<Camera>();
    }
    void TearDown() override {
        RenderServer::Shutdown();
        EngineTest::TearDown();
    }
    Camera* camera = nullptr;
};

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tolerance) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST_F(CameraTest, LooksAlongPlusZWithScreenOriginBottomLeft) {
    EXPECT_EQ(Camera::main(), camera);
    EXPECT_EQ(camera->pixelWidth(), 540);
    EXPECT_EQ(camera->pixelHeight(), 960);
    ExpectNear(camera->WorldToScreenPoint({0, 0, 10}), {270, 480, 10}, 1e-3f);
    const glm::vec3 rightUp = camera->WorldToScreenPoint({1, 1, 10});
    EXPECT_GT(rightUp.x, 270.0f) << "+x is right";
    EXPECT_GT(rightUp.y, 480.0f) << "+y is up";
    // The top edge of the frame is half the vertical field of view above the axis.
    const float top = std::tan(glm::radians(30.0f)) * 10.0f;
    // At depth 10 the top edge lies tan(30°) * 10 ≈ 5.77 units up, so this also pins the default
    // vertical field of view at 60 degrees.
    EXPECT_NEAR(camera->WorldToScreenPoint({0, top, 10}).y, 960.0f, 1e-2f);
}

TEST_F(CameraTest, ScreenAndWorldPointsRoundTripFromAnyPlacement) {
    struct Placement {
        glm::vec3 position, euler;
        bool orthographic;
    };
    const Placement placements[] = {
        {{0, 0, 0}, {0, 0, 0}, false},
        {{3, 2, -5}, {10, 0, 0}, false},   // pitched 10 degrees down
        {{-1, 4, 2}, {30, 135, 5}, false},
        {{0, 10, 0}, {90, 0, 0}, true},    // looking straight down
    };
    const glm::vec3 screenPoints[] = {{270, 480, 5}, {0, 0, 1}, {540, 960, 50}, {100, 800, 12.5f}};
    for (const Placement& p : placements) {
        camera->transform()->SetPosition(p.position);
        camera->transform()->SetEulerAngles(p.euler);
        camera->orthographic = p.orthographic;
        for (const glm::vec3& s : screenPoints) {
            const glm::vec3 world = camera->ScreenToWorldPoint(s);
            // The tolerance grows with depth, as float error does: 0.002 at z = 1, but 0.1 at z =
            // 50.
            ExpectNear(camera->WorldToScreenPoint(world), s, 2e-3f * std::max(1.0f, s.z));
            const Ray ray = camera->ScreenPointToRay(s);
            // With a unit direction, the length of this cross product is the distance from the
            // point to the ray's line. It accepts points behind the origin too, hence the dot
            // product check after it.
            EXPECT_NEAR(glm::length(glm::cross(world - ray.origin, ray.direction)), 0.0f, 1e-3f * s.z)
                << "the ray passes through the point";
            EXPECT_GT(glm::dot(world - ray.origin, ray.direction), 0.0f);
        }
    }
}

TEST_F(CameraTest, CentreRayStartsOnTheNearPlaneAndRunsForward) {
    camera->transform()->SetPosition({1, 2, 3});
    camera->transform()->SetEulerAngles({10, 0, 0});
    const Ray ray = camera->ViewportPointToRay({0.5f, 0.5f, 0});
    ExpectNear(ray.direction, camera->transform()->forward(), 1e-5f);
    EXPECT_LT(ray.direction.y, 0.0f) << "a pitch of 10 looks down";
    ExpectNear(ray.origin, glm::vec3(1, 2, 3) + ray.direction * camera->nearClipPlane, 1e-4f);
}

TEST_F(CameraTest, ViewportAndScreenPointsScaleByTheFrame) {
    // 0.25 * 540 = 135 and 0.75 * 960 = 720, while the depth passes through unscaled.
    ExpectNear(camera->ViewportToScreenPoint({0.25f, 0.75f, 4}), {135, 720, 4}, 1e-4f);
    ExpectNear(camera->ScreenToViewportPoint({135, 720, 4}), {0.25f, 0.75f, 4}, 1e-6f);
    camera->transform()->SetPosition({0, 1, 0});
    ExpectNear(camera->WorldToViewportPoint({0, 1, 7}), {0.5f, 0.5f, 7}, 1e-5f);
}

TEST_F(CameraTest, MainIsTheFirstEnabledTaggedCamera) {
    GameObject* other = GameObject::Create("Second");
    other->tag = "MainCamera";
    Camera* second = other->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), camera);
    // Disabling the component and deactivating its object both take a camera out of the choice;
    // with neither camera left the result is null.
    camera->SetEnabled(false);
    EXPECT_EQ(Camera::main(), second);
    other->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

} // namespace
} // namespace engine
