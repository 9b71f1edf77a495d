#include "UiTest.h"

#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace engine {
namespace {

class LayoutGroupTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        canvas = MakeCanvas();
        // A 1000 × 600 panel whose bottom-left corner is at the canvas's (40, 100).
        panel = MakeRect("Panel", canvas, {0, 0}, {0, 0}, {0, 0}, {40, 100}, {1000, 600});
    }
    std::vector<RectTransform*> Children(int count, glm::vec2 size) {
        std::vector<RectTransform*> out;
        for (int i = 0; i < count; ++i) out.push_back(MakeRect("Child" + std::to_string(i), panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size));
        return out;
    }
    Canvas* canvas = nullptr;
    RectTransform* panel = nullptr;
};

// Rectangles in the canvas's units from its bottom-left corner (the 1080 × 1920 screen is 1:1).
Rect InCanvas(const RectTransform* r) { return r->screenRect(); }

TEST_F(LayoutGroupTest, HorizontalGroupPlacesChildrenWithPaddingSpacingAndAlignment) {
    auto* group = panel->gameObject()->AddComponent<HorizontalLayoutGroup>();
    group->padding = {10, 20, 30, 40};
    group->spacing = 5;
    group->childForceExpandWidth = group->childForceExpandHeight = false;
    struct Case {
        TextAnchor alignment;
        float firstX, y;   // the first child's left edge and bottom edge in canvas units
    };
    // Content: three 100 × 50 children = 310 wide; inner width 1000 − 30 = 970, inner height 600 − 70.
    const Case cases[] = {
        {TextAnchor::UpperLeft, 40 + 10, 100 + 600 - 30 - 50},
        {TextAnchor::MiddleCenter, 40 + 10 + (970 - 310) / 2.0f, 100 + 40 + (530 - 50) / 2.0f},
        {TextAnchor::LowerRight, 40 + 10 + 970 - 310, 100 + 40},
    };
    const auto children = Children(3, {100, 50});
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        group->childAlignment = c.alignment;
        Canvas::ForceUpdateCanvases();
        for (int i = 0; i < 3; ++i) ExpectRect(InCanvas(children[i]), {c.firstX + i * 105.0f, c.y, 100, 50});
    }
}

TEST_F(LayoutGroupTest, VerticalGroupControlsAndExpandsChildSizes) {
    auto* group = panel->gameObject()->AddComponent<VerticalLayoutGroup>();
    group->padding = {0, 0, 0, 0};
    group->spacing = 10;
    group->childControlWidth = group->childControlHeight = true;
    group->childForceExpandWidth = true;
    group->childForceExpandHeight = false;
    const auto children = Children(3, {30, 30});
    children[0]->gameObject()->AddComponent<LayoutElement>()->preferredHeight = 100;
    auto* flexible = children[1]->gameObject()->AddComponent<LayoutElement>();
    flexible->preferredHeight = 50;
    flexible->flexibleHeight = 1;
    children[2]->gameObject()->AddComponent<LayoutElement>()->preferredHeight = 150;
    Canvas::ForceUpdateCanvases();
    // 600 − 20 of spacing − 300 preferred leaves 280 for the only flexible child, from the top down.
    ExpectRect(InCanvas(children[0]), {40, 700 - 100, 1000, 100});
    ExpectRect(InCanvas(children[1]), {40, 700 - 110 - 330, 1000, 330});
    ExpectRect(InCanvas(children[2]), {40, 100, 1000, 150});

    // An inactive or ignored child takes no place.
    children[1]->gameObject()->SetActive(false);
    children[2]->gameObject()->GetComponent<LayoutElement>()->ignoreLayout = true;
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(group->PreferredSize(1), 100, 1e-3f);
}

TEST_F(LayoutGroupTest, ForceExpandWithoutControlSpreadsSlotsAndKeepsSizes) {
    auto* group = panel->gameObject()->AddComponent<HorizontalLayoutGroup>();
    group->childAlignment = TextAnchor::MiddleCenter;
    const auto children = Children(2, {100, 60});
    Canvas::ForceUpdateCanvases();
    // Two slots of 500; each child keeps its size in the middle of its slot.
    ExpectRect(InCanvas(children[0]), {40 + 200, 100 + 270, 100, 60});
    ExpectRect(InCanvas(children[1]), {40 + 700, 100 + 270, 100, 60});
}

TEST_F(LayoutGroupTest, GridFillsRowsFromTheStartCorner) {
    auto* grid = panel->gameObject()->AddComponent<GridLayoutGroup>();
    grid->cellSize = {200, 100};
    grid->spacing = {10, 20};
    grid->padding = {15, 0, 25, 0};
    const auto children = Children(7, {10, 10});
    Canvas::ForceUpdateCanvases();
    // 985 units of inner width hold 4 columns of 210; rows go down from the top-left.
    for (int i = 0; i < 7; ++i) {
        const int column = i % 4, row = i / 4;
        ExpectRect(InCanvas(children[i]), {40 + 15 + column * 210.0f, 700 - 25 - 100 - row * 120.0f, 200, 100});
    }
    grid->startCorner = GridLayoutGroup::Corner::LowerRight;
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 3;
    Canvas::ForceUpdateCanvases();
    // Three columns, three rows; the first child at the bottom right of the block.
    ExpectRect(InCanvas(children[0]), {40 + 15 + 2 * 210.0f, 700 - 25 - 100 - 2 * 120.0f, 200, 100});
    EXPECT_NEAR(grid->PreferredSize(1), 25 + 3 * 100 + 2 * 20, 1e-3f);
}

TEST_F(LayoutGroupTest, ContentSizeFitterGrowsTheContentWithItsChildren) {
    auto* group = panel->gameObject()->AddComponent<VerticalLayoutGroup>();
    group->spacing = 10;
    group->padding = {0, 0, 5, 5};
    group->childControlHeight = true;
    group->childForceExpandHeight = false;
    auto* fitter = panel->gameObject()->AddComponent<ContentSizeFitter>();
    fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    auto children = Children(4, {100, 100});
    for (RectTransform* c : children) c->gameObject()->AddComponent<LayoutElement>()->preferredHeight = 80;
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(panel->size().y, 10 + 4 * 80 + 3 * 10, 1e-3f);
    children[3]->gameObject()->SetActive(false);
    Frames(1); // the render phase runs the layout too
    EXPECT_NEAR(panel->size().y, 10 + 3 * 80 + 2 * 10, 1e-3f);
}

} // namespace
} // namespace engine
