#pragma once
#include <string>
#include "engine/core/Behaviour.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "game/ui/CounterData.h"

// One visible HUD counter: its icon, name and what is left ("LVL 1/2" for stages, "04:05" for
// time). It follows its counter's ticks while it exists.
class UICounter : public engine::Behaviour {
public:
    engine::Handle<engine::UIImage> timerIcon;
    engine::Handle<engine::UIImage> timerBackground;
    engine::Handle<engine::Text> timerNameText;
    engine::Handle<engine::Text> timerTimeText;

    // Shows the counter and follows its ticks.
    void FillTimer(CounterData& data);
    // The counter shown, or null once it has left the list.
    CounterData* timerData() const;

    // "LVL " + steps done + "/" + steps, or the time left as mm:ss.
    static std::string TimeText(const CounterData& data);

    void Fields(engine::FieldVisitor& v) override;

private:
    std::string timerName_;   // the counter is found by name: the list is rebuilt at each scene start
};
