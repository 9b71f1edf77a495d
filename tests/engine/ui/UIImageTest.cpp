/*
 * Checks the shapes an image produces, first as bare meshes and then as quads in the UI's draw
 * list. The mesh tests call PopulateMesh with a fixed rectangle, so layout and frames play no
 * part. Area and centroid together tell which part of the rectangle is covered, however it is cut
 * into triangles. Some checks also read vertices by index and so depend on the order in which the
 * image emits them.
 */
#include "UiTest.h"

#include <cmath>
#include "engine/render/DrawList2D.h"
#include "engine/render/Texture.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIMesh.h"

namespace engine {
namespace {

using UIImageTest = UiTest;

constexpr Rect kRect{-100, -50, 200, 100}; // a 2:1 rectangle about its centre

struct Coverage {
    float area = 0.0f;
    glm::vec2 centroid{0.0f};
};

// Adds up the triangles' areas and averages their centres weighted by area. The cross product is
// twice the signed area: (-100, -50), (100, -50), (100, 50) gives 20000, so 10000. Overlapping
// triangles count twice and push the area above the expected value. An empty mesh gives zeros.
Coverage CoverageOf(const UIMesh& mesh) {
    Coverage c;
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const glm::vec2 a(mesh.vertices[mesh.indices[i]].position), b(mesh.vertices[mesh.indices[i + 1]].position),
            d(mesh.vertices[mesh.indices[i + 2]].position);
        const float cross = (b.x - a.x) * (d.y - a.y) - (b.y - a.y) * (d.x - a.x);
        // The small negative margin lets through slivers whose area rounds to just below zero.
        EXPECT_GE(cross, -1e-3f) << "triangles wind counter-clockwise";
        const float area = 0.5f * std::fabs(cross);
        c.area += area;
        c.centroid += area * (a + b + d) / 3.0f;
    }
    if (c.area > 0.0f) c.centroid /= c.area;
    return c;
}

UIMesh Fill(UIImage& image) {
    UIMesh mesh;
    image.PopulateMesh(mesh, kRect, 0xffffffffu);
    return mesh;
}

TEST_F(UIImageTest, RadialFillFromTheTopCoversTheSectorSwept) {
    auto* image = MakeCanvas()->gameObject()->AddComponent<UIImage>();
    image->imageType = ImageType::Filled;
    image->fillMethod = FillMethod::Radial360;
    image->fillOrigin = 2; // top
    struct Case {
        float amount;
        bool clockwise;
        float area;
        glm::vec2 centroid;
    };
    const float total = kRect.width * kRect.height;
    const Case cases[] = {
        {0.0f, true, 0.0f, {0, 0}},
        {0.25f, true, total / 4, {50, 25}},     // the top-right quarter
        {0.25f, false, total / 4, {-50, 25}},   // the top-left quarter
        {0.5f, true, total / 2, {50, 0}},       // the right half
        {1.0f, true, total, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.amount << (c.clockwise ? " clockwise" : " counter-clockwise"));
        image->fillAmount = c.amount;
        image->fillClockwise = c.clockwise;
        const Coverage got = CoverageOf(Fill(*image));
        EXPECT_NEAR(got.area, c.area, 1e-2f);
        // An empty fill has no centroid to compare.
        if (c.area > 0.0f) {
            EXPECT_NEAR(got.centroid.x, c.centroid.x, 1e-2f);
            EXPECT_NEAR(got.centroid.y, c.centroid.y, 1e-2f);
        }
    }
    // An eighth from the top reaches exactly the top-right corner.
    image->fillAmount = 0.125f;
    image->fillClockwise = true;
    const UIMesh eighth = Fill(*image);
    // This is the triangle from the centre to (0, 50) and (100, 50), 2500 of 20000. In a 2:1
    // rectangle the corner lies about 63° from the top, not 45°, so the sweep is measured as if
    // the rectangle were a square and then stretched with it.
    EXPECT_NEAR(CoverageOf(eighth).area, total / 8, 1e-2f);
    // The mesh must end with the point where the sweep stops for this check to hold.
    const glm::vec2 last(eighth.vertices.back().position);
    EXPECT_NEAR(last.x, 100, 1e-3f);
    EXPECT_NEAR(last.y, 50, 1e-3f);
}

TEST_F(UIImageTest, LinearFillsKeepTheirOriginEdge) {
    auto* image = MakeCanvas()->gameObject()->AddComponent<UIImage>();
    image->imageType = ImageType::Filled;
    image->fillAmount = 0.3f;
    struct Case {
        FillMethod method;
        int origin;
        glm::vec2 centroid;
    };
    // Origin 0 is the left or bottom edge and 1 the right or top. A 0.3 fill is 60 units wide or
    // 30 high, so its centre lies 30 or 15 units in from that edge.
    const Case cases[] = {
        {FillMethod::Horizontal, 0, {-100 + 30, 0}},
        {FillMethod::Horizontal, 1, {100 - 30, 0}},
        {FillMethod::Vertical, 0, {0, -50 + 15}},
        {FillMethod::Vertical, 1, {0, 50 - 15}},
    };
    for (const Case& c : cases) {
        image->fillMethod = c.method;
        image->fillOrigin = c.origin;
        const Coverage got = CoverageOf(Fill(*image));
        EXPECT_NEAR(got.area, 0.3f * 200 * 100, 1e-2f);
        EXPECT_NEAR(got.centroid.x, c.centroid.x, 1e-3f);
        EXPECT_NEAR(got.centroid.y, c.centroid.y, 1e-3f);
    }
}

TEST_F(UIImageTest, SlicedImagesKeepTheirBordersAndMapTheSpriteRegion) {
    // A 64 × 32 region at (64, 0) of a 128 × 64 texture, with 8 px borders (16 on the right).
    auto texture = std::make_shared<Texture>(Image(128, 64), "atlas");
    auto* image = MakeCanvas()->gameObject()->AddComponent<UIImage>();
    image->sprite = {"panel", Sprite::Create(texture, Rect{64, 0, 64, 32}, {8, 8, 16, 8})};
    image->imageType = ImageType::Sliced;
    const UIMesh mesh = Fill(*image);
    // Three by three cells with four vertices of their own, so cell n starts at vertex 4n. The
    // first is at the bottom left and the last at the top right.
    ASSERT_EQ(mesh.vertices.size(), 9u * 4u);
    EXPECT_NEAR(CoverageOf(mesh).area, 200 * 100, 1e-2f);
    // The first cell is the bottom-left border: 8 units square, the sprite's first 8 px.
    EXPECT_EQ(glm::vec2(mesh.vertices[2].position), glm::vec2(-92, -42));
    // Texture coordinates refer to the whole 128 × 64 atlas, not the region: its left edge is 64 /
    // 128 = 0.5, and 8 px further in is 72 / 128.
    EXPECT_NEAR(mesh.vertices[0].uv.x, 64.0f / 128, 1e-6f);
    EXPECT_NEAR(mesh.vertices[2].uv.x, 72.0f / 128, 1e-6f);
    EXPECT_NEAR(mesh.vertices[2].uv.y, 8.0f / 64, 1e-6f);
    // The right border of the last cell is 16 units wide.
    EXPECT_NEAR(mesh.vertices[8 * 4].position.x, 100 - 16, 1e-4f);

    // Borders wider than the rectangle shrink together.
    UIMesh narrow;
    // The side borders need 8 + 16 = 24 units but have 12, so both are halved, to 4 and 8, and the
    // middle column has no width left. The area must still be the full 1200.
    image->PopulateMesh(narrow, Rect{0, 0, 12, 100}, 0xffffffffu);
    EXPECT_NEAR(narrow.vertices[2].position.x, 4, 1e-4f);
    EXPECT_NEAR(CoverageOf(narrow).area, 12 * 100, 1e-2f);
}

TEST_F(UIImageTest, DrawnImagesLandOnTheScreenTintedAndFaded) {
    SetScreen({540, 960});
    Canvas* canvas = MakeCanvas();
    RectTransform* r = MakeRect("Panel", canvas, {0, 0}, {0, 0}, {0, 0}, {100, 200}, {400, 300});
    auto* image = r->gameObject()->AddComponent<UIImage>();
    image->color = Color(1, 0.5f, 0, 0.8f);
    DrawList2D list;
    UIServer::BuildDrawList(list);
    ASSERT_EQ(list.commands().size(), 1u);
    ASSERT_EQ(list.vertices().size(), 4u);
    // At half scale the corner at (100, 200) lands on (50, 100), and the opposite one at (500,
    // 500) on (250, 250).
    EXPECT_EQ(glm::vec2(list.vertices()[0].position), glm::vec2(50, 100));
    EXPECT_EQ(glm::vec2(list.vertices()[2].position), glm::vec2(250, 250));
    EXPECT_EQ(list.vertices()[0].color, DynamicVertex::Pack(image->color));

    image->color.a = 0.0f;
    // Dropping the first build's quad makes the empty list below speak for the second build alone.
    list.Clear();
    UIServer::BuildDrawList(list);
    EXPECT_TRUE(list.commands().empty()) << "a transparent image draws nothing";
}

} // namespace
} // namespace engine
