/*
 * Checks how sliders and toggles turn values and pointer input into events and visible state.
 * Setters act at once, while ScriptedPointer gestures need Frames to play them. Handlers append
 * what they hear to a list that is compared as a whole, so an extra, missing or misplaced event
 * fails as surely as a wrong value. The slider's fill and handle and the toggle's check mark are
 * tested along with the values they stand for.
 */
#include "UiTest.h"

#include "engine/input/ScriptedPointer.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UIImage.h"

namespace engine {
namespace {

class SliderTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Canvas* canvas = MakeCanvas();
        // An 800 × 60 bar centred on the screen: x 140..940, y 930..990.
        RectTransform* bar = MakeRect("Slider", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {800, 60});
        bar->gameObject()->AddComponent<UIImage>();
        RectTransform* fillArea = MakeRect("Fill Area", bar);
        fillArea->StretchToParent();
        // The fill has the bar's height but no width of its own; the slider gives it one from the
        // value.
        fill = MakeRect("Fill", fillArea, {0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        fill->gameObject()->AddComponent<UIImage>();
        handle = MakeRect("Handle", fillArea, {0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {40, 0});
        handle->gameObject()->AddComponent<UIImage>();
        slider = bar->gameObject()->AddComponent<Slider>();
        slider->fillRect = fill;
        slider->handleRect = handle;
        slider->onValueChanged += [this](float v) { changes.push_back(v); };
    }
    RectTransform* fill = nullptr;
    RectTransform* handle = nullptr;
    Slider* slider = nullptr;
    std::vector<float> changes;
};

TEST_F(SliderTest, ValuesClampNotifyAndMoveTheFillAndHandle) {
    slider->SetValue(0.25f);
    EXPECT_EQ(changes, std::vector<float>{0.25f});
    // A quarter of the 800-unit bar is 200, so the fill runs from 140 to 340, and the handle's
    // centre sits at the fill's end.
    ExpectRect(fill->screenRect(), {140, 930, 200, 60});
    EXPECT_NEAR(handle->position().x, 340, 1e-3f);

    slider->SetValue(0.25f);
    // Clamping comes before the event, so listeners hear 1.0 and not 7. The silent 0.5 that
    // follows still moves the fill, to half of 800.
    slider->SetValue(7.0f);
    slider->SetValueWithoutNotify(0.5f);
    EXPECT_EQ(changes, (std::vector<float>{0.25f, 1.0f})) << "no event for the same value or without notify";
    EXPECT_NEAR(fill->screenRect().width, 400, 1e-3f);

    slider->minValue = 0;
    slider->maxValue = 10;
    slider->wholeNumbers = true;
    // 3.4 is rounded to 3, which is 3 / 10 = 0.3 of the new range.
    slider->SetValue(3.4f);
    EXPECT_EQ(slider->value(), 3.0f);
    EXPECT_NEAR(slider->normalizedValue(), 0.3f, 1e-6f);
    // In this direction the fill grows from the right end: 5 of 10 gives 400 units, from 940 - 400
    // = 540 to 940.
    slider->direction = Slider::Direction::RightToLeft;
    slider->SetValue(5.0f);
    ExpectRect(fill->screenRect(), {540, 930, 400, 60});
}

TEST_F(SliderTest, PressingAndDraggingSetTheValueUnderThePointer) {
    ScriptedPointer pointer;
    // The pointer plays one step a frame. The press at 340 gives (340 - 140) / 800 = 0.25, two
    // frames later 740 gives 600 / 800 = 0.75, and 1200 lies beyond the bar's end at 940.
    pointer.Press({340, 960}).MoveTo({540, 960}).MoveTo({740, 960}).MoveTo({1200, 960}).Release();
    Frames(1);
    EXPECT_NEAR(slider->value(), 0.25f, 1e-4f);
    Frames(2);
    EXPECT_NEAR(slider->value(), 0.75f, 1e-4f);
    Frames(2);
    EXPECT_NEAR(slider->value(), 1.0f, 1e-4f) << "past the end is the end";

    slider->interactable = false;
    // This press would set 0.25 on an interactable slider, so an unchanged 1.0 shows that it was
    // ignored.
    pointer.Press({340, 960}).Release();
    Frames(3);
    EXPECT_NEAR(slider->value(), 1.0f, 1e-4f) << "a progress bar ignores the pointer";
}

class ToggleTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        canvas = MakeCanvas();
    }
    // The position is an offset from the canvas's centre: {200, 0} puts the toggle's 100-unit
    // square around (740, 960) on the 1080 × 1920 screen.
    Toggle* MakeToggle(const std::string& name, glm::vec2 position, bool on) {
        RectTransform* r = MakeRect(name, canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, {100, 100});
        r->gameObject()->AddComponent<UIImage>();
        RectTransform* check = MakeRect("Check", r);
        auto* mark = check->gameObject()->AddComponent<UIImage>();
        Toggle* toggle = r->gameObject()->AddComponent<Toggle>();
        toggle->graphic = mark;
        toggle->SetIsOnWithoutNotify(on);
        return toggle;
    }
    Canvas* canvas = nullptr;
};

TEST_F(ToggleTest, AClickFlipsTheToggleAndShowsItsCheckMark) {
    Toggle* toggle = MakeToggle("Sound", {0, 0}, true);
    std::vector<bool> heard;
    toggle->onValueChanged += [&](bool on) { heard.push_back(on); };
    ScriptedPointer pointer;
    // Both taps are queued at once. The first three frames play one of them and the next three the
    // other, so the state can be checked in between.
    pointer.Tap({540, 960}).Tap({540, 960});
    Frames(3);
    EXPECT_FALSE(toggle->isOn());
    EXPECT_FALSE(toggle->graphic->enabled());
    Frames(3);
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(toggle->graphic->enabled());
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
}

TEST_F(ToggleTest, AGroupKeepsOneToggleOn) {
    auto* group = canvas->gameObject()->AddComponent<ToggleGroup>();
    Toggle* tabs[3] = {MakeToggle("A", {-200, 0}, true), MakeToggle("B", {0, 0}, false), MakeToggle("C", {200, 0}, false)};
    std::vector<std::string> heard;
    for (Toggle* t : tabs) {
        // The toggles join the group before the handlers are attached, so the list holds nothing
        // from joining.
        t->SetGroup(group);
        t->onValueChanged += [&heard, t](bool on) { heard.push_back(t->name() + (on ? " on" : " off")); };
    }
    tabs[2]->SetIsOn(true);
    EXPECT_EQ(group->ActiveToggle(), tabs[2]);
    EXPECT_FALSE(tabs[0]->isOn());
    // The toggle that loses its place reports first, then the new one. B was off already and stays
    // silent.
    EXPECT_EQ(heard, (std::vector<std::string>{"A off", "C on"}));

    ScriptedPointer pointer;
    pointer.Tap({740, 960});
    Frames(3);
    EXPECT_TRUE(tabs[2]->isOn()) << "clicking the toggle that is on leaves it on";
    pointer.Tap({540, 960});
    Frames(3);
    EXPECT_TRUE(tabs[1]->isOn());
    EXPECT_FALSE(tabs[2]->isOn());

    // With this set, the last toggle that is on may be switched off, leaving the group with none.
    group->allowSwitchOff = true;
    tabs[1]->SetIsOn(false);
    EXPECT_FALSE(group->AnyTogglesOn());
}

} // namespace
} // namespace engine
