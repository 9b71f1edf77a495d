#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/FieldVisitor.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

class Graphic;
class RectTransform;

// How a selectable shows that it is pressed or disabled (flags; 3 is both).
enum class SelectableTransition : uint8_t {
    None = 0,
    ColorTint = 1, // the target graphic is tinted by the state's colour
    Scale = 2,     // the target graphic's element (with its children) shrinks to pressedScale
    ColorTintAndScale = 3,
};

// The colours of a ColorTint transition, multiplied with the target graphic's colour.
struct ColorBlock {
    Color normalColor = Color::White();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1.0f;
    float fadeDuration = 0.1f; // s of unscaled time from one state's look to the next

    void Fields(FieldVisitor& v);
};

// The base of the controls the pointer works (buttons, toggles, sliders, text fields): the
// interactable switch and the press feedback. A control takes part when it is interactable and
// every canvas group above it is.
class Selectable : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
public:
    bool interactable = true;
    SelectableTransition transition = SelectableTransition::ColorTint;
    Handle<Graphic> targetGraphic; // the graphic that shows the state; default: the object's own
    ColorBlock colors;
    float pressedScale = 0.95f;    // Scale transition: the size while pressed, fraction of the normal size

    // interactable, and every canvas group above allows interaction.
    bool IsInteractable() const;
    // The pointer went down on this control and has not lifted or left it for a drag.
    bool isPressed() const { return pressed_; }

    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    enum class State : uint8_t { Normal, Pressed, Disabled };
    State CurrentState() const;
    // Starts the fade to the state's look; at once when `instant`.
    void ShowState(State state, bool instant);
    void ApplyFeedback(const Color& tint, float scale);

    bool pressed_ = false;
    State shown_ = State::Normal;
    Color fromTint_ = Color::White(), toTint_ = Color::White();
    float fromScale_ = 1.0f, toScale_ = 1.0f;
    float fade_ = 1.0f; // 0..1 of the way from the previous look to the current one
};

} // namespace engine
