#pragma once
// Internal to engine/tween: what each kind of tweener reads at start and writes as it plays.
#include "engine/tween/TweenSlot.h"

namespace engine::detail {

inline constexpr int CatmullRomSamples = 32;   // arc-length samples per curved path segment

// Takes the start values (and, for speed-based animations, the duration).
void Startup(Slot& s);
// Writes the value of a pass at progress u (0..1 of the pass, before easing).
void Apply(Slot& s, int pass, float u);
float EaseAt(const Slot& s, float u);

// Fill the offsets of shakes and punches.
void BuildShake(Slot& s, float duration, const glm::vec3& strength, bool perAxis, int vibrato, float randomness,
                bool ignoreZAxis, bool fadeOut);
void BuildPunch(Slot& s, const glm::vec3& direction, float duration, int vibrato, float elasticity);

} // namespace engine::detail
