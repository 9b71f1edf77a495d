/*
 * Plays looping hand animations that show the player how to swipe or steer. SwipeAnimation and
 * SwipeOneDirection show the cursor's parent layer and either slide the hand back and forth or
 * build swipeSeque from strokes; InfinityCursor moves a separate cursor on its own. The loops are
 * endless: HideAll fades the swipe layer and stops the hand, while the figure eight runs until
 * OnDisable. The tweens use unscaled time, so they also play while the game is paused.
 */
#include "game/ui/UITutorial.h"

#include <array>
#include "engine/core/ComponentRegistry.h"
#include "engine/tween/TransformTweens.h"
#include "game/session/User.h"
#include "game/ui/UIScreen.h"

STEELWIND_COMPONENT(UITutorial);

using namespace engine;

namespace {

constexpr float kStrokeTime = 1.0f;     // s of a slide
constexpr float kLeanTime = 0.35f;      // s of leaning into it
constexpr float kBackTime = 0.3f;       // s of leaning back, and of each fade
constexpr float kSwipeY = 18.0f;        // units, the one-way hand's height
constexpr float kEightWidth = 180.0f;   // units from the middle of the figure eight to a side
constexpr float kEightHeight = 78.0f;   // units from its middle to the top of a loop

} // namespace

// The plain back-and-forth slide is not part of swipeSeque, so it is stopped through its target,
// the cursor.
void UITutorial::OnDisable() {
    swipeSeque.Kill();
    if (cursorSwipe) Tweens::Kill(cursorSwipe.get());
    if (infinityCursor) Tweens::Kill(infinityCursor.get());
}

void UITutorial::HideAll() {
    // A repeated call returns here and does not start the fades again.
    if (!running) return;
    if (clickAnimationGroup && clickAnimationGroup->alpha > 0.0f)
        UIScreen::FadeGroup(clickAnimationGroup.get(), 0.0f, clickFadeTime);
    swipeSeque.Kill();
    if (CanvasGroup* group = SwipeGroup()) UIScreen::FadeGroup(group, 0.0f, fadeInTime);
    if (cursorSwipe) {
        // The hand's slide, tilt and fade work on three different objects, the rect, its transform
        // and its image, so each is stopped separately.
        Tweens::Kill(cursorSwipe.get());
        Tweens::Kill(cursorSwipe->transform());
        Tweens::Kill(CursorImage());
    }
    running = false;
}

void UITutorial::SwipeAnimation(bool transparent) {
    running = true;
    ShowSwipeLayer();
    if (!cursorSwipe) return;
    // The plain mode swings between the current x and slideReach to its left, 1 s each way, with
    // no tilt or fade of the hand.
    if (!transparent) {
        Slide(cursorSwipe->anchoredPosition.x - slideReach, kStrokeTime).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
        return;
    }
    swipeSeque.Kill();
    swipeSeque = Tweens::Sequence();
    // One stroke to the left, then one to the right from 2.2 s, after the hand has faded back in
    // at 1.7 to 2 s. The second fade-in ends at 2.2 + 1.7 + 0.3 = 4.2 s, which is the length of a
    // loop.
    AppendStroke(0.0f, -swipeReach, -swipeTilt, 1.7f);
    AppendStroke(2.2f, swipeReach, swipeTilt, 1.7f);
    swipeSeque.SetLoops(-1).SetUpdate(true).SetLink(*gameObject());
}

void UITutorial::SwipeOneDirection(bool right) {
    // Shown only on stage 1, which the revive screen's title would call level 2.
    if (!User::instance || User::instance->currentStage != 1) return;
    running = true;
    swipeSeque.Kill();
    ShowSwipeLayer();
    if (!cursorSwipe) return;
    // A sequence killed in mid-stroke leaves the hand shifted, tilted or transparent, so all three
    // are reset before the new one is built.
    cursorSwipe->anchoredPosition = {0.0f, kSwipeY};
    cursorSwipe->transform()->SetLocalEulerAngles({0.0f, 0.0f, restTilt});
    if (UIImage* image = CursorImage()) image->color = Color::White();
    if (tutorText) tutorText->text = right ? "Swipe right to match" : "Swipe left to reject";
    swipeSeque = Tweens::Sequence();
    const float side = right ? 1.0f : -1.0f;
    // A loop lasts until the fade-in ends: 1.7 + 0.3 = 2 s to the right, 2.1 + 0.3 = 2.4 s to the
    // left.
    AppendStroke(0.0f, side * swipeReach, side * swipeTilt, right ? 1.7f : 2.1f);
    swipeSeque.SetLoops(-1).SetUpdate(true).SetLink(*gameObject());
}

