#pragma once
#include "engine/core/Behaviour.h"

// Marks the root object of every stage template.
class Stage : public engine::Behaviour {};
