/*
 * Calls from the game start or restart short tweened animations, and Update only follows the fever
 * bar until its time runs out. Floating labels are copies made by FloatingLabel and passed to
 * FloatAndVanish, which destroys them at the end. The fixed coin, size-up and near-miss labels are
 * reused, so they are stopped and reset before they play again. Tweens carry a target because Kill
 * and IsTweening look them up by it, and the coin and point counters use that check to tell
 * whether a run is still going.
 */
#include "game/ui/UIPopups.h"

#include <string>
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/core/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "game/character/Fighter.h"
#include "game/session/User.h"
#include "game/session/Utilities.h"
#include "game/ui/UIScreen.h"

using namespace engine;

STEELWIND_COMPONENT(UIPopups);

namespace {

constexpr float kFeverFade = 0.3f;
constexpr float kPickupFade = 0.25f;
constexpr float kPickupHold = 1.0f;
constexpr float kFloatIn = 0.3f;
constexpr float kFloatHold = 0.35f;
constexpr float kFloatOut = 0.35f;
constexpr float kFloatRise = 35.0f;     // units
constexpr float kFloatTime = 0.7f;
constexpr float kSizeUpIn = 0.3f;
constexpr float kSizeUpHold = 0.5f;
constexpr float kSizeUpOut = 0.35f;
constexpr float kSizeUpTime = 0.9f;
constexpr glm::vec2 kSizeUpStart{0.0f, 80.0f};

// Has no target or link of its own; the sequence it is put into carries both.
Tween FadeText(const Handle<Text>& text, float alpha, float duration) {
    return Tweens::To([text] { return text ? text->color.a : 0.0f; },
                      [text](float a) {
                          if (text) text->color.a = a;
                      },
                      alpha, duration);
}

// A group's alpha on game time, targeted at the group so that Tweens::Kill(group) stops it.
Tween FadeGroup(CanvasGroup* group, float alpha, float duration) {
    Handle<CanvasGroup> g(group);
    return Tweens::To([g] { return g ? g->alpha : 0.0f; },
                      [g](float a) {
                          if (g) g->alpha = a;
                      },
                      alpha, duration)
        .SetTarget(group)
        .SetLink(*group);
}

// The end height is taken from the position at the moment of the call, so the label must be placed
// first: from y 0 it ends at 35 with kFloatRise, from y 80 at 115. The rect must not be null, as
// it is read here at once.
Tween Rise(RectTransform* rect, float by, float duration) {
    Handle<RectTransform> r(rect);
    const glm::vec2 to = rect->anchoredPosition + glm::vec2(0.0f, by);
    return Tweens::To([r] { return r ? r->anchoredPosition : glm::vec2(0.0f); },
                      [r](const glm::vec2& p) {
                          if (r) r->anchoredPosition = p;
                      },
                      to, duration);
}

// Callers that must find or stop the punch later add a target themselves.
Tween Punch(Component* c, float amplitude) {
    return DOPunchScale(c->transform(), glm::vec3(amplitude), UIPopups::punchTime, 3, 0.0f).SetLink(*c);
}

// Fades in, holds and fades out a label while it rises; then a copy is destroyed and the label
// itself deactivated.
void FloatAndVanish(Text& text, float fadeIn, float hold, float fadeOut, float rise, float riseTime, bool copy) {
    Handle<Text> label(&text);
    auto* rect = text.GetComponent<RectTransform>();
    text.color.a = 0.0f;
    // The fades and the hold set the length, 0.3 + 0.35 + 0.35 = 1 s for a floating "+" label; its
    // rise is inserted beside them at 0 and ends earlier, at 0.7 s.
    Tweens::Sequence()
        .Append(FadeText(label, 1.0f, fadeIn).SetEase(Ease::InOutSine))
        .AppendInterval(hold)
        .Append(FadeText(label, 0.0f, fadeOut).SetEase(Ease::InOutSine))
        .Insert(0.0f, Rise(rect, rise, riseTime).SetEase(Ease::InOutSine))
        .AppendCallback([label, copy] {
            if (!label) return;
            if (copy) Destroy(label->gameObject());
            else label->gameObject()->SetActive(false);
        })
        .SetTarget(&text)
        .SetLink(text);
}

} // namespace

void UIPopups::Update() {
    if (!feverModeON) return;
    // A missing user or fighter counts as no time left, which closes the fever bar.
    const Fighter* player = User::instance ? User::instance->fighter.get() : nullptr;
    const float left = player ? player->feverModeTime : 0.0f;
    if (feverModeSlider) {
        // The maximum grows before the value is set so that the value fits: with a maximum of 5
        // and 8 left, it becomes 8 and the bar is full.
        if (left > feverModeSlider->maxValue) feverModeSlider->maxValue = left;
        feverModeSlider->SetValueWithoutNotify(left);
    }
    if (left > 0.0f) return;
    if (feverModeGroup) {
        Tweens::Kill(feverModeGroup.get());
        FadeGroup(feverModeGroup.get(), 0.0f, kFeverFade);
    }
    feverModeON = false;
}

// Only the first call fades the bar in; the badge is punched on later calls too. The fighter's
// feverModeTime has to be above zero by the next Update, which otherwise closes the bar again.
void UIPopups::FeverModePopup() {
    if (!feverModeON) {
        if (feverModeGroup) {
            feverModeGroup->gameObject()->SetActive(true);
            feverModeGroup->alpha = 0.0f;
            Tweens::Kill(feverModeGroup.get());
            FadeGroup(feverModeGroup.get(), 1.0f, kFeverFade);
        }
        feverModeON = true;
    } else if (feverModeGroup) {
        feverModeGroup->transform()->SetLocalScale(glm::vec3(1.0f));
    }
    if (feverModePopup) Punch(feverModePopup.get(), 0.2f);
}

