#pragma once
#include <cstdint>

// The status condition running on an enemy. Dynaite is never assigned.
enum class TypeCondition : int32_t { None = 0, Dynaite = 1, Freeze = 2, Shocked = 3, Thanos = 4 };
