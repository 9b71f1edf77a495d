/*
 * Builds one endless tween sequence at Start in which each arrow's alpha rises to 1 and falls
 * back, each starting a little after the one before.
 */
#include "game/objects/Arrows.h"

#include <algorithm>
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"

STEELWIND_COMPONENT(Arrows);

using namespace engine;

void Arrows::Start() {
    // Reverses the list in place, so from here on index 0 is the arrow listed last.
    std::reverse(arrows.begin(), arrows.end());
    sequence = Tweens::Sequence();
    for (size_t i = 0; i < arrows.size(); ++i) {
        if (!arrows[i]) continue;
        Material* material = arrows[i]->material();
        Handle<MeshRenderer> renderer(arrows[i].get());
        // Arrow i starts at i * 0.1 s and takes 0.4 s there and back, so neighbours overlap; five
        // arrows make a 0.8 s round. A null entry keeps its time slot as a gap.
        sequence.Insert(static_cast<float>(i) * stagger,
                        Tweens::ToAlpha([renderer, material] { return renderer ? material->color() : Color{}; },
                                        [renderer, material](const Color& c) {
                                            if (renderer) material->SetColor(c);
                                        },
                                        1.0f, blinkTime)
                            .SetEase(Ease::Linear)
                            .SetLoops(2, LoopType::Yoyo));
    }
    // The endless loop belongs to the whole sequence; the arrows' own tweens must stay finite for
    // a round to end.
    sequence.SetLoops(-1).SetLink(*gameObject());
}

void Arrows::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("arrows", arrows);
    v.Field("revers", revers);
    v.Field("minAlpha", minAlpha);
    v.Field("maxAlpha", maxAlpha);
    v.Field("duration", duration);
    v.Field("delay", delay);
}