void UIPopups::CoinPickup(int coins) {
    if (!coinsPickup) return;
    CanvasGroup* group = coinsPickup.get();
    // Must be read before the Kill below. 5 coins show "+5"; 3 more while the group is still
    // tweening show "+8", but 3 after it has ended show "+3".
    const bool showing = Tweens::IsTweening(group);
    lastCoins = showing ? lastCoins + coins : coins;
    if (Text* label = group->GetComponentInChildren<Text>(true)) label->text = "+" + std::to_string(lastCoins);
    Tweens::Kill(group);
    // The alpha is not reset, so a pickup while the counter shows goes on from the current alpha
    // instead of blinking.
    Tweens::Sequence()
        .Append(FadeGroup(group, 1.0f, kPickupFade))
        .AppendInterval(kPickupHold)
        .Append(FadeGroup(group, 0.0f, kPickupFade))
        .SetTarget(group)
        .SetLink(*group);
    // A punch killed partway can leave the scale off 1, and the new punch would start from there.
    group->transform()->SetLocalScale(glm::vec3(1.0f));
    Punch(group, 0.2f).SetTarget(group);
}

// A non-null result has both a Text and a RectTransform, which is why the callers dereference
// GetComponent<Text>() unchecked.
RectTransform* UIPopups::FloatingLabel(const std::string& text) {
    if (!addPointsText) return nullptr;
    GameObject* copy = Instantiate(addPointsText->gameObject(), addPointsText->transform()->parent());
    copy->SetActive(true);
    auto* label = copy->GetComponent<Text>();
    auto* rect = copy->GetComponent<RectTransform>();
    if (!label || !rect) return nullptr;
    label->text = text;
    rect->anchoredPosition = glm::vec2(0.0f);
    return rect;
}

void UIPopups::CountRuby() {
    if (RectTransform* rect = FloatingLabel("+1"))
        FloatAndVanish(*rect->GetComponent<Text>(), kFloatIn, kFloatHold, kFloatOut, kFloatRise, kFloatTime, true);
}

void UIPopups::CountOneAtPoint(const glm::vec3& worldPos) {
    RectTransform* rect = FloatingLabel("+1");
    if (!rect) return;
    // Has to come before FloatAndVanish, which fixes the end of the rise from the current
    // position.
    Utilities::AllignRectToWorldPoint(*rect, worldPos);
    FloatAndVanish(*rect->GetComponent<Text>(), kFloatIn, kFloatHold, kFloatOut, kFloatRise, kFloatTime, true);
}

void UIPopups::SizeUp() {
    if (!sizeUpText) return;
    sizeUpText->gameObject()->SetActive(true);
    // The previous run would otherwise go on moving the label and deactivate it in the middle of
    // this one.
    Tweens::Kill(sizeUpText.get());
    if (auto* rect = sizeUpText->GetComponent<RectTransform>()) rect->anchoredPosition = kSizeUpStart;
    FloatAndVanish(*sizeUpText, kSizeUpIn, kSizeUpHold, kSizeUpOut, kFloatRise, kSizeUpTime, false);
}

void UIPopups::CountPoints() {
    // The punch on the total is the combo's clock. It starts only when none is running, so later
    // calls do not extend its 0.7 s: calls at 0, 0.3 and 0.6 s add 1, 2 and 3, 6 points in all,
    // and one at 0.8 s adds 1 again.
    const bool animating = pointsText && Tweens::IsTweening(pointsText->transform());
    pointsCombo = animating ? pointsCombo + 1 : 1;
    points += pointsCombo;
    if (RectTransform* rect = FloatingLabel("+" + std::to_string(pointsCombo)))
        FloatAndVanish(*rect->GetComponent<Text>(), kFloatIn, kFloatHold, kFloatOut, kFloatRise, kFloatTime, true);
    if (!pointsText) return;
    pointsText->text = std::to_string(points);
    if (!animating) Punch(pointsText.get(), 1.1f).SetTarget(pointsText->transform());
}

void UIPopups::AddCombo(int /*combo*/) {
    if (!ComboText) return;
    // The sequence and the punch both target the label, so this stops both; alpha and scale are
    // then reset because either may have been cut off partway.
    Tweens::Kill(ComboText.get());
    ComboText->color.a = 0.0f;
    ComboText->transform()->SetLocalScale(glm::vec3(1.0f));
    ComboText->text = "NEAR\nMISS!";
    Tweens::Sequence()
        .Append(FadeText(ComboText, 1.0f, kPickupFade))
        .AppendInterval(kPickupHold)
        .Append(FadeText(ComboText, 0.0f, kPickupFade))
        .SetTarget(ComboText.get())
        .SetLink(*ComboText);
    Punch(ComboText.get(), 0.2f).SetTarget(ComboText.get());
}

void UIPopups::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("ComboText", ComboText);
    v.Field("pointsText", pointsText);
    v.Field("addPointsText", addPointsText);
    v.Field("sizeUpText", sizeUpText);
    v.Field("keysGroup", keysGroup);
    v.Field("coinsPickup", coinsPickup);
    v.Field("feverModePopup", feverModePopup);
    v.Field("feverModeGroup", feverModeGroup);
    v.Field("feverModeSlider", feverModeSlider);
}
