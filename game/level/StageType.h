#pragma once
#include <cstdint>

// Kind of stage: a boss stage has the helicopter boss.
enum class StageType : int32_t { DefaultStage = 0, BossStage = 1 };
