/*
 * Checks that a UI element can be placed over a world point, and that a world point converts to
 * the element's own space, by comparing both with the camera's projection. The fixture builds a
 * tagged main camera at its default pose, a canvas and one marker under it, then runs a frame; the
 * tests call the Utilities functions on that shared marker.
 */
#include "engine/core/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/session/Utilities.h"
#include "support/EngineTest.h"

using engine::GameObject;

namespace {

class ScreenPlacementTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameObject* cam = GameObject::Create("Main Camera");
        cam->tag = "MainCamera";
        camera = cam->AddComponent<engine::Camera>();
        GameObject* canvasObject = GameObject::Create("Canvas");
        canvasObject->AddComponent<engine::Canvas>();
        GameObject* marker = GameObject::Create("Marker");
        marker->transform()->SetParent(canvasObject->transform());
        rect = engine::RectTransform::Ensure(marker);
        // Starts the marker away from the spot the first placement should give it, so the
        // near-zero checks show that it was moved.
        rect->anchoredPosition = {300.0f, -200.0f};
        Frames(1);
    }
    engine::Camera* camera = nullptr;
    engine::RectTransform* rect = nullptr;
};

TEST_F(ScreenPlacementTest, AMarkerGoesOverTheWorldPointItFollows) {
    Utilities::AllignRectToWorldPoint(*rect, {0, 0, 10});   // straight ahead: the middle of the screen
    EXPECT_NEAR(rect->localPosition().x, 0.0f, 0.5f);
    EXPECT_NEAR(rect->localPosition().y, 0.0f, 0.5f);
    Utilities::AllignRectToWorldPoint(*rect, {2, 1, 10});   // up and to the right
    EXPECT_GT(rect->localPosition().x, 10.0f);
    EXPECT_GT(rect->localPosition().y, 10.0f);
    const glm::vec3 screen = camera->WorldToScreenPoint({2, 1, 10});
    EXPECT_NEAR(rect->position().x, screen.x, 0.5f);
    EXPECT_NEAR(rect->position().y, screen.y, 0.5f);
}

TEST_F(ScreenPlacementTest, AnchoredPositionIsThePointInTheElementsOwnSpace) {
    const glm::vec3 world(-1, 0.5f, 8);
    const glm::vec3 screen = camera->WorldToScreenPoint(world);
    const glm::vec2 local = Utilities::GetAnchoredPositionFromWorldPoint(*rect, world);
    // The round trip through the element's own space must land on the projected point again, to
    // within half a pixel.
    const glm::vec2 back = rect->LocalPointToScreenPoint(local);
    EXPECT_NEAR(back.x, screen.x, 0.5f);
    EXPECT_NEAR(back.y, screen.y, 0.5f);
}

} // namespace
