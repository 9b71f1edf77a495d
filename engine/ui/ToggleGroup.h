#pragma once
#include <vector>
#include "engine/core/Component.h"

namespace engine {

class Toggle;

// Makes its toggles mutually exclusive: switching one on switches the others off. With
// allowSwitchOff false, clicking the toggle that is on leaves it on.
class ToggleGroup final : public Component {
public:
    bool allowSwitchOff = false;

    // The first toggle of the group that is on; null when none is.
    Toggle* ActiveToggle() const;
    bool AnyTogglesOn() const { return ActiveToggle() != nullptr; }
    // Switches every toggle of the group off (listeners are told).
    void SetAllTogglesOff();
    const std::vector<Toggle*>& toggles() const { return toggles_; }

    void Fields(FieldVisitor& v) override;
    ~ToggleGroup() override;

private:
    friend class Toggle;
    void Register(Toggle* toggle);
    void Unregister(Toggle* toggle);
    // `toggle` was switched on: the others go off, telling their listeners when `notify`.
    void NotifyToggleOn(Toggle* toggle, bool notify);
    bool AnyOtherOn(const Toggle* toggle) const;

    std::vector<Toggle*> toggles_;
};

} // namespace engine
