/*
 * Animates a stage's start hint: a marker that turns, pulses and fades, and a finger that taps
 * over it. Awake starts the marker's loops, Start begins the tapping and subscribes to the game's
 * run event, and LateUpdate keeps the finger on the marker. The run event hides both objects,
 * while disabling or destroying the component kills the tweens.
 */
#include "game/objects/StartCursorTarget.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/TransformTweens.h"
#include "game/session/User.h"
#include "game/session/Utilities.h"
#include "game/ui/UIScreen.h"

STEELWIND_COMPONENT(StartCursorTarget);

using namespace engine;

namespace {

// Null for a missing marker or one without a MeshRenderer; AnimateMarker then skips the fade.
MeshRenderer* MarkerImage(GameObject* marker) { return marker ? marker->GetComponent<MeshRenderer>() : nullptr; }

} // namespace

void StartCursorTarget::Awake() {
    if (!notInstance) instance = this;
    AnimateMarker();
}

void StartCursorTarget::Start() {
    if (hideOnStart && User::instance) {
        Handle<StartCursorTarget> self(this);
        // The subscription can outlast this component, so the callback checks a handle before
        // using it.
        User::instance->onGameRunned += [self] {
            if (self) self->HideMarkerAndCursor();
        };
    }
    StartTapping();
}

// The finger taps over the marker wherever the camera turns before the run.
void StartCursorTarget::LateUpdate() {
    if (cursorGuide && cursorGuide->gameObject()->activeInHierarchy() && targetToHead)
        Utilities::AllignRectToWorldPoint(*cursorGuide, targetToHead->transform()->position());
}

void StartCursorTarget::AnimateMarker() {
    if (!targetToHead) return;
    Transform* marker = targetToHead->transform();
    // A relative full turn ends at the angle it began with, so the linear loop restarts without a
    // visible jump. FastBeyond360 keeps the 360 degrees from being shortened to no turn.
    DOLocalRotate(marker, {0.0f, 0.0f, 360.0f}, markerTurnTime, RotateMode::FastBeyond360)
        .SetRelative()
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Restart)
        .SetLink(*targetToHead);
    // Relative, so 0.5 is added to the marker's own scale: from 1.0 it grows to 1.5 and shrinks
    // back, 2 s in all.
    DOScale(marker, glm::vec3(0.5f), markerPulseTime)
        .SetRelative()
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Yoyo)
        .SetLink(*targetToHead);
    if (MeshRenderer* image = MarkerImage(targetToHead.get())) {
        Material* material = image->material();
        Handle<MeshRenderer> renderer(image);
        // The material is touched only while its renderer is alive.
        Tweens::ToAlpha([renderer, material] { return renderer ? material->color() : Color{}; },
                        [renderer, material](const Color& c) {
                            if (renderer) material->SetColor("_Color", c);
                        },
                        0.0f, markerFadeTime)
            .SetLoops(-1, LoopType::Yoyo)
            .SetTarget(image)
            .SetLink(*targetToHead);
    }
}

void StartCursorTarget::StartTapping() {
    // A layer that is already at least partly visible is not faded in again.
    if (clickAnimationGroup && clickAnimationGroup->alpha <= 0.0f)
        UIScreen::FadeGroup(clickAnimationGroup.get(), 1.0f, layerFadeTime);
    if (!cursorGuide) return;
    Transform* cursor = cursorGuide->transform();
    // Each tap starts from the lifted scale, so it is set before the sequence is built.
    cursor->SetLocalScale(glm::vec3(cursorRestScale));
    Handle<Transform> lifted(cursor);
    sequence = Tweens::Sequence();
    // The lift is a separate tween started when the press completes, and it plays during the
    // interval that follows. Press and interval take 0.6 s each, so the finger is back at 1.3 when
    // the loop restarts after 1.2 s.
    sequence.Append(DOScale(cursor, 1.0f, tapTime).SetEase(Ease::InOutSine).OnComplete([lifted] {
                if (lifted)
                    DOScale(lifted.get(), cursorRestScale, tapTime).SetEase(Ease::InOutSine).SetUpdate(true);
            }))
        .AppendInterval(tapTime)
        .SetLoops(-1)
        .SetUpdate(true)
        .SetLink(*cursorGuide->gameObject());
}

void StartCursorTarget::HideMarkerAndCursor() {
    if (targetToHead) targetToHead->SetActive(false);
    if (cursorGuide) cursorGuide->gameObject()->SetActive(false);
}

void StartCursorTarget::StopTweens() {
    // The finger's lift is not part of the sequence, so it has to be killed by its target, the
    // cursor's transform, below.
    sequence.Kill();
    if (targetToHead) {
        Tweens::Kill(targetToHead->transform());
        Tweens::Kill(MarkerImage(targetToHead.get()));
    }
    if (cursorGuide) Tweens::Kill(cursorGuide->transform());
    Tweens::Kill(transform());
    Tweens::Kill(gameObject());
}

void StartCursorTarget::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("notInstance", notInstance);
    v.Field("hideOnStart", hideOnStart);
    v.Field("clickAnimationGroup", clickAnimationGroup);
    v.Field("targetToHead", targetToHead);
    v.Field("cursorGuide", cursorGuide);
}
