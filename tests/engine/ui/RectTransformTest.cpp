#include "UiTest.h"

#include "engine/core/Mathf.h"

namespace engine {
namespace {

using RectTransformTest = UiTest;

struct ScreenCase {
    glm::ivec2 screen;
    float scale;         // px per unit when matching the width
    float canvasHeight;  // units
};

// The reference layout keeps its width on every screen; taller screens get more units of height.
TEST_F(RectTransformTest, LayoutFollowsAnchorsAndPivotsOnEveryScreen) {
    const ScreenCase cases[] = {
        {{540, 960}, 0.5f, 1920.0f},
        {{1080, 1920}, 1.0f, 1920.0f},
        {{720, 1600}, 720.0f / 1080.0f, 1600.0f / (720.0f / 1080.0f)},
    };
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y);
        Engine::Reset();
        SetScreen(c.screen);
        Canvas* canvas = MakeCanvas();
        const float s = c.scale;
        EXPECT_NEAR(canvas->scaleFactor(), s, 1e-5f);
        ExpectRect(canvas->GetComponent<RectTransform>()->screenRect(), {0, 0, float(c.screen.x), float(c.screen.y)}, 0.01f);

        // A top bar stretched across the width, 200 units tall, 40 units below the top edge.
        RectTransform* bar = MakeRect("Bar", canvas, {0, 1}, {1, 1}, {0.5f, 1}, {0, -40}, {0, 200});
        ExpectRect(bar->rect(), {-540, -200, 1080, 200});
        ExpectRect(bar->screenRect(), {0, c.screen.y - 240 * s, float(c.screen.x), 200 * s}, 0.01f);

        // A 300 × 100 button in the bottom-right corner, its pivot at its own corner.
        RectTransform* button = MakeRect("Button", canvas, {1, 0}, {1, 0}, {1, 0}, {-20, 30}, {300, 100});
        ExpectRect(button->screenRect(), {c.screen.x - 320 * s, 30 * s, 300 * s, 100 * s}, 0.01f);
        EXPECT_NEAR(button->position().x, c.screen.x - 20 * s, 0.01f);

        // A panel filling the lower half with 50 units of margin, and a child centred in it.
        RectTransform* panel = MakeRect("Panel", canvas, {0, 0}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {-100, -100});
        const float halfHeight = c.screen.y / 2.0f;
        ExpectRect(panel->screenRect(), {50 * s, 50 * s, c.screen.x - 100 * s, halfHeight - 100 * s}, 0.01f);
        RectTransform* centred = MakeRect("Centred", panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200});
        EXPECT_NEAR(centred->position().x, c.screen.x / 2.0f, 0.01f);
        EXPECT_NEAR(centred->position().y, halfHeight / 2.0f, 0.01f);
        EXPECT_NEAR(canvas->GetComponent<RectTransform>()->size().y, c.canvasHeight, 0.05f);
    }
}

TEST_F(RectTransformTest, ScaleFactorBlendsWidthAndHeightLogarithmically) {
    SetScreen({720, 1600});
    Canvas* canvas = MakeCanvas();
    const float byWidth = 720.0f / 1080.0f, byHeight = 1600.0f / 1920.0f;
    const std::pair<float, float> cases[] = {
        {0.0f, byWidth}, {1.0f, byHeight}, {0.5f, std::sqrt(byWidth * byHeight)}};
    for (const auto& [match, expected] : cases) {
        canvas->matchWidthOrHeight = match;
        EXPECT_NEAR(canvas->scaleFactor(), expected, 1e-5f) << "match " << match;
    }
    canvas->uiScaleMode = CanvasScaleMode::ConstantPixelSize;
    canvas->constantScaleFactor = 2.0f;
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2.0f);
}

TEST_F(RectTransformTest, ExpandFitsTheWholeReferenceOnEveryShape) {
    struct Case {
        glm::ivec2 screen;
        float scale;       // the smaller of the two ratios
        glm::vec2 canvas;  // units; the reference plus the extra room on one axis
    };
    const Case cases[] = {
        {{540, 960}, 0.5f, {1080, 1920}},
        {{540, 1170}, 0.5f, {1080, 2340}},               // a tall phone: room at the top and bottom
        {{768, 1024}, 1024.0f / 1920.0f, {1440, 1920}},  // a tablet: room at the sides
        {{1920, 1080}, 1080.0f / 1920.0f, {3413.33f, 1920}},
    };
    for (const Case& c : cases) {
        SetScreen(c.screen);
        Canvas* canvas = MakeCanvas();
        canvas->screenMatchMode = CanvasScreenMatchMode::Expand;
        canvas->matchWidthOrHeight = 0.5f;   // no part in Expand
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-5f) << c.screen.x << " × " << c.screen.y;
        const glm::vec2 size = canvas->RootPlacement().rect.size();
        EXPECT_NEAR(size.x, c.canvas.x, 0.05f) << c.screen.x << " × " << c.screen.y;
        EXPECT_NEAR(size.y, c.canvas.y, 0.05f) << c.screen.x << " × " << c.screen.y;
    }
}

