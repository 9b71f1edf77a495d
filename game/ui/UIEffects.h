#pragma once
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>
#include "engine/core/Behaviour.h"
#include "engine/data/Template.h"
#include "engine/tween/Ease.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

class UISelectableItem;

// The screens' reward effects: icons flying from a point to a currency counter, a label counting a
// number up or down, and the roulette highlight that runs over a row of items before a prize is
// shown. The flying icons are drawn under this object, which covers the screen.
class UIEffects : public engine::Behaviour {
public:
    static inline engine::Handle<UIEffects> instance;   // the effects of the current scene
    static constexpr float iconGap = 0.01f;             // s of unscaled time between two icons leaving

    engine::Asset<engine::Template> UICoin;   // one flying icon: an image

    void Awake() override;

    // Flies icons (their number capped by IconsShown) from startRect's centre, spread over
    // startOffset units, through a point at midPoint of the way (moved at random up to 65 units and
    // by middleOffset) to endRect's centre, which punches as they land; each turns by
    // manualRotation degrees (0: at random) on the way. `duration` s of unscaled time per icon.
    // Nothing for no coins.
    void FlyCoins(engine::RectTransform* startRect, engine::RectTransform* endRect, int coinsCount, float duration,
                  const engine::Asset<engine::Sprite>& customSprite, float midPoint,
                  std::optional<glm::vec3> middleOffset = std::nullopt, float startOffset = 0.0f,
                  float manualRotation = 0.0f);
    // How many icons fly for a number of coins: up to 9 each, then 10, 15 and at most 25.
    static int IconsShown(int coinsCount);
    // The anchored position that centres `to` over the centre of `from`.
    static glm::vec2 SwitchToRectTransform(const engine::RectTransform& from, const engine::RectTransform& to);

    void Fields(engine::FieldVisitor& v) override;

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
    engine::Routine FlyCoinsRoutine(engine::Handle<engine::RectTransform> startRect,
                                    engine::Handle<engine::RectTransform> endRect, int icons, float duration,
                                    engine::Asset<engine::Sprite> customSprite, float midPoint,
                                    std::optional<glm::vec3> middleOffset, float startOffset, float manualRotation);
    void FlyIcon(engine::RectTransform& startRect, engine::RectTransform& endRect, float duration,
                 const engine::Asset<engine::Sprite>& customSprite, float midPoint,
                 std::optional<glm::vec3> middleOffset, float startOffset, float manualRotation);
    engine::Routine RandomItemsPickRoutine(std::vector<engine::Handle<UISelectableItem>> animatedItems,
                                           std::function<void()> onComplete, float pickAnimationMaxDelay,
                                           float addDurationPerItem, float pickAnimationMaxDuration,
                                           engine::Ease curve);
    engine::Routine TextCounterRoutine(engine::Handle<engine::Text> text, int from, int to, float time,
                                       std::string additionalEndText, std::string additionalStartText);

    std::unordered_map<const engine::Text*, engine::Coroutine> counters_;   // the count running on each label
};