void UITutorial::InfinityCursor() {
    if (!infinityCursor) return;
    infinityCursor->gameObject()->SetActive(true);
    // The position at the time of the call becomes the crossing of the eight. From (0, 0) the
    // points are (90, 78), (180, 0), (90, -78), (-90, 78), (-180, 0) and (-90, -78); the middle of
    // the third and fourth is the crossing again, and the closed path leads back to the start.
    const glm::vec2 start = infinityCursor->anchoredPosition;
    // Out of the crossing up to the right, round the right loop, through the crossing and round
    // the left loop back to it.
    const std::array<glm::vec3, 6> path{
        glm::vec3(start + glm::vec2(0.5f * kEightWidth, kEightHeight), 0.0f),
        glm::vec3(start + glm::vec2(kEightWidth, 0.0f), 0.0f),
        glm::vec3(start + glm::vec2(0.5f * kEightWidth, -kEightHeight), 0.0f),
        glm::vec3(start + glm::vec2(-0.5f * kEightWidth, kEightHeight), 0.0f),
        glm::vec3(start + glm::vec2(-kEightWidth, 0.0f), 0.0f),
        glm::vec3(start + glm::vec2(-0.5f * kEightWidth, -kEightHeight), 0.0f),
    };
    Handle<RectTransform> rect(infinityCursor.get());
    // Being speed-based, the path takes infinitySpeed as units per second, not as a duration. The
    // linear ease keeps the pace even where one lap joins the next.
    Tweens::Path([rect] { return rect ? glm::vec3(rect->anchoredPosition, 0.0f) : glm::vec3(0.0f); },
                 [rect](const glm::vec3& p) {
                     if (rect) rect->anchoredPosition = glm::vec2(p);
                 },
                 path, infinitySpeed, PathType::CatmullRom, true)
        .SetSpeedBased()
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Restart)
        .SetUpdate(true)
        .SetTarget(infinityCursor.get())
        .SetLink(*infinityCursor->gameObject());
}

// ---- Helpers ----

CanvasGroup* UITutorial::SwipeGroup() const {
    // The group sits on the cursor's parent, so fading it takes along whatever else lies in that
    // layer.
    if (!cursorSwipe || !cursorSwipe->transform()->parent()) return nullptr;
    return cursorSwipe->transform()->parent()->gameObject()->GetComponent<CanvasGroup>();
}

void UITutorial::ShowSwipeLayer() {
    if (!cursorSwipe || !cursorSwipe->transform()->parent()) return;
    cursorSwipe->transform()->parent()->gameObject()->SetActive(true);
    if (CanvasGroup* group = SwipeGroup()) {
        group->alpha = 0.0f;
        UIScreen::FadeGroup(group, 1.0f, fadeInTime);
    }
}

UIImage* UITutorial::CursorImage() const {
    return cursorSwipe ? cursorSwipe->gameObject()->GetComponent<UIImage>() : nullptr;
}

// Moves x alone, so the height set by SwipeOneDirection is kept.
Tween UITutorial::Slide(float x, float duration) const {
    Handle<RectTransform> rect(cursorSwipe.get());
    return Tweens::To([rect] { return rect ? rect->anchoredPosition.x : 0.0f; },
                      [rect](float value) {
                          if (rect) rect->anchoredPosition.x = value;
                      },
                      x, duration)
        .SetUpdate(true)
        .SetTarget(cursorSwipe.get());
}

// Needs cursorSwipe to be set; both swipe methods return before they reach a stroke without it.
Tween UITutorial::Tilt(float degrees, float duration) const {
    return DOLocalRotate(cursorSwipe->transform(), {0.0f, 0.0f, degrees}, duration).SetUpdate(true);
}

Tween UITutorial::FadeCursor(float alpha, float duration) const {
    UIImage* image = CursorImage();
    Handle<UIImage> target(image);
    return Tweens::ToAlpha([target] { return target ? target->color : Color{}; },
                           [target](const Color& c) {
                               if (target) target->color = c;
                           },
                           alpha, duration)
        .SetUpdate(true)
        .SetTarget(image);
}

// Called when the hand has just faded out, so the jump back to the middle is not seen.
void UITutorial::SnapBack() const {
    if (cursorSwipe) cursorSwipe->anchoredPosition.x = 0.0f;
}

// Inserts at absolute times, with fadeInAt counted from the stroke's start. With at 2.2 and
// fadeInAt 1.7 the hand slides from 2.2 to 3.2 s, straightens and fades out until 3.5 s, snaps
// back, and fades in from 3.9 to 4.2 s. A fadeInAt below 1.3 would overlap the fade-out and show
// the snap.
void UITutorial::AppendStroke(float at, float toX, float tilt, float fadeInAt) {
    Handle<UITutorial> self(this);
    swipeSeque.Insert(at, Slide(toX, kStrokeTime))
        .Insert(at, Tilt(tilt, kLeanTime).SetEase(Ease::OutSine))
        .Insert(at + kStrokeTime, Tilt(restTilt, kBackTime).SetEase(Ease::OutBack))
        .Insert(at + kStrokeTime, FadeCursor(0.0f, kBackTime))
        .InsertCallback(at + kStrokeTime + kBackTime, [self] {
            if (self) self->SnapBack();
        })
        .Insert(at + fadeInAt, FadeCursor(1.0f, kBackTime));
}

void UITutorial::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("clickAnimationGroup", clickAnimationGroup);
    v.Field("clickWaves", clickWaves);
    v.Field("cursorSwipe", cursorSwipe);
    v.Field("infinityCursor", infinityCursor);
    v.Field("tutorText", tutorText);
}
