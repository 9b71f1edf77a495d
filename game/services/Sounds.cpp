#include "game/services/Sounds.h"

#include <string>
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Objects.h"
#include "engine/data/Assets.h"

namespace {

// Made at the first sound and kept across scene loads; made again after an engine reset.
engine::AudioSource& Channel() {
    static engine::Handle<engine::AudioSource> channel;
    if (!channel) {
        engine::GameObject* speaker = engine::GameObject::Create("Sounds");
        engine::DontDestroyOnLoad(speaker);
        auto* source = speaker->AddComponent<engine::AudioSource>();
        source->playOnAwake = false;
        channel = source;
    }
    return *channel;
}

} // namespace

void Sounds::PlayClip(std::string_view key) {
    if (auto clip = engine::Assets::Load<engine::AudioClip>(std::string(key))) Channel().PlayOneShot(clip);
}
