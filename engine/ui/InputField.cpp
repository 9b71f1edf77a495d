/*
 * Edits a line of text for the one field that holds the focus, kept in a handle shared by all
 * fields. FeedText and FeedKey send input to that field, and edits pass through Set, which applies
 * the limit, refreshes the display and notifies. Activating a field first ends the edit in the
 * previous one.
 */
#include "engine/ui/InputField.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

namespace engine {

STEELWIND_COMPONENT(InputField);

namespace {

Handle<InputField>& focus() {
    static Handle<InputField> field;
    return field;
}

// UTF-8 bytes after the first of a code point have the form 10xxxxxx.
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The text cut to `limit` code points (no cut when 0).
std::string Limited(std::string text, int limit) {
    if (limit <= 0) return text;
    size_t count = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (IsContinuation(static_cast<unsigned char>(text[i]))) continue;
        // Cuts at the start of the first code point past the limit, so none is split. "añb" with
        // limit 2 is cut at byte 3, leaving "añ".
        if (count++ == static_cast<size_t>(limit)) {
            text.resize(i);
            break;
        }
    }
    return text;
}

// Control characters never enter the field (feeds may bring tabs or line breaks).
std::string Printable(std::string_view utf8) {
    std::string out;
    for (const char c : utf8)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) out += c;
    return out;
}

} // namespace

void InputField::Fields(FieldVisitor& v) {
    Selectable::Fields(v);
    v.Field("textComponent", textComponent);
    v.Field("placeholder", placeholder);
    v.Field("characterLimit", characterLimit, 0, 10000);
    v.Field("text", text_);
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    // Fields fills text_ directly, without Set, so the limit is applied here, with no change
    // event.
    text_ = Limited(std::move(text_), characterLimit);
    Refresh();
}

void InputField::OnDisable() {
    if (isFocused()) DeactivateInputField();
    Selectable::OnDisable();
}

void InputField::SetText(std::string text) { Set(std::move(text), true); }

void InputField::SetTextWithoutNotify(std::string text) { Set(std::move(text), false); }

void InputField::Set(std::string text, bool notify) {
    text = Limited(std::move(text), characterLimit);
    // Compared after limiting, so typing into a full field raises no event.
    if (text == text_) return;
    text_ = std::move(text);
    Refresh();
    if (notify) onValueChanged.Invoke(text_);
}

bool InputField::isFocused() const { return focus().get() == this; }

InputField* InputField::focused() { return focus().get(); }

void InputField::ActivateInputField() {
    if (isFocused() || !isActiveAndEnabled() || !IsInteractable()) return;
    if (InputField* other = focused()) other->DeactivateInputField();
    focus() = this;
    Refresh();
}

void InputField::DeactivateInputField() {
    if (!isFocused()) return;
    // Focus is cleared before the event, so listeners see the field as unfocused and may activate
    // a field themselves.
    focus() = nullptr;
    Refresh();
    onEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(const PointerEventData&) {
    if (isActiveAndEnabled() && IsInteractable()) ActivateInputField();
}

void InputField::PointerPressedOn(GameObject* hit) {
    InputField* field = focused();
    if (!field) return;
    if (hit && hit->transform()->IsChildOf(field->transform())) return;
    field->DeactivateInputField();
}

void InputField::FeedText(std::string_view utf8) {
    InputField* field = focused();
    if (!field) return;
    field->SetText(field->text_ + Printable(utf8));
}

void InputField::FeedKey(Key key) {
    InputField* field = focused();
    if (!field) return;
    // Any key other than Backspace ends the edit.
    if (key != Key::Backspace) return field->DeactivateInputField();
    // Removes a whole code point: the continuation bytes go first, then the lead byte, so "é"
    // loses both of its bytes.
    std::string text = field->text_;
    while (!text.empty() && IsContinuation(static_cast<unsigned char>(text.back()))) text.pop_back();
    if (!text.empty()) text.pop_back();
    field->SetText(std::move(text));
}

void InputField::Refresh() {
    // The "|" caret exists only in the label, never in text_, so listeners do not receive it.
    if (Text* label = textComponent.get()) label->text = isFocused() ? text_ + "|" : text_;
    if (Graphic* hint = placeholder.get()) hint->SetEnabled(text_.empty() && !isFocused());
}

} // namespace engine
