/*
 * Runs three timed UI effects, each started by a plain method that hands its arguments to a
 * coroutine. An icon flight launches clones of the icon template one by one; each clone is then
 * carried by its own tweens, and the last step of its path destroys it. A number count is
 * remembered per label, so that a new one can replace the old. The item highlight loops at a pace
 * that a tween changes alongside it. Flights run on unscaled time, the other two on game time.
 */
#include "game/ui/UIEffects.h"

#include <algorithm>
#include <cmath>
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UIImage.h"
#include "game/services/Taptic.h"
#include "game/ui/UISelectableItem.h"

using namespace engine;

STEELWIND_COMPONENT(UIEffects);

namespace {

// The two legs together take 0.33 + 0.77 = 1.1 of the duration: with 1 s an icon is destroyed at
// 1.1 s, shortly after its turn has ended at 1 s.
constexpr float kMidShare = 0.33f;       // of the duration, out to the middle point
constexpr float kEndShare = 0.77f;       // of the duration, on to the target
constexpr float kMiddleSpread = 65.0f;   // units of random shift of the middle point
constexpr float kIconFadeIn = 0.15f;     // s
constexpr float kIconPunch = 1.2f;
constexpr float kIconPunchTime = 1.0f;   // s
constexpr float kTargetPunch = 0.2f;
constexpr float kTargetPunchAt = 0.975f; // of the duration: the first icon lands
constexpr float kTargetPunchTime = 1.5f; // s
constexpr float kRandomTurn = 720.0f;    // degrees, either way, when no turn is given

} // namespace

void UIEffects::Awake() { instance = this; }

// ---- flying icons ----

int UIEffects::IconsShown(int coinsCount) {
    // A negative count gives 0, which FlyCoins takes as nothing to fly. Each limit belongs to the
    // next step: 39 gives 10 icons, 40 gives 15.
    if (coinsCount < 10) return std::max(0, coinsCount);
    if (coinsCount < 40) return 10;
    if (coinsCount < 500) return 15;
    return 25;
}

// The centre of `from` goes to the screen and back into `to`'s own space, measured from its pivot;
// taking off the rect's centre makes up for a pivot that isn't in the middle. Local x 100,
// anchored x 20 and centre x 5 give 115. The sum holds only while `to` has unit scale and no
// rotation against its parent.
glm::vec2 UIEffects::SwitchToRectTransform(const RectTransform& from, const RectTransform& to) {
    const glm::vec2 screenPoint = from.LocalPointToScreenPoint(from.rect().center());
    glm::vec2 local(0.0f);
    to.ScreenPointToLocalPoint(screenPoint, local);
    return local + to.anchoredPosition - to.rect().center();
}

void UIEffects::FlyCoins(RectTransform* startRect, RectTransform* endRect, int coinsCount, float duration,
                         const Asset<Sprite>& customSprite, float midPoint, std::optional<glm::vec3> middleOffset,
                         float startOffset, float manualRotation) {
    const int icons = IconsShown(coinsCount);
    if (icons == 0 || !startRect || !endRect) return;
    StartCoroutine(FlyCoinsRoutine(startRect, endRect, icons, duration, customSprite, midPoint, middleOffset,
                                   startOffset, manualRotation));
}

// Parameters are values and handles, not references: the coroutine goes on after FlyCoins has
// returned, and either rect may be gone by the next icon.
Routine UIEffects::FlyCoinsRoutine(Handle<RectTransform> startRect, Handle<RectTransform> endRect, int icons,
                                   float duration, Asset<Sprite> customSprite, float midPoint,
                                   std::optional<glm::vec3> middleOffset, float startOffset, float manualRotation) {
    DOPunchScale(endRect->transform(), glm::vec3(kTargetPunch), kTargetPunchTime, 10)
        .SetDelay(kTargetPunchAt * duration)
        .SetUpdate(true)
        .SetLink(*endRect);
    Taptic::Light();
    for (int i = 0; i < icons; ++i) {
        if (!startRect || !endRect) co_return;
        FlyIcon(*startRect, *endRect, duration, customSprite, midPoint, middleOffset, startOffset, manualRotation);
        co_await WaitForSecondsRealtime(iconGap);
    }
}

