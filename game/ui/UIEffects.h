#pragma once
#include <string>
#include <unordered_map>
#include "engine/core/Behaviour.h"
#include "engine/ui/Text.h"

// The screens' reward effects. For now the text counter: a label counting a number up or down.
class UIEffects : public engine::Behaviour {
public:
    static inline engine::Handle<UIEffects> instance;   // the effects of the current scene

    void Awake() override;

    // Counts `text` from `from` to `to` over `time` s of game time, showing
    // additionalStartText + the number + additionalEndText; the last text shows `to`. A count
    // already running on the label stops.
    void TextCounter(engine::Text* text, int from, int to, float time, const std::string& additionalEndText,
                     const std::string& additionalStartText);

private:
    engine::Routine TextCounterRoutine(engine::Handle<engine::Text> text, int from, int to, float time,
                                       std::string additionalEndText, std::string additionalStartText);

    std::unordered_map<const engine::Text*, engine::Coroutine> counters_;   // the count running on each label
};