TEST_F(RectTransformTest, OffsetsEditTheEdgesAndKeepTheOtherCorner) {
    Canvas* canvas = MakeCanvas();
    RectTransform* r = MakeRect("R", canvas, {0, 0}, {1, 1}, {0.25f, 0.75f}, {10, 20}, {-40, -60});
    const glm::vec2 max = r->offsetMax();
    r->SetOffsetMin({30, 40});
    EXPECT_EQ(r->offsetMin(), glm::vec2(30, 40));
    EXPECT_NEAR(r->offsetMax().x, max.x, 1e-4f);
    EXPECT_NEAR(r->offsetMax().y, max.y, 1e-4f);
    r->SetOffsetMax({-5, -6});
    EXPECT_NEAR(r->offsetMin().x, 30, 1e-4f);
    EXPECT_NEAR(r->offsetMax().y, -6, 1e-4f);
    ExpectRect(r->screenRect(), {30, 40, 1080 - 35, 1920 - 46});

    r->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 500.0f);
    EXPECT_NEAR(r->size().x, 500.0f, 1e-3f);
    r->StretchToParent();
    ExpectRect(r->screenRect(), {0, 0, 1080, 1920});
}

// The object's Transform scales and turns the element and its children about the pivot.
TEST_F(RectTransformTest, TransformScaleAndRotationApplyAboutThePivot) {
    Canvas* canvas = MakeCanvas();
    RectTransform* parent = MakeRect("Parent", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {200, 100});
    RectTransform* child = MakeRect("Child", parent, {1, 1}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {10, 10});
    parent->transform()->SetLocalScale({2, 2, 1});
    ExpectRect(parent->screenRect(), {540, 960, 400, 200});
    EXPECT_NEAR(child->position().x, 540 + 400, 1e-3f);
    EXPECT_NEAR(child->position().y, 960 + 200, 1e-3f);

    parent->transform()->SetLocalScale({1, 1, 1});
    parent->transform()->SetLocalEulerAngles({0, 0, 90}); // a quarter turn counter-clockwise
    glm::vec2 corners[4];
    parent->GetWorldCorners(corners);
    EXPECT_NEAR(corners[2].x, 540 - 100, 1e-3f); // the top-right corner swings to the upper left
    EXPECT_NEAR(corners[2].y, 960 + 200, 1e-3f);
    EXPECT_TRUE(parent->ContainsScreenPoint({500, 1100}));
    EXPECT_FALSE(parent->ContainsScreenPoint({600, 1000}));
}

TEST_F(RectTransformTest, ScreenPointsRoundTripThroughLocalSpaceAndSetPosition) {
    Canvas* canvas = MakeCanvas();
    SetScreen({540, 960});
    RectTransform* r = MakeRect("R", canvas, {0, 1}, {0, 1}, {0, 1}, {100, -100}, {300, 200});
    glm::vec2 local;
    ASSERT_TRUE(r->ScreenPointToLocalPoint({100, 860}, local));
    EXPECT_NEAR(local.x, 100, 1e-3f); // 50 px right of the left edge at half scale
    EXPECT_NEAR(local.y, -100, 1e-3f);
    const glm::vec2 back = r->LocalPointToScreenPoint(local);
    EXPECT_NEAR(back.x, 100, 1e-3f);
    EXPECT_NEAR(back.y, 860, 1e-3f);

    r->SetPosition({270, 480});
    EXPECT_NEAR(r->position().x, 270, 1e-3f);
    EXPECT_NEAR(r->position().y, 480, 1e-3f);
    EXPECT_NEAR(r->anchoredPosition.x, 540, 1e-3f);
    EXPECT_NEAR(r->anchoredPosition.y, -960, 1e-3f);

    r->transform()->SetLocalScale({0, 0, 1});
    EXPECT_FALSE(r->ScreenPointToLocalPoint({0, 0}, local)) << "an element scaled to nothing has no local space";
}

} // namespace
} // namespace engine
