/*
 * Keeps the enabled listeners in the order they were enabled, and the front one is heard;
 * disabling it hands over to the next, and enabling it again puts it last.
 */
#include "engine/audio/AudioListener.h"
#include <algorithm>
#include "engine/core/ComponentRegistry.h"

namespace engine {
STEELWIND_COMPONENT(AudioListener);

void AudioListener::OnEnable() { enabledListeners().push_back(this); }

void AudioListener::OnDisable() { std::erase(enabledListeners(), this); }

AudioListener* AudioListener::current() {
    auto& list = enabledListeners();
    return list.empty() ? nullptr : list.front();
}

std::vector<AudioListener*>& AudioListener::enabledListeners() {
    static std::vector<AudioListener*> list;
    return list;
}

} // namespace engine
