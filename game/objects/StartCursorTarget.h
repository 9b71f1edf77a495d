#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

// The tap hint of a stage's start: a spinning, pulsing marker over the first target (the fighter
// and the camera face that target when the stage starts) and a tapping finger on the hint's
// screen layer, both hidden once the game runs.
class StartCursorTarget : public engine::Behaviour {
public:
    static inline engine::Handle<StartCursorTarget> instance;   // the stage's hint
    bool notInstance = false;                                   // does not become instance
    bool hideOnStart = true;                                    // hides the marker and the cursor once the game runs
    engine::Handle<engine::CanvasGroup> clickAnimationGroup;    // the hint's screen layer
    engine::Handle<engine::GameObject> targetToHead;            // the marker; its parent is the target
    engine::Handle<engine::RectTransform> cursorGuide;          // the tapping finger

    static constexpr float markerTurnTime = 2.0f;     // s for one turn of the marker
    static constexpr float markerPulseTime = 1.0f;    // s for the marker to grow by half, and back
    static constexpr float markerFadeTime = 0.5f;     // s for the marker to fade out, and back
    static constexpr float layerFadeTime = 0.35f;     // s, the hint layer fading in
    static constexpr float tapTime = 0.6f;            // s of real time for each half of a tap, and the pause
    static constexpr float cursorRestScale = 1.3f;    // the finger's scale when lifted

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDisable() override { StopTweens(); }
    void OnDestroy() override { StopTweens(); }
    void Fields(engine::FieldVisitor& v) override;

private:
    void AnimateMarker();
    void StartTapping();
    void HideMarkerAndCursor();
    void StopTweens();

    engine::Sequence sequence;   // the tapping
};
