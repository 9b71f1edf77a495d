/*
 * Registers VerticalLayoutGroup with the component registry and defines nothing else here.
 */
#include "engine/ui/VerticalLayoutGroup.h"

#include "engine/core/ComponentRegistry.h"

namespace engine {

STEELWIND_COMPONENT(VerticalLayoutGroup);

} // namespace engine
