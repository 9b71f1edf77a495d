#pragma once
#include <vector>
#include "engine/data/Template.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/CounterData.h"
#include "game/ui/UIScreen.h"

class UICounter;

// The HUD's row of counters: one visible counter for each running counter of CounterList, popping
// in when it starts and gone when it finishes. It also runs the timed counters down on unscaled
// time while the counters are enabled.
class UICounterManager : public UIScreen {
public:
    static inline engine::Handle<UICounterManager> instance;   // set by InitializeTimer
    static constexpr float popTime = 0.35f;                    // s, a new counter popping in

    engine::Handle<engine::RectTransform> timersLayout;   // parent of the visible counters
    engine::Asset<engine::Template> timerPrefab;          // one visible counter (a UICounter)
    std::vector<engine::Handle<UICounter>> timers;        // the visible counters

    void Update() override;

    // Shows the row with a counter for every running one (the list was restored from the store
    // with the boosters).
    void InitializeTimer();
    // A visible counter for a counter that has started.
    void RunTimer(CounterData& counter);
    // Removes the visible counter of a counter that has finished.
    void FinishTimer(CounterData& counter);

    void Fields(engine::FieldVisitor& v) override;
};
