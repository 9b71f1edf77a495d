/*
 * Checks a text field from focus to the end of an edit: a click gives it focus, fed text and keys
 * change it, and Enter or a press elsewhere ends the edit. Typed input goes through static
 * functions to whichever field has focus, so a test has to click before it types. The fixture
 * collects the strings reported by onEndEdit, which shows both the final text and how often an
 * edit ended.
 */
#include "UiTest.h"

#include "engine/input/ScriptedPointer.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"

namespace engine {
namespace {

class InputFieldTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Canvas* canvas = MakeCanvas();
        // Centred at (540, 960), which is where the tests click to focus it.
        RectTransform* r = MakeRect("Name", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 100});
        r->gameObject()->AddComponent<UIImage>();
        RectTransform* textRect = MakeRect("Text", r);
        textRect->StretchToParent();
        label = textRect->gameObject()->AddComponent<Text>();
        RectTransform* hintRect = MakeRect("Placeholder", r);
        hintRect->StretchToParent();
        hint = hintRect->gameObject()->AddComponent<Text>();
        hint->text = "Your name";
        field = r->gameObject()->AddComponent<InputField>();
        field->textComponent = label;
        field->placeholder = hint;
        field->characterLimit = 8;
        field->onEndEdit += [this](const std::string& s) { ended.push_back(s); };
        field->SetTextWithoutNotify("");
    }
    // Queues a tap and runs the frames that play it, so focus has already changed on return.
    void Click(glm::vec2 p) {
        ScriptedPointer pointer;
        pointer.Tap(p);
        Frames(3);
    }
    Text* label = nullptr;
    Text* hint = nullptr;
    InputField* field = nullptr;
    std::vector<std::string> ended;
};

TEST_F(InputFieldTest, AClickFocusesTheFieldWhichTakesTypedTextUntilEnter) {
    InputField::FeedText("ignored");
    EXPECT_EQ(field->text(), "") << "nothing is focused";
    Click({540, 960});
    ASSERT_EQ(InputField::focused(), field);
    EXPECT_FALSE(hint->enabled());
    InputField::FeedText("Bob");
    // A newline inside typed text is dropped like the tab and does not end the edit; the Enter key
    // does that.
    InputField::FeedText("\tby\n");
    EXPECT_EQ(field->text(), "Bobby") << "control characters are dropped";
    EXPECT_EQ(label->text, "Bobby|") << "a caret while focused";
    InputField::FeedKey(InputField::Key::Backspace);
    InputField::FeedText("é");
    // Takes away the é, which is two bytes in UTF-8. The next one turns "Bobb" into "Bob".
    InputField::FeedKey(InputField::Key::Backspace);
    InputField::FeedKey(InputField::Key::Backspace);
    EXPECT_EQ(field->text(), "Bob") << "backspace removes whole characters";
    InputField::FeedKey(InputField::Key::Enter);
    EXPECT_EQ(InputField::focused(), nullptr);
    EXPECT_EQ(ended, std::vector<std::string>{"Bob"});
    EXPECT_EQ(label->text, "Bob");
}

TEST_F(InputFieldTest, TheCharacterLimitCountsCharactersNotBytes) {
    Click({540, 960});
    InputField::FeedText("Zoë");
    // "Zoë" uses 3 of the 8 characters, so five more fit: "Ångst". The result is 8 characters but
    // 10 bytes. Text that is too long is cut, not refused, and SetText below follows the same
    // limit.
    InputField::FeedText("Ångström");
    EXPECT_EQ(field->text(), "ZoëÅngst");
    field->SetText("ABCDEFGHIJ");
    EXPECT_EQ(field->text(), "ABCDEFGH");
}

TEST_F(InputFieldTest, APressElsewhereEndsTheEditAndEmptyTextShowsThePlaceholder) {
    Click({540, 960});
    InputField::FeedText("Ann");
    InputField::FeedKey(InputField::Key::Backspace);
    InputField::FeedKey(InputField::Key::Backspace);
    InputField::FeedKey(InputField::Key::Backspace);
    Click({100, 100});
    EXPECT_EQ(InputField::focused(), nullptr);
    // An edit that ends empty is still reported, once, with an empty string.
    EXPECT_EQ(ended, std::vector<std::string>{""});
    EXPECT_TRUE(hint->enabled());

    field->interactable = false;
    Click({540, 960});
    EXPECT_EQ(InputField::focused(), nullptr) << "a field that is not interactable takes no focus";
}

} // namespace
} // namespace engine
