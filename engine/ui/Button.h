#pragma once
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

// A control that raises onClick when pressed and released over it while interactable. Listeners
// are added in code; they run in the input phase, before any Update of the frame.
class Button : public Selectable, public IPointerClickHandler {
public:
    Event<> onClick;

    void OnPointerClick(const PointerEventData& data) override;
};

} // namespace engine
