/*
 * Keeps an authored sound component in step with one mixer voice, which it knows only by id. Play
 * and PlayOneShot call Sync first, which makes the voice if needed and pushes just the values that
 * differ from those last sent; stopping, pausing and queries go straight to the mixer. Live
 * components also sit in one shared list, joined in Awake and left in OnDestroy.
 */
#include "engine/audio/AudioSource.h"
#include <vector>
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"

namespace engine {
STEELWIND_COMPONENT(AudioSource);

namespace {

std::vector<AudioSource*>& sources() {
    static std::vector<AudioSource*> list;
    return list;
}

// Compares floats exactly, so the smallest change counts as a change and is sent.
bool operator==(const VoiceParams& a, const VoiceParams& b) {
    return a.volume == b.volume && a.pitch == b.pitch && a.loop == b.loop && a.mute == b.mute &&
           a.spatialBlend == b.spatialBlend && a.position == b.position;
}

} // namespace

void AudioSource::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("clip", clip);
    v.Field("volume", volume);
    v.Field("pitch", pitch);
    v.Field("loop", loop);
    v.Field("playOnAwake", playOnAwake);
    v.Field("mute", mute);
    v.Field("spatialBlend", spatialBlend);
}

void AudioSource::Awake() {
    slot_ = sources().size();
    sources().push_back(this);
}

void AudioSource::OnEnable() {
    // Runs on every enabling, not just the first, so switching the component off and on restarts
    // the clip.
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
    AudioServer::DestroyVoice(voice_);
    voice_ = 0;
    // Fills the gap with the last entry, so removal is quick but the list's order changes: with
    // three sources, destroying slot 0 moves slot 2 there. The slot stays SIZE_MAX if Awake never
    // ran, and the test then skips removal.
    if (slot_ < sources().size()) {
        sources()[slot_] = sources().back();
        sources()[slot_]->slot_ = slot_;
        sources().pop_back();
        slot_ = SIZE_MAX;
    }
}

void AudioSource::Play() {
    Sync();
    AudioServer::Play(voice_);
}

void AudioSource::Stop() { AudioServer::Stop(voice_); }
void AudioSource::Pause() { AudioServer::Pause(voice_); }
void AudioSource::UnPause() { AudioServer::UnPause(voice_); }

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    if (!oneShot) return;
    Sync();
    AudioServer::PlayOneShot(voice_, oneShot, volumeScale);
}

bool AudioSource::isPlaying() const { return AudioServer::State(voice_) == VoiceState::Playing; }
bool AudioSource::isPaused() const { return AudioServer::State(voice_) == VoiceState::Paused; }
int AudioSource::oneShotCount() const { return AudioServer::OneShotCount(voice_); }
float AudioSource::time() const { return AudioServer::Time(voice_); }

void AudioSource::Sync() {
    // The voice is made on first need, and again after a restart of the mixer.
    if (!AudioServer::IsVoice(voice_)) {
        voice_ = AudioServer::CreateVoice();
        if (!voice_) return;
        // Forgetting what was sent makes the checks below pass the clip and any non-default values
        // to the new voice.
        sentClip_ = nullptr;
        sentParams_ = VoiceParams{};
    }
    // SetClip stops the voice, so calling it with an unchanged clip would cut the sound on every
    // frame's Sync.
    if (sentClip_ != clip.ptr) {
        sentClip_ = clip.ptr;
        AudioServer::SetClip(voice_, sentClip_);
    }
    const VoiceParams params = Params();
    if (!(params == sentParams_)) {
        sentParams_ = params;
        AudioServer::SetParams(voice_, params);
    }
}

const std::vector<AudioSource*>& AudioSource::all() { return sources(); }

VoiceParams AudioSource::Params() const {
    VoiceParams p;
    p.volume = volume;
    p.pitch = pitch;
    p.loop = loop;
    p.mute = mute;
    p.spatialBlend = spatialBlend;
    // A 2D source leaves the position at zero, so its movement alone never causes a resend.
    if (spatialBlend > 0.0f) p.position = transform()->position();
    return p;
}

} // namespace engine
