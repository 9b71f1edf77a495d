#pragma once
#include <string>
#include <string_view>
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Text;

// A one-line text field (the player's name). A click focuses it; while focused it takes the text
// the application feeds from the keyboard (FeedText, from SDL_TEXTINPUT events) and the editing
// keys (FeedKey). Enter, or a press anywhere else, ends the edit and raises onEndEdit. The text
// shows in textComponent, with a caret while focused; placeholder shows while the text is empty.
class InputField : public Selectable, public IPointerClickHandler {
public:
    enum class Key : uint8_t { Backspace, Enter, Escape };

    Handle<Text> textComponent;
    Handle<Graphic> placeholder;
    int characterLimit = 0;                // code points; 0: no limit
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;

    const std::string& text() const { return text_; }
    // Sets the text (cut to the limit); listeners of onValueChanged hear of a change.
    void SetText(std::string text);
    void SetTextWithoutNotify(std::string text);
    bool isFocused() const;
    void ActivateInputField();
    // Ends the edit: onEndEdit is raised.
    void DeactivateInputField();

    // The focused field, if any; the application starts the platform's text input while one is.
    static InputField* focused();
    // Keyboard input for the focused field (ignored when none is).
    static void FeedText(std::string_view utf8);
    static void FeedKey(Key key);
    // The event system tells of every press: one outside the focused field ends its edit.
    static void PointerPressedOn(GameObject* hit);

    void OnPointerClick(const PointerEventData& data) override;

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Set(std::string text, bool notify);
    void Refresh();

    std::string text_;
};

} // namespace engine
