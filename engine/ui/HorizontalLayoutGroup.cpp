/*
 * Registers HorizontalLayoutGroup as a component; its layout comes from its base.
 */
#include "engine/ui/HorizontalLayoutGroup.h"

#include "engine/core/ComponentRegistry.h"

namespace engine {

STEELWIND_COMPONENT(HorizontalLayoutGroup);

} // namespace engine
