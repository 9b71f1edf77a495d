#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include "engine/ui/Sprite.h"
#include "engine/core/FieldVisitor.h"

// How a HUD counter advances.
enum class CountType : int32_t {
    realtime = 0,    // counts down in real time while the game runs
    timestamp = 1,   // counts down in real time, also while the game is closed
    manual = 2,      // counted by explicit steps (a booster's stages)
};

// One named HUD counter: a timed or per-stage effect such as a booster's stages.
struct CounterData {
    bool timerActivated = false;     // running
    std::string timerName;           // identifier and label, unique in the list
    engine::Asset<engine::Sprite> timerIcon;         // look of its visible counter
    engine::Asset<engine::Sprite> timerBackground;
    CountType timerCountType = CountType::manual;
    float timeTotal = 0.0f;          // full duration (s) or number of steps
    float timeEstimated = 0.0f;      // s left, or steps done for a manual counter
    std::string timeStamp;           // when it was stored, seconds since 1970 as text
    std::function<void(float)> onTimerTick;   // with timeEstimated on every change
    std::function<void()> onTimerComplete;
};
