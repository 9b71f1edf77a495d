#pragma once
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>
#include "engine/core/Behaviour.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Text.h"

class UISelectableItem;

// The screens' reward effects: a label counting a number up or down, and the roulette highlight
// that runs over a row of items before a prize is shown.
class UIEffects : public engine::Behaviour {
public:
    static inline engine::Handle<UIEffects> instance;   // the effects of the current scene

    void Awake() override;

    // Counts `text` from `from` to `to` over `time` s of game time, showing
    // additionalStartText + the number + additionalEndText; the last text shows `to`. A count
    // already running on the label stops.
    void TextCounter(engine::Text* text, int from, int to, float time, const std::string& additionalEndText,
                     const std::string& additionalStartText);
    // Highlights the items in turn, pass after pass, with steps that slow from 0.1 s to
    // pickAnimationMaxDelay s (game time) along `curve` over addDurationPerItem s per item (at most
    // pickAnimationMaxDuration s), then calls onComplete at the end of a pass. It picks nothing:
    // the caller decides the prize.
    void PlayRandomItemsPickAnimation(std::vector<engine::Handle<UISelectableItem>> animatedItems,
                                      std::function<void()> onComplete, float pickAnimationMaxDelay,
                                      float addDurationPerItem, float pickAnimationMaxDuration, engine::Ease curve);

private:
    engine::Routine RandomItemsPickRoutine(std::vector<engine::Handle<UISelectableItem>> animatedItems,
                                           std::function<void()> onComplete, float pickAnimationMaxDelay,
                                           float addDurationPerItem, float pickAnimationMaxDuration,
                                           engine::Ease curve);
    engine::Routine TextCounterRoutine(engine::Handle<engine::Text> text, int from, int to, float time,
                                       std::string additionalEndText, std::string additionalStartText);

    std::unordered_map<const engine::Text*, engine::Coroutine> counters_;   // the count running on each label
};
