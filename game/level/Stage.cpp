/*
 * Registers the memberless Stage component, which StageManager looks up after instantiating.
 */
#include "game/level/Stage.h"

#include "engine/core/ComponentRegistry.h"

STEELWIND_COMPONENT(Stage);
