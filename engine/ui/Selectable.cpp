/*
 * Turns a control's interactable switch, its canvas groups and pointer presses into one of three
 * states and shows that state on the target graphic. Pointer events only set or clear pressed_;
 * Update compares the resulting state with shown_, and on a difference ShowState sets up a fade
 * that Update then advances. The look reaches the screen through ApplyFeedback, which writes the
 * graphic's tint and its element's feedbackScale.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
bool Has(SelectableTransition t, SelectableTransition flag) {
    return (static_cast<uint8_t>(t) & static_cast<uint8_t>(flag)) != 0;
}
} // namespace

void ColorBlock::Fields(FieldVisitor& v) {
    v.Field("normalColor", normalColor);
    v.Field("pressedColor", pressedColor);
    v.Field("disabledColor", disabledColor);
    v.Field("colorMultiplier", colorMultiplier);
    v.Field("fadeDuration", fadeDuration);
}

void Selectable::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("interactable", interactable);
    v.Field("transition", transition, SelectableTransition::None, SelectableTransition::ColorTintAndScale);
    v.Field("targetGraphic", targetGraphic);
    v.Field("colors", colors);
    v.Field("pressedScale", pressedScale);
}

void Selectable::Awake() {
    RectTransform::Ensure(gameObject());
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() { ShowState(CurrentState(), true); }

void Selectable::OnDisable() {
    // Without this, a press held at disabling would be shown again by OnEnable, which draws the
    // current state at once.
    pressed_ = false;
    ApplyFeedback(Color::White(), 1.0f);
}

bool Selectable::IsInteractable() const { return interactable && CanvasGroup::AllowsInteraction(gameObject()); }

void Selectable::OnPointerDown(const PointerEventData&) {
    // A press counts only while the control is interactable, but OnPointerUp clears it
    // unconditionally, so a release after the control was switched off still ends the press.
    if (IsInteractable()) pressed_ = true;
}

void Selectable::OnPointerUp(const PointerEventData&) { pressed_ = false; }

Selectable::State Selectable::CurrentState() const {
    if (!IsInteractable()) return State::Disabled;
    return pressed_ ? State::Pressed : State::Normal;
}

void Selectable::ShowState(State state, bool instant) {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>(); // a graphic added after the control
    const Color* colour = state == State::Pressed    ? &colors.pressedColor
                          : state == State::Disabled ? &colors.disabledColor
                                                     : &colors.normalColor;
    const float m = colors.colorMultiplier;
    const Color target = Has(transition, SelectableTransition::ColorTint)
                             ? Color{colour->r * m, colour->g * m, colour->b * m, colour->a * m}
                             : Color::White();
    const float scale = Has(transition, SelectableTransition::Scale) && state == State::Pressed ? pressedScale : 1.0f;
    const Graphic* graphic = targetGraphic.get();
    // The fade starts from the look the graphic has now, not from the old state's colours, so a
    // state change halfway through a fade continues without a jump.
    fromTint_ = graphic ? graphic->tint : Color::White();
    const RectTransform* rect = graphic ? graphic->GetComponent<RectTransform>() : nullptr;
    fromScale_ = rect ? rect->feedbackScale : 1.0f;
    toTint_ = target;
    toScale_ = scale;
    shown_ = state;
    // 1 means finished, and Update then returns before dividing by fadeDuration. Otherwise, with
    // fadeDuration 0.1, a frame of 0.025 s moves the fade on by 0.25, so it ends after four.
    fade_ = instant || colors.fadeDuration <= 0.0f ? 1.0f : 0.0f;
    ApplyFeedback(Color::LerpUnclamped(fromTint_, toTint_, fade_), Mathf::LerpUnclamped(fromScale_, toScale_, fade_));
}

void Selectable::Update() {
    if (!interactable && pressed_) pressed_ = false;
    // Polled, because a canvas group above can change the answer without any call to this control.
    if (const State state = CurrentState(); state != shown_) ShowState(state, false);
    if (fade_ >= 1.0f) return;
    fade_ = std::min(1.0f, fade_ + Time::unscaledDeltaTime / colors.fadeDuration);
    ApplyFeedback(Color::LerpUnclamped(fromTint_, toTint_, fade_), Mathf::LerpUnclamped(fromScale_, toScale_, fade_));
}

void Selectable::ApplyFeedback(const Color& tint, float scale) {
    Graphic* graphic = targetGraphic.get();
    if (!graphic) return;
    graphic->tint = tint;
    if (auto* rect = graphic->GetComponent<RectTransform>()) rect->feedbackScale = scale;
}

} // namespace engine
