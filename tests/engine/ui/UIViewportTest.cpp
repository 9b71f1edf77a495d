/*
 * Covers how a camera view embedded in the UI takes its place in the draw list, splitting the
 * panel triangles around it while its camera is enabled and vanishing when it is not, and how it
 * lets the pointer through.
 */
#include "UiTest.h"

#include "engine/render/Camera.h"
#include "engine/render/DrawList2D.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIViewport.h"

namespace engine {
namespace {

using UIViewportTest = UiTest;

// A 3D preview sits between the panel behind it and the frame drawn over it.
TEST_F(UIViewportTest, TheCameraViewIsDrawnAtItsPlaceInTheUiOrder) {
    Camera* camera = GameObject::Create("Preview Camera")->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::Depth;
    Canvas* canvas = MakeCanvas();
    MakeRect("Back", canvas)->gameObject()->AddComponent<UIImage>();
    auto* preview = MakeRect("Preview", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 600})
                        ->gameObject()->AddComponent<UIViewport>();
    preview->camera = camera;
    MakeRect("Frame", canvas)->gameObject()->AddComponent<UIImage>();

    DrawList2D list;
    UIServer::BuildDrawList(list);
    // Two plain panels alone would share one batch, as the last check shows. The view between them
    // must break that batch, so three commands prove the drawing order was kept.
    ASSERT_EQ(list.commands().size(), 3u);
    EXPECT_EQ(list.commands()[0].kind, DrawList2D::Command::Kind::Triangles);
    EXPECT_EQ(list.commands()[1].kind, DrawList2D::Command::Kind::View);
    EXPECT_EQ(list.commands()[1].view, camera->id());
    EXPECT_EQ(list.commands()[2].kind, DrawList2D::Command::Kind::Triangles);
    EXPECT_TRUE(camera->renderInOverlay) << "the camera draws only where the UI asks for it";
    std::vector<RaycastResult> hits;
    // The centre of the 1080 × 1920 screen lies inside the 600 × 600 preview and both 100 × 100
    // panels, so a preview that caught the pointer would make three hits.
    EventSystem::RaycastAll({540, 960}, hits);
    ASSERT_EQ(hits.size(), 2u) << "the preview lets the pointer through to the panels";

    camera->SetEnabled(false);
    list.Clear();
    UIServer::BuildDrawList(list);
    EXPECT_EQ(list.commands().size(), 1u) << "no view for a disabled camera; the panels merge";
}

} // namespace
} // namespace engine