void UIEffects::FlyIcon(RectTransform& startRect, RectTransform& endRect, float duration,
                        const Asset<Sprite>& customSprite, float midPoint, std::optional<glm::vec3> middleOffset,
                        float startOffset, float manualRotation) {
    if (!UICoin || !UICoin->root()) return;
    GameObject* built = Instantiate(UICoin->root(), transform());
    auto* icon = built->GetComponent<RectTransform>();
    auto* image = built->GetComponent<UIImage>();
    if (!icon) {
        Destroy(built);
        return;
    }
    if (image && customSprite) image->sprite = customSprite;
    const glm::vec2 start = SwitchToRectTransform(startRect, *icon) + Random::insideUnitCircle() * startOffset;
    const glm::vec2 end = SwitchToRectTransform(endRect, *icon);
    // With start x 0, end x 1000 and midPoint 0.1 the turning point lies at x 100, then shifts by
    // up to 65 units, differently for each icon. The z of middleOffset is dropped.
    glm::vec2 middle = start + (end - start) * midPoint + Random::insideUnitCircle() * kMiddleSpread;
    if (middleOffset) middle += glm::vec2(*middleOffset);
    icon->anchoredPosition = start;

    // The depth of the way there is not drawn: the HUD's canvas is flat.
    Handle<RectTransform> rect(icon);
    // The tweens go on after this call returns, so their lambdas hold a handle and check it at
    // each step.
    auto move = [rect](glm::vec2 to, float time) {
        return Tweens::To([rect] { return rect ? rect->anchoredPosition : glm::vec2(0.0f); },
                          [rect](const glm::vec2& p) {
                              if (rect) rect->anchoredPosition = p;
                          },
                          to, time);
    };
    Handle<GameObject> object(built);
    // The first leg slows into the middle point and the second gathers speed from it, so the icon
    // seems to hang there. Destroying the icon has to stay the last step of the path.
    Tweens::Sequence()
        .Append(move(middle, kMidShare * duration).SetEase(Ease::OutQuint))
        .Append(move(end, kEndShare * duration).SetEase(Ease::InQuint))
        .AppendCallback([object] {
            Taptic::Light();
            if (object) Destroy(object.get());
        })
        .SetUpdate(true)
        .SetLink(*built);
    if (image) {
        image->color.a = 0.0f;
        Handle<UIImage> look(image);
        Tweens::Float(0.0f, 1.0f, kIconFadeIn, [look](float a) {
            if (look) look->color.a = a;
        }).SetUpdate(true).SetLink(*built);
    }
    const float turn = manualRotation != 0.0f ? manualRotation : Random::Range(-kRandomTurn, kRandomTurn);
    Transform* t = built->transform();
    Tweens::Float(0.0f, turn, duration, [rect](float degrees) {
        if (rect) rect->transform()->SetLocalEulerAngles(glm::vec3(0.0f, 0.0f, degrees));
    }).SetUpdate(true).SetLink(*built);
    DOPunchScale(t, glm::vec3(kIconPunch), kIconPunchTime).SetUpdate(true).SetLink(*built);
}

void UIEffects::TextCounter(Text* text, int from, int to, float time, const std::string& additionalEndText,
                            const std::string& additionalStartText) {
    if (!text) return;
    // Two counts on one label would overwrite each other's number every frame, so the old one
    // stops before its entry is replaced.
    auto running = counters_.find(text);
    if (running != counters_.end()) StopCoroutine(running->second);
    counters_[text] = StartCoroutine(TextCounterRoutine(text, from, to, time, additionalEndText, additionalStartText));
}

Routine UIEffects::TextCounterRoutine(Handle<Text> text, int from, int to, float time, std::string additionalEndText,
                                      std::string additionalStartText) {
    float t = 0.0f;
    while (text) {
        // The step is added before the text is written: from 1 to 51 over 0.5 s, a first frame of
        // 0.1 s gives t = 0.2 and shows 11. A time of 0 or less goes straight to `to`.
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
    // Shared between this coroutine and the tween's setter, as either may end first.
    auto delay = std::make_shared<float>(0.0f);
    // Five items at 0.4 s each give 2 s, or the maximum if that is lower; a single item gets 0.1 s
    // whatever the caller passes.
    const float duration = animatedItems.size() <= 1
                               ? 0.1f
                               : std::min(addDurationPerItem * static_cast<float>(animatedItems.size()),
                                          pickAnimationMaxDuration);
    Tweens::Float(kFirstDelay, pickAnimationMaxDelay, duration, [delay](float v) { *delay = v; })
        .SetEase(curve)
        .SetLink(*this);
    // The delay is checked only between passes, so the highlight ends on the last item even when
    // the tween finishes in mid-pass. An empty list goes straight to onComplete.
    while (*delay < pickAnimationMaxDelay && !animatedItems.empty()) {
        for (const auto& item : animatedItems) {
            if (item) item->HighlightSlot();
            Taptic::Light();
            co_await WaitForSeconds(*delay);
        }
    }
    if (onComplete) onComplete();
}

void UIEffects::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("UICoin", UICoin);
}
