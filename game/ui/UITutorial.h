#pragma once
#include "engine/core/Behaviour.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"

// Hand-cursor hints over the game: a swiping hand, a one-way swipe with its instruction (on the
// second level only) and a hand tracing a figure eight. The touch input hides them on a release.
class UITutorial : public engine::Behaviour {
public:
    engine::Handle<engine::CanvasGroup> clickAnimationGroup;   // a tap hint, faded out by HideAll
    engine::Handle<engine::CanvasGroup> clickWaves;            // held; not animated here
    engine::Handle<engine::RectTransform> cursorSwipe;         // the swiping hand; its parent carries a fading group
    engine::Handle<engine::RectTransform> infinityCursor;      // the figure-eight hand
    engine::Handle<engine::Text> tutorText;                    // the instruction
    bool running = false;                                      // a swipe hint is showing
    engine::Sequence swipeSeque;                               // the swipe's timeline

    static constexpr float fadeInTime = 0.5f;        // s, the swipe layer appearing and going
    static constexpr float clickFadeTime = 0.35f;    // s, the tap hint going
    static constexpr float swipeReach = 200.0f;      // units the hand travels each way
    static constexpr float swipeTilt = 55.0f;        // degrees the hand leans into a swipe
    static constexpr float restTilt = 10.0f;         // degrees it leans at rest
    static constexpr float slideReach = 280.0f;      // units of the plain swipe to the left
    static constexpr float infinitySpeed = 400.0f;   // units per s along the figure eight

    void OnDisable() override;
    void Fields(engine::FieldVisitor& v) override;

    // Fades the hints away and stops the swipe; nothing unless a swipe hint runs.
    void HideAll();
    // The hand slides left and back; `transparent`: to either side, fading between the strokes.
    void SwipeAnimation(bool transparent);
    // On the second level only: the hand swipes one way under its instruction.
    void SwipeOneDirection(bool right);
    // The figure-eight hand, around where it stands.
    void InfinityCursor();

private:
    engine::CanvasGroup* SwipeGroup() const;
    void ShowSwipeLayer();
    engine::UIImage* CursorImage() const;
    engine::Tween Slide(float x, float duration) const;
    engine::Tween Tilt(float degrees, float duration) const;
    engine::Tween FadeCursor(float alpha, float duration) const;
    void SnapBack() const;
    // One stroke of the transparent or one-way swipe: slide and lean out, lean back while fading,
    // jump back to the middle; `fadeInAt` s after the stroke's start the hand shows again.
    void AppendStroke(float at, float toX, float tilt, float fadeInAt);
};
