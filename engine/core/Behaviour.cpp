/*
 * Passes coroutine calls to Routines with this object as owner, and stops its remaining routines
 * on destruction.
 */
#include "engine/core/Behaviour.h"

namespace engine {

Behaviour::~Behaviour() { Routines::StopAll(this); }

Coroutine Behaviour::StartCoroutine(Routine routine) { return Routines::Start(this, std::move(routine)); }

void Behaviour::StopCoroutine(Coroutine& coroutine) {
    Routines::Stop(coroutine);
    coroutine = {};
}

void Behaviour::StopAllCoroutines() { Routines::StopAll(this); }

} // namespace engine
