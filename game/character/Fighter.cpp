#include "game/character/Fighter.h"

#include "engine/core/ComponentRegistry.h"

STEELWIND_COMPONENT(Fighter);

void Fighter::Fields(engine::FieldVisitor& v) { Player::Fields(v); }
