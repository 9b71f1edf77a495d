#pragma once
#include <cstdint>

// Size class of an enemy.
enum class EnemyType : int32_t { classic = 0, big = 1 };
