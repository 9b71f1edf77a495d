/*
 * Plays scripted pointer gestures on a horizontal scroll view and checks where the content ends
 * up. The fixture counts clicks, drag begins and drag ends through event handlers, which lets a
 * test tell a tap from a drag. Gestures are queued on a ScriptedPointer and take effect as Frames
 * or Seconds advance time, so the frames must run before the result is read. The screen is 1:1
 * with the canvas here, so pointer pixels and content units compare directly.
 */
#include "UiTest.h"

#include <cmath>
#include "engine/input/ScriptedPointer.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UIImage.h"

namespace engine {
namespace {

constexpr float kDt = 1.0f / 60.0f;

class ScrollRectTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Canvas* canvas = MakeCanvas();
        // A 600 × 400 view centred on the screen (x 240..840) over content 1800 wide, left-aligned.
        RectTransform* view = MakeRect("Scroll View", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 400});
        view->gameObject()->AddComponent<UIImage>();
        view->gameObject()->AddComponent<RectMask2D>();
        // With anchor and pivot on the view's left edge, anchoredPosition.x is the scroll offset
        // itself: 0 shows the left end and 600 - 1800 = -1200 the right end. The zero height is
        // relative to the stretched anchors, so the content is as tall as the view.
        content = MakeRect("Content", view, {0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {1800, 0});
        // At rest the item covers screen x 290..490 and y 860..1060, so a press at (340, 960)
        // lands on the button.
        RectTransform* item = MakeRect("Item", content, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {50, 0}, {200, 200});
        item->gameObject()->AddComponent<UIImage>();
        item->gameObject()->AddComponent<Button>()->onClick += [this] { ++clicks; };
        scroll = view->gameObject()->AddComponent<ScrollRect>();
        scroll->content = content;
        scroll->vertical = false;
        scroll->onBeginDrag += [this](const PointerEventData&) { ++begins; };
        scroll->onEndDrag += [this](const PointerEventData&) { ++ends; };
    }
    RectTransform* content = nullptr;
    ScrollRect* scroll = nullptr;
    int clicks = 0, begins = 0, ends = 0;
};

TEST_F(ScrollRectTest, DraggingMovesTheContentAndTakesThePressFromAButton) {
    // Without inertia the content stays where the drag leaves it, so its final position can be
    // checked exactly.
    scroll->inertia = false;
    ScriptedPointer pointer;
    pointer.Tap({340, 960});
    Frames(3, kDt);
    EXPECT_EQ(clicks, 1) << "a tap on an item clicks it";
    EXPECT_EQ(begins, 0);
    // From the item at x 340 to the left, 20 px a frame: the drag takes over at the first step.
    pointer.Drag({340, 960}, {140, 960}, 10);
    Frames(12, kDt);
    // The first step, from 340 to 320, is used up in starting the drag. The content follows from
    // there: 140 - 320 = -180, not -200.
    EXPECT_NEAR(content->anchoredPosition.x, 140.0f - 320.0f, 1e-3f);
    EXPECT_EQ(content->anchoredPosition.y, 0.0f) << "vertical dragging is off";
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(clicks, 1) << "a drag is no click";
}

TEST_F(ScrollRectTest, InertiaGlidesOnAndDecaysWithTheDecelerationRate) {
    content->sizeDelta.x = 20000; // no edge in reach
    ScriptedPointer pointer;
    pointer.Drag({700, 960}, {400, 960}, 10);
    Frames(12, kDt);
    ASSERT_EQ(ends, 1);
    const float released = scroll->velocity.x;
    EXPECT_LT(released, -500.0f) << "the content was moving left at about 1800 units/s";
    float x = content->anchoredPosition.x, v = released;
    for (int i = 0; i < 30; ++i) {
        Frames(1, kDt);
        // The rate is the share of speed left after one second, so a frame keeps rate^dt of it.
        // The speed decays first and the content then moves by the new speed. Both x and v are
        // read back after every frame, so rounding errors do not add up over the 30 frames.
        const float expected = v * std::pow(scroll->decelerationRate, kDt);
        EXPECT_NEAR(scroll->velocity.x, expected, std::fabs(expected) * 1e-4f);
        EXPECT_NEAR(content->anchoredPosition.x, x + expected * kDt, 1e-2f);
        x = content->anchoredPosition.x;
        v = scroll->velocity.x;
    }
    Seconds(6, kDt);
    EXPECT_EQ(scroll->velocity.x, 0.0f) << "slow enough, it stops";
    const float stopped = content->anchoredPosition.x;
    Frames(10, kDt);
    EXPECT_EQ(content->anchoredPosition.x, stopped);
}

TEST_F(ScrollRectTest, ElasticContentStretchesPastTheEdgeAndSpringsBack) {
    ScriptedPointer pointer;
    pointer.Drag({400, 960}, {700, 960}, 10);
    Frames(10, kDt);
    const float stretched = content->anchoredPosition.x;
    EXPECT_GT(stretched, 20.0f);
    // The content starts at its left edge, so the whole drag pulls past it. Of the pointer's 300
    // px the first 30 start the drag, and 270 is what unresisted content would move.
    EXPECT_LT(stretched, 270.0f) << "less than the pointer moved";
    Seconds(1.5, kDt);
    EXPECT_NEAR(content->anchoredPosition.x, 0.0f, 0.5f);
    EXPECT_EQ(scroll->velocity.x, 0.0f);

    scroll->movementType = ScrollRect::MovementType::Clamped;
    pointer.Drag({400, 960}, {700, 960}, 10);
    Frames(12, kDt);
    EXPECT_NEAR(content->anchoredPosition.x, 0.0f, 1e-3f) << "clamped content stops at the edge";
}

TEST_F(ScrollRectTest, NormalizedPositionMapsTheHiddenPartOfTheContent) {
    // The hidden part is 1800 - 600 = 1200 units, so a normalized position n puts the content at
    // -1200 n.
    const std::pair<float, float> cases[] = {{0.0f, 0.0f}, {0.5f, -600.0f}, {1.0f, -1200.0f}};
    for (const auto& [normalized, x] : cases) {
        scroll->SetHorizontalNormalizedPosition(normalized);
        EXPECT_NEAR(content->anchoredPosition.x, x, 1e-3f);
        EXPECT_NEAR(scroll->horizontalNormalizedPosition(), normalized, 1e-5f);
    }
    std::vector<glm::vec2> heard;
    scroll->onValueChanged += [&](glm::vec2 n) { heard.push_back(n); };
    // The content is moved directly, not through the scroll view's setter, and the change is still
    // reported once a frame has run: 300 / 1200 = 0.25.
    content->anchoredPosition.x = -300;
    Frames(1, kDt);
    ASSERT_FALSE(heard.empty());
    EXPECT_NEAR(heard.back().x, 0.25f, 1e-5f);
}

} // namespace
} // namespace engine
