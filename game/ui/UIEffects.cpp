#include "game/ui/UIEffects.h"

#include <algorithm>
#include <cmath>
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "game/services/Taptic.h"
#include "game/ui/UISelectableItem.h"

using namespace engine;

STEELWIND_COMPONENT(UIEffects);

void UIEffects::Awake() { instance = this; }

void UIEffects::TextCounter(Text* text, int from, int to, float time, const std::string& additionalEndText,
                            const std::string& additionalStartText) {
    if (!text) return;
    auto running = counters_.find(text);
    if (running != counters_.end()) StopCoroutine(running->second);
    counters_[text] = StartCoroutine(TextCounterRoutine(text, from, to, time, additionalEndText, additionalStartText));
}

Routine UIEffects::TextCounterRoutine(Handle<Text> text, int from, int to, float time, std::string additionalEndText,
                                      std::string additionalStartText) {
    float t = 0.0f;
    while (text) {
        t = time > 0.0f ? std::min(1.0f, t + Time::deltaTime / time) : 1.0f;
        const float value = static_cast<float>(from) + static_cast<float>(to - from) * t;
        text->text = additionalStartText + std::to_string(std::lround(value)) + additionalEndText;
        if (t >= 1.0f) break;
        co_await NextFrame();
    }
}

void UIEffects::PlayRandomItemsPickAnimation(std::vector<Handle<UISelectableItem>> animatedItems,
                                             std::function<void()> onComplete, float pickAnimationMaxDelay,
                                             float addDurationPerItem, float pickAnimationMaxDuration, Ease curve) {
    StartCoroutine(RandomItemsPickRoutine(std::move(animatedItems), std::move(onComplete), pickAnimationMaxDelay,
                                          addDurationPerItem, pickAnimationMaxDuration, curve));
}

Routine UIEffects::RandomItemsPickRoutine(std::vector<Handle<UISelectableItem>> animatedItems,
                                          std::function<void()> onComplete, float pickAnimationMaxDelay,
                                          float addDurationPerItem, float pickAnimationMaxDuration, Ease curve) {
    constexpr float kFirstDelay = 0.1f;   // s between the first highlights
    auto delay = std::make_shared<float>(0.0f);
    const float duration = animatedItems.size() <= 1
                               ? 0.1f
                               : std::min(addDurationPerItem * static_cast<float>(animatedItems.size()),
                                          pickAnimationMaxDuration);
    Tweens::Float(kFirstDelay, pickAnimationMaxDelay, duration, [delay](float v) { *delay = v; })
        .SetEase(curve)
        .SetLink(*this);
    while (*delay < pickAnimationMaxDelay && !animatedItems.empty()) {
        for (const auto& item : animatedItems) {
            if (item) item->HighlightSlot();
            Taptic::Light();
            co_await WaitForSeconds(*delay);
        }
    }
    if (onComplete) onComplete();
}
