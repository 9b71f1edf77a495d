/*
 * Keeps the named HUD counters in the shared timersData and moves each from start to completion.
 * Starts, steps and ticks change an entry in place, then tell its own callbacks and, when one
 * exists, UICounterManager, which shows it. Running counters survive between sessions as text that
 * SaveText writes and LoadText parses. The owners must fill timersData before InitializeTimer,
 * because loading only restarts entries already in the list.
 */
#include "game/ui/CounterList.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include "engine/store/Prefs.h"
#include "game/session/User.h"
#include "game/session/Utilities.h"
#include "game/ui/UICounterManager.h"

namespace {

constexpr const char* kStoreKey = "UICounters";

// The pointer goes straight into the vector, so it must not be kept across anything that grows or
// rebuilds the list.
CounterData* Find(const std::string& name) {
    for (CounterData& counter : CounterList::timersData)
        if (counter.timerName == name) return &counter;
    return nullptr;
}

void Start(CounterData& counter, float timeEstimated) {
    counter.timeEstimated = timeEstimated;
    counter.timerActivated = true;
    // The manager comes first because showing the counter installs its onTimerTick; the call below
    // then reaches the new display.
    if (UICounterManager::instance) UICounterManager::instance->RunTimer(counter);
    if (counter.onTimerTick) counter.onTimerTick(counter.timeEstimated);
}

bool ParseFloat(std::string_view text, float& out) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // The whole text must be a number, so "12x" fails, and so do "inf" and "nan", which from_chars
    // accepts.
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(out);
}

} // namespace

void CounterList::InitializeTimer() {
    countersEnabled = true;
    LoadText(engine::Prefs::GetString(kStoreKey));
    if (User::instance) User::instance->onApplicationSaved += [] { engine::Prefs::SetString(kStoreKey, SaveText()); };
}

void CounterList::RunTimer(const std::string& timerName, std::optional<float> timeEstimated) {
    CounterData* counter = Find(timerName);
    if (!counter) return;
    // A manual counter counts the steps done, so a fresh one starts with none.
    const float fresh = counter->timerCountType == CountType::manual ? 0.0f : counter->timeTotal;
    Start(*counter, timeEstimated.value_or(fresh));
}

void CounterList::ManualCountTimer(float count, int index) {
    if (index < 0 || index >= static_cast<int>(timersData.size())) return;
    CounterData& counter = timersData[static_cast<size_t>(index)];
    if (!counter.timerActivated) return;
    // With a total of 3 and 2 steps done, a count of −1 gives 3, which completes the counter.
    counter.timeEstimated -= count;
    if (counter.onTimerTick) counter.onTimerTick(counter.timeEstimated);
    if (counter.timeEstimated >= counter.timeTotal) FinishTimer(counter);
}

void CounterList::FinishTimer(CounterData& counter) {
    // The state is cleared before onTimerComplete, so the callback sees an idle counter at 0.
    counter.timerActivated = false;
    counter.timeEstimated = 0.0f;
    if (counter.onTimerComplete) counter.onTimerComplete();
    if (UICounterManager::instance) UICounterManager::instance->FinishTimer(counter);
}

void CounterList::Tick(float deltaTime) {
    // Callbacks run inside this loop, so they must not add or remove entries of timersData.
    for (CounterData& counter : timersData) {
        if (!counter.timerActivated || counter.timerCountType == CountType::manual) continue;
        counter.timeEstimated -= deltaTime;
        // The last tick may carry a value slightly below 0, as the finish check comes after it.
        if (counter.onTimerTick) counter.onTimerTick(counter.timeEstimated);
        if (counter.timeEstimated <= 0.0f) FinishTimer(counter);
    }
}

void CounterList::FinishAllActiveTimers() {
    for (CounterData& counter : timersData)
        if (counter.timerActivated) FinishTimer(counter);
}

std::string CounterList::SaveText() {
    const std::string now = Utilities::FormatTimestamp(Utilities::GetTimestamp());
    std::string text;
    for (const CounterData& counter : timersData)
        if (counter.timerActivated)
            text += counter.timerName + "+" + std::to_string(static_cast<long long>(counter.timeEstimated)) + "+" + now + "/";
    return text;
}

void CounterList::LoadText(const std::string& text) {
    std::string_view rest = text;
    while (!rest.empty()) {
        const size_t end = rest.find('/');
        const std::string_view entry = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        const size_t a = entry.find('+');
        const size_t b = a == std::string_view::npos ? a : entry.find('+', a + 1);
        // An entry needs exactly two '+', so a counter whose name contains one is not restored.
        if (b == std::string_view::npos || entry.find('+', b + 1) != std::string_view::npos) continue;
        CounterData* counter = Find(std::string(entry.substr(0, a)));
        float value = 0.0f;
        if (!counter || !ParseFloat(entry.substr(a + 1, b - a - 1), value)) continue;
        counter->timeStamp = std::string(entry.substr(b + 1));
        // An unreadable timestamp counts as no time passed, not as time gained.
        if (counter->timerCountType == CountType::timestamp)
            value = std::max(0.0f, value - std::max(0.0f, Utilities::SecondsPassedFromTimestamp(counter->timeStamp)));
        // A timestamp counter stored at 60 starts at 15 if 45 s have passed, and at 0 if 90 s
        // have; the next Tick then completes it, so its callback still runs.
        Start(*counter, value);
    }
}
