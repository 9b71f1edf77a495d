#pragma once
#include <optional>
#include <string>
#include <vector>
#include "game/ui/CounterData.h"

// The HUD counters' data, which outlives each scene through the stored "UICounters": the owners
// (one per booster) fill it at scene start, running counters are restored, steps advance them and
// the last step completes them. UICounterManager shows the running ones and runs the timed ones
// down each frame; this list is all that counts.
class CounterList {
public:
    static inline std::vector<CounterData> timersData;   // every known counter, filled by their owners
    static inline bool countersEnabled = false;          // counters advance only while set

    // Restores the stored running counters and stores them again at each save of the session.
    static void InitializeTimer();
    // Starts the counter of that name: at `timeEstimated`, else at no steps done (a manual counter)
    // or at its full time.
    static void RunTimer(const std::string& timerName, std::optional<float> timeEstimated = std::nullopt);
    // Takes `count` from a running counter (callers pass −1: one step more) and completes it once
    // its steps reach the total. Nothing for an index outside the list or an idle counter.
    static void ManualCountTimer(float count, int index);
    static void FinishTimer(CounterData& counter);
    static void FinishAllActiveTimers();
    // Runs the timed counters down by `deltaTime` s; those that reach 0 finish.
    static void Tick(float deltaTime);

    // The stored form: "name+value+timestamp/" for each running counter, in list order.
    static std::string SaveText();
    // Restores what SaveText wrote; unknown names and broken entries are skipped.
    static void LoadText(const std::string& text);
};
