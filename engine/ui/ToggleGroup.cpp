/*
 * Lists the enabled toggles that share a group and turns the rest off when one comes on. Toggles
 * add and remove themselves, and the list holds plain pointers it doesn't own.
 */
#include "engine/ui/ToggleGroup.h"

#include <algorithm>
#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Toggle.h"

namespace engine {

STEELWIND_COMPONENT(ToggleGroup);

ToggleGroup::~ToggleGroup() {
    // Clears the back pointers so that a toggle outliving the group doesn't unregister from a
    // destroyed object.
    for (Toggle* t : std::vector<Toggle*>(toggles_)) t->registeredIn_ = nullptr;
}

void ToggleGroup::Fields(FieldVisitor& v) {
    Component::Fields(v);
    v.Field("allowSwitchOff", allowSwitchOff);
}

void ToggleGroup::Register(Toggle* toggle) {
    if (std::find(toggles_.begin(), toggles_.end(), toggle) == toggles_.end()) toggles_.push_back(toggle);
}

void ToggleGroup::Unregister(Toggle* toggle) { std::erase(toggles_, toggle); }

Toggle* ToggleGroup::ActiveToggle() const {
    for (Toggle* t : toggles_)
        if (t->isOn()) return t;
    return nullptr;
}

bool ToggleGroup::AnyOtherOn(const Toggle* toggle) const {
    return std::any_of(toggles_.begin(), toggles_.end(), [toggle](const Toggle* t) { return t != toggle && t->isOn(); });
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool notify) {
    // Walks a copy because listeners called from Set may join or leave the group, changing
    // toggles_.
    for (Toggle* t : std::vector<Toggle*>(toggles_))
        if (t != toggle) t->Set(false, notify);
}

void ToggleGroup::SetAllTogglesOff() {
    const bool allowed = allowSwitchOff;
    // Otherwise the last toggle on would refuse in Set, as AnyOtherOn finds no other.
    allowSwitchOff = true;
    for (Toggle* t : std::vector<Toggle*>(toggles_)) t->SetIsOn(false);
    allowSwitchOff = allowed;
}

} // namespace engine
