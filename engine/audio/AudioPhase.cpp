/*
 * Runs in the render phase through a hook and does nothing until the audio server is initialized.
 * The listener moves before the sources sync, and the server advances last, so it mixes this
 * frame's positions. Without an enabled listener the last pose stays.
 */
#include "engine/audio/AudioPhase.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioServer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {
[[maybe_unused]] const int hook = Engine::AddHook(FramePhase::Render, &AudioPhase::Run);
} // namespace

void AudioPhase::Run() {
    if (!AudioServer::initialized()) return;
    if (AudioListener* listener = AudioListener::current())
        AudioServer::SetListener(listener->transform()->position(), listener->transform()->rotation());
    for (AudioSource* source : AudioSource::all())
        if (source->isActiveAndEnabled()) source->Sync();
    AudioServer::Advance(Time::unscaledDeltaTime);
}

} // namespace engine
