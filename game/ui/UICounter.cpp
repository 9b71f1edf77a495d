/*
 * Displays one entry of CounterList::timersData. FillTimer copies the fixed look once and hooks
 * onTimerTick, which rewrites the time text from then on.
 */
#include "game/ui/UICounter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include "engine/core/ComponentRegistry.h"
#include "game/ui/CounterList.h"

using namespace engine;

STEELWIND_COMPONENT(UICounter);

void UICounter::FillTimer(CounterData& data) {
    timerName_ = data.timerName;
    if (timerIcon) timerIcon->sprite = data.timerIcon;
    if (timerBackground && data.timerBackground) timerBackground->sprite = data.timerBackground;
    if (timerNameText) timerNameText->text = data.timerName;
    // The callback lives in the data and may outlast this object, so it holds a handle that it can
    // test, not a bare pointer.
    Handle<UICounter> self(this);
    data.onTimerTick = [self](float) {
        if (!self) return;
        if (const CounterData* shown = self->timerData(); shown && self->timerTimeText)
            self->timerTimeText->text = TimeText(*shown);
    };
    // Written at once, since a counter shown by the manager's InitializeTimer gets no tick at that
    // moment.
    if (timerTimeText) timerTimeText->text = TimeText(data);
}

CounterData* UICounter::timerData() const {
    for (CounterData& counter : CounterList::timersData)
        if (counter.timerName == timerName_) return &counter;
    return nullptr;
}

std::string UICounter::TimeText(const CounterData& data) {
    char text[48];
    if (data.timerCountType == CountType::manual) {
        std::snprintf(text, sizeof text, "LVL %g/%g", static_cast<double>(data.timeEstimated),
                      static_cast<double>(data.timeTotal));
    } else {
        // Rounding up shows 4.2 s as "00:05", so "00:00" appears only at zero. Minutes run past an
        // hour: 3725 s gives "62:05".
        const int seconds = static_cast<int>(std::ceil(std::max(0.0f, data.timeEstimated)));
        std::snprintf(text, sizeof text, "%02d:%02d", seconds / 60, seconds % 60);
    }
    return text;
}

void UICounter::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("timerIcon", timerIcon);
    v.Field("timerBackground", timerBackground);
    v.Field("timerNameText", timerNameText);
    v.Field("timerTimeText", timerTimeText);
}
