/*
 * Checks the blink, selection and unselection of a slot through the highlight's alpha and the
 * active state of the selected back. The fixture starts from the unselected look, with a
 * transparent highlight and a hidden back, both children of the slot.
 */
#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "game/ui/UISelectableItem.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

class UISelectableItemTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Tweens::KillAll();
        item = GameObject::Create("Slot")->AddComponent<UISelectableItem>();
        item->highlight = Image("Highlight");
        item->highlight->color = Color::White().WithAlpha(0.0f);
        item->selectedBack = Image("Selected");
        item->selectedBack->gameObject()->SetActive(false);
    }
    void TearDown() override {
        Tweens::KillAll();
        EngineTest::TearDown();
    }
    UIImage* Image(const char* name) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetParent(item->transform(), false);
        go->AddComponent<RectTransform>();
        return go->AddComponent<UIImage>();
    }
    float highlight() const { return item->highlight->color.a; }

    UISelectableItem* item = nullptr;
};

TEST_F(UISelectableItemTest, HighlightBlinksInAndOutAndARestartGoesOnFromTheCurrentAlpha) {
    item->HighlightSlot();
    Seconds(0.1);
    EXPECT_NEAR(highlight(), 1.0f, 0.05f);
    Seconds(0.2);
    // At 0.3 s the blink is past its peak and partly faded, which gives the restart below a
    // starting alpha that is neither 0 nor 1.
    const float fading = highlight();
    EXPECT_GT(fading, 0.3f);
    EXPECT_LT(fading, 0.8f);

    item->HighlightSlot(false);
    // One frame is enough to expose a jump: a blink begun from 0 would still be below the stored
    // alpha.
    Frames(1);
    EXPECT_GE(highlight(), fading) << "the new blink starts where the old one was, without a jump to 0";
    Seconds(0.1);
    EXPECT_NEAR(highlight(), 1.0f, 0.05f);
    // About 0.55 s after the restart the blink has run out, and the alpha is exactly 0.
    Seconds(0.45);
    EXPECT_FLOAT_EQ(highlight(), 0.0f);
}

TEST_F(UISelectableItemTest, SelectShowsTheBackAndUnselectStopsABlink) {
    item->Select();
    EXPECT_TRUE(item->selected);
    EXPECT_TRUE(item->selectedBack->gameObject()->activeSelf());
    EXPECT_EQ(item->highlight->color, Color::White());

    item->HighlightSlot();
    // Stops the blink while it is still rising; the wait after Unselect would let a surviving
    // tween change the colour again.
    Seconds(0.05);
    item->Unselect();
    Seconds(0.5);
    EXPECT_FALSE(item->selected);
    EXPECT_FALSE(item->selectedBack->gameObject()->activeSelf());
    EXPECT_EQ(item->highlight->color, Color::White().WithAlpha(0.0f)) << "the blink was stopped";
}

} // namespace
