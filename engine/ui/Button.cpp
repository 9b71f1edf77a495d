/*
 * Turns pointer clicks into onClick, dropping them while disabled or not interactable.
 */
#include "engine/ui/Button.h"

#include "engine/core/ComponentRegistry.h"

namespace engine {

STEELWIND_COMPONENT(Button);

void Button::OnPointerClick(const PointerEventData&) {
    if (isActiveAndEnabled() && IsInteractable()) onClick.Invoke();
}

} // namespace engine
