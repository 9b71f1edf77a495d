/*
 * Checks how pointer positions turn into hits, hover, presses and clicks on a canvas with one
 * labelled button. Hit tests ask EventSystem::RaycastAll directly and need no frame. Press tests
 * queue a pointer script first and then run frames, which play it and move the button through its
 * pressed look to its click. The fixture counts clicks, so a test can tell none, one and a repeat
 * apart.
 */
#include "UiTest.h"

#include "engine/input/ScriptedPointer.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"

namespace engine {
namespace {

// Builds the button anew for a test. The label is stretched over the whole button, so a point on
// the button hits two graphics, the label and the image, and both have to be ruled out before the
// pointer passes through.
class EventSystemTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        canvas = MakeCanvas();
        // A 400 × 200 button centred at (540, 960) on the 1080 × 1920 screen, with a label.
        RectTransform* r = MakeRect("Button", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200});
        image = r->gameObject()->AddComponent<UIImage>();
        button = r->gameObject()->AddComponent<Button>();
        button->onClick += [this] { ++clicks; };
        RectTransform* label = MakeRect("Label", r);
        label->StretchToParent();
        label->gameObject()->AddComponent<Text>()->text = "PLAY";
    }
    Canvas* canvas = nullptr;
    UIImage* image = nullptr;
    Button* button = nullptr;
    int clicks = 0;
};

// The button covers x 340 to 740 and y 860 to 1060. This point is inside; the next one has the
// same height but lies to the right of it.
constexpr glm::vec2 kOnButton{600, 1000};
constexpr glm::vec2 kBeside{900, 1000};

bool OverUiAt(glm::vec2 p) {
    std::vector<RaycastResult> hits;
    EventSystem::RaycastAll(p, hits);
    return !hits.empty();
}

TEST_F(EventSystemTest, RaycastFindsTheButtonTopmostFirstAndNothingBesideIt) {
    std::vector<RaycastResult> hits;
    EventSystem::RaycastAll(kOnButton, hits);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].gameObject->name, "Label") << "the child draws over its parent, so it is hit first";
    EXPECT_EQ(hits[1].graphic, image);
    EXPECT_FALSE(OverUiAt(kBeside));

    Input::FeedMove(kOnButton);
    // The hover state follows the fed position when a frame runs, unlike the direct raycast above.
    Frames(1);
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject());
    Input::FeedMove(kBeside);
    Frames(1);
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject());
}

TEST_F(EventSystemTest, CanvasGroupsAndRaycastTargetsDecideWhatIsHit) {
    auto* group = canvas->gameObject()->AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    EXPECT_FALSE(OverUiAt(kOnButton)) << "a group that does not block lets the pointer through";
    group->blocksRaycasts = true;
    group->alpha = 0.0f;
    EXPECT_TRUE(OverUiAt(kOnButton)) << "a faded group still blocks";
    // With the group out of play, the raycastTarget flags alone decide.
    group->SetEnabled(false);
    image->raycastTarget = false;
    button->transform()->Find("Label")->gameObject()->GetComponent<Text>()->raycastTarget = false;
    EXPECT_FALSE(OverUiAt(kOnButton));
    // Made hittable again so that being inactive is the sole reason for the next miss.
    image->raycastTarget = true;
    button->gameObject()->SetActive(false);
    EXPECT_FALSE(OverUiAt(kOnButton)) << "inactive elements are not hit";

    // A mask clips hits to its rectangle.
    button->gameObject()->SetActive(true);
    // Centred at (540, 1460), clear of the button, and 200 wide, so the mask lets through x 440 to
    // 640. The image inside spans x 140 to 940: the point at x = 800 is on the image and is
    // refused just because of the mask.
    RectTransform* viewport = MakeRect("Viewport", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 500}, {200, 200});
    viewport->gameObject()->AddComponent<RectMask2D>();
    RectTransform* wide = MakeRect("Wide", viewport, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {800, 100});
    wide->gameObject()->AddComponent<UIImage>();
    EXPECT_TRUE(OverUiAt({540, 1460}));
    EXPECT_FALSE(OverUiAt({800, 1460})) << "outside the mask";
}

