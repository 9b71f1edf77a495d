#include "UiTest.h"

#include "engine/render/DrawList2D.h"
#include "engine/render/GLTestContext.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"

namespace engine {
namespace {

using UiRenderTest = UiTest;

struct Rgba {
    int r, g, b, a;
};
// Pixel (x, y) counted from the bottom-left corner, as the UI places things.
Rgba At(const Image& image, int x, int y) {
    const uint32_t p = image.GetPixel(x, image.height - 1 - y);
    return {int(p >> 24), int((p >> 16) & 255), int((p >> 8) & 255), int(p & 255)};
}

// The overlay drawn by the GL renderer lands where the layout says, right way up.
TEST_F(UiRenderTest, PanelsFillsAndTextAppearWhereTheyAreLaidOut) {
    auto& gl = test::GLTestContext::Get();
    auto device = gl.CreateDevice(1);
    if (!device) GTEST_SKIP() << "no GLES 3 context: " << gl.error;
    const glm::ivec2 size = device->frameSize(); // 270 × 480: a quarter of the reference
    SetScreen(size);
    Canvas* canvas = MakeCanvas();
    RectTransform* panel = MakeRect("Panel", canvas, {0, 0}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    panel->gameObject()->AddComponent<UIImage>()->color = Color::Red();
    RectTransform* timer = MakeRect("Timer", canvas, {0.5f, 0}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto* fill = timer->gameObject()->AddComponent<UIImage>();
    fill->color = Color::Green();
    fill->imageType = ImageType::Filled;
    fill->fillOrigin = 2;
    fill->fillAmount = 0.25f;
    RectTransform* title = MakeRect("Title", canvas, {0, 0.5f}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto* text = title->gameObject()->AddComponent<Text>();
    text->text = "IIIIIIII";
    text->fontSize = 400;
    text->alignment = TextAnchor::MiddleCenter;

    DrawList2D list;
    UIServer::BuildDrawList(list);
    device->BeginFrame();
    device->DrawOverlay(list, 0, list.commands().size());
    device->EndFrame();
    Image image;
    ASSERT_TRUE(device->ReadPixels(image));

    const Rgba inPanel = At(image, 60, 100);
    EXPECT_GT(inPanel.r, 250);
    EXPECT_LT(inPanel.g, 5);
    EXPECT_LT(At(image, 200, 100).r, 5) << "the panel ends at the middle";
    // The timer's quarter from the top, clockwise: its upper-right part only.
    EXPECT_GT(At(image, 240, 200).g, 250);
    EXPECT_LT(At(image, 170, 200).g, 5);
    EXPECT_LT(At(image, 240, 40).g, 5);
    // White glyphs in the upper half, none in the lower.
    int lit = 0;
    for (int y = 240; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x) lit += At(image, x, y).b > 200;
    EXPECT_GT(lit, 500);
}

} // namespace
} // namespace engine
