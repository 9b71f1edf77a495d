/*
 * Keeps an on/off state, shows it through a graphic and holds it to the group's one-on rule.
 * Clicks and both setters end in Set, which stores the state, has the group turn the others off
 * and calls its own listeners last. registeredIn_ is the group that currently lists this toggle,
 * null while disabled, whereas the group handle stays so that enabling joins again.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ToggleGroup.h"

namespace engine {

STEELWIND_COMPONENT(Toggle);

Toggle::~Toggle() {
    if (registeredIn_) registeredIn_->Unregister(this);
}

void Toggle::Fields(FieldVisitor& v) {
    Selectable::Fields(v);
    v.Field("isOn", isOn_);
    v.Field("graphic", graphic);
    v.Field("group", group);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    SetGroup(group.get());
    // Joining a group where another toggle is on already: only one stays on.
    if (registeredIn_ && isOn_) registeredIn_->NotifyToggleOn(this, true);
    ShowGraphic();
}

void Toggle::OnDisable() {
    if (registeredIn_) registeredIn_->Unregister(this);
    registeredIn_ = nullptr;
    Selectable::OnDisable();
}

void Toggle::SetGroup(ToggleGroup* newGroup) {
    group = newGroup;
    if (registeredIn_ == newGroup) return;
    if (registeredIn_) registeredIn_->Unregister(this);
    // A disabled toggle only records the handle; OnEnable registers it later.
    registeredIn_ = isActiveAndEnabled() ? newGroup : nullptr;
    if (registeredIn_) registeredIn_->Register(this);
}

void Toggle::SetIsOn(bool on) { Set(on, true); }

void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool notify) {
    // The group keeps one toggle on unless it may be switched off.
    if (!on && isOn_ && registeredIn_ && !registeredIn_->allowSwitchOff && !registeredIn_->AnyOtherOn(this)) return;
    if (on == isOn_) return;
    // Must precede NotifyToggleOn: with allowSwitchOff false, the others may go off only because
    // AnyOtherOn already finds this one on.
    isOn_ = on;
    ShowGraphic();
    if (on && registeredIn_) registeredIn_->NotifyToggleOn(this, notify);
    if (notify) onValueChanged.Invoke(on);
}

void Toggle::OnPointerClick(const PointerEventData&) {
    if (isActiveAndEnabled() && IsInteractable()) SetIsOn(!isOn_);
}

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic.get()) g->SetEnabled(isOn_);
}

} // namespace engine
