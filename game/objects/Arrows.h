#pragma once
#include <vector>
#include "engine/core/Behaviour.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Sequence.h"

// A row of guide arrows that light up one after another, over and over, from the last listed to
// the first: list them from the far end so that the light runs along the way to go.
class Arrows : public engine::Behaviour {
public:
    std::vector<engine::Handle<engine::MeshRenderer>> arrows;   // the arrows, each with its faint material
    // Present in the data; the blinking uses its own timing.
    bool revers = false;
    float minAlpha = 0.2f;
    float maxAlpha = 1.0f;
    float duration = 0.25f;
    float delay = 0.25f;

    static constexpr float stagger = 0.1f;     // s between two arrows lighting up
    static constexpr float blinkTime = 0.2f;   // s for an arrow to light fully, and as long to fade again

    void Start() override;
    void OnDestroy() override { sequence.Kill(); }
    void Fields(engine::FieldVisitor& v) override;

private:
    engine::Sequence sequence;
};