TEST_F(EventSystemTest, ATapOnTheButtonClicksOnceWithPressFeedback) {
    ScriptedPointer pointer;
    // Queues the whole tap; the frames below play it. The counts matter: one frame for the press,
    // six more while it is held, then three that take in the release.
    pointer.Press(kOnButton).Wait(8).Release();
    Frames(1);
    EXPECT_TRUE(button->isPressed());
    EXPECT_EQ(EventSystem::pressedObject(), button->gameObject());
    EXPECT_GT(image->tint.r, button->colors.pressedColor.r) << "the tint fades in";
    Frames(6); // the 0.1 s fade to the pressed colour is over
    EXPECT_NEAR(image->tint.r, button->colors.pressedColor.r, 1e-4f);
    EXPECT_EQ(clicks, 0) << "a press alone is no click";
    Frames(3);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->isPressed());
    // Time for the tint to fade back to white, and for a second click to show if there were one.
    Frames(10);
    EXPECT_EQ(clicks, 1);
    EXPECT_NEAR(image->tint.r, 1.0f, 1e-4f);
}

TEST_F(EventSystemTest, ClicksNeedPressAndReleaseOverAnInteractableButton) {
    struct Case {
        const char* what;
        glm::vec2 press, release;
        bool interactable, groupInteractable;
        int clicks;
    };
    const Case cases[] = {
        {"press and release on it", kOnButton, kOnButton + glm::vec2(5, 0), true, true, 1},
        {"released beside it", kOnButton, kBeside, true, true, 0},
        {"pressed beside it", kBeside, kOnButton, true, true, 0},
        {"not interactable", kOnButton, kOnButton, false, true, 0},
        {"in a group that is not interactable", kOnButton, kOnButton, true, false, 0},
    };
    // Sits on the canvas, above the button, so its flag reaches the button from an ancestor.
    auto* group = canvas->gameObject()->AddComponent<CanvasGroup>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clicks = 0;
        button->interactable = c.interactable;
        group->interactable = c.groupInteractable;
        ScriptedPointer pointer;
        pointer.Press(c.press).MoveTo(c.release).Release().Wait(1);
        // Plays the script to its end, so that no press is left over for the next case. That
        // matters most after the release beside the button, as the following case releases on it.
        Frames(5);
        EXPECT_EQ(clicks, c.clicks);
    }
}

TEST_F(EventSystemTest, ScaleFeedbackShrinksTheButtonWhilePressed) {
    button->transition = SelectableTransition::Scale;
    // No fade, so the scale is reached at once and can be compared exactly.
    button->colors.fadeDuration = 0.0f;
    ScriptedPointer pointer;
    pointer.Press(kOnButton).Wait(2).Release();
    Frames(2);
    EXPECT_FLOAT_EQ(button->GetComponent<RectTransform>()->feedbackScale, button->pressedScale);
    // The feedback scale also changes the rectangle on screen, not just a stored number.
    EXPECT_NEAR(button->GetComponent<RectTransform>()->screenRect().width, 400 * button->pressedScale, 1e-3f);
    EXPECT_EQ(image->tint, Color::White()) << "no tint without the ColorTint flag";
    Frames(3);
    EXPECT_FLOAT_EQ(button->GetComponent<RectTransform>()->feedbackScale, 1.0f);
}

TEST_F(EventSystemTest, DisabledLookShowsAtOnceWhenEnabled) {
    button->interactable = false;
    button->SetEnabled(false);
    // No frame runs between this and the check, so enabling has to apply the disabled colour
    // directly rather than start a fade.
    button->SetEnabled(true);
    EXPECT_NEAR(image->tint.a, button->colors.disabledColor.a, 1e-5f);
}

} // namespace
} // namespace engine
