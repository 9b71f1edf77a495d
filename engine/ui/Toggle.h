#pragma once
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class ToggleGroup;

// An on/off switch: a click flips it (within its group's rule), showing `graphic` (the check mark)
// only while on, and raises onValueChanged with the new state.
class Toggle : public Selectable, public IPointerClickHandler {
public:
    Handle<Graphic> graphic;  // shown while on
    Handle<ToggleGroup> group; // none: independent
    Event<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    // Sets the state; listeners hear of a change.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    // Joins another group (or none), leaving the current one.
    void SetGroup(ToggleGroup* newGroup);

    void OnPointerClick(const PointerEventData& data) override;

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    ~Toggle() override;

private:
    friend class ToggleGroup;
    void Set(bool on, bool notify);
    void ShowGraphic();

    bool isOn_ = true;
    ToggleGroup* registeredIn_ = nullptr;
};

} // namespace engine
