/*
 * Plays effects and music for static callers through the one instance that is kept. Clips are
 * found by key in a table that Awake fills, and a request is dropped when the player, the switch
 * or the source it needs is missing. Music goes through PlayMusic, which raises musicStarted_;
 * while that is up, Update watches the source and moves on to the next track once it is neither
 * playing nor paused.
 */
#include "game/services/AudioHandler.h"

#include "engine/audio/AudioServer.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/store/Prefs.h"

STEELWIND_COMPONENT(AudioHandler);

using engine::Prefs;

namespace {

// A fresh process reads the stored switches again.
[[maybe_unused]] const bool resetHooked = [] {
    engine::Engine::onReset() += [] {
        // Both switches go off first because LoadAudioSettings only ever turns them on. Music goes
        // through SetMusicOn so that a player still present stops too.
        AudioHandler::soundsOn = false;
        AudioHandler::SetMusicOn(false);
    };
    return true;
}();

} // namespace

// ---- life cycle ----

void AudioHandler::Awake() {
    // The player of the first game scene stays; the copies later scenes bring go at once.
    if (instance && instance.get() != this) {
        engine::Destroy(gameObject());
        return;
    }
    // Set before LoadAudioSettings, as SetMusicOn reaches the music source through it.
    instance = this;
    engine::DontDestroyOnLoad(gameObject());
    for (const auto& clip : clips)
        if (clip) clipsByKey_[clip.name] = clip.ptr;
    LoadAudioSettings();
}

// A track that has played out hands over to the next; a paused one (during an ad) waits.
void AudioHandler::Update() {
    if (!musicStarted_ || !musicSource || !engine::AudioServer::initialized()) return;
    if (musicSource->isPlaying() || musicSource->isPaused()) return;
    PlayNextTrack();
}

// ---- switches ----

void AudioHandler::SetMusicOn(bool on) {
    musicOn_ = on;
    AudioHandler* self = instance.get();
    if (!self || !self->musicSource) return;
    // A paused track counts as playing, so switching music on during an ad does not restart it.
    const bool playing = self->musicSource->isPlaying() || self->musicSource->isPaused();
    if (on && !playing) self->PlayMusic(self->musicSource->clip.ptr);
    if (!on) {
        // Left set, it would make Update take the stopped track for one that has played out and
        // start the next.
        self->musicStarted_ = false;
        if (playing) self->musicSource->Stop();
    }
}

void AudioHandler::LoadAudioSettings() {
    // A setting not stored yet reads as 1, so music and sounds are on at the first start.
    if (Prefs::GetInt("music", 1) == 1) SetMusicOn(true);
    if (Prefs::GetInt("sounds", 1) == 1) soundsOn = true;
}

void AudioHandler::SaveAudioSettings() {
    Prefs::SetInt("music", musicOn_ ? 1 : 0);
    Prefs::SetInt("sounds", soundsOn ? 1 : 0);
}

// ---- effects ----

void AudioHandler::PlayClip(std::string_view clipKey) {
    AudioHandler* self = instance.get();
    if (!self || !soundsOn || !self->soundSource) return;
    if (auto clip = self->Clip(clipKey)) self->soundSource->PlayOneShot(clip);
}

void AudioHandler::PlayClip(std::string_view clipKey, float volume, float pitch) {
    AudioHandler* self = instance.get();
    if (!self || !soundsOn || !self->soundSource) return;
    auto clip = self->Clip(clipKey);
    if (!clip) return;
    self->soundSource->pitch = pitch;
    self->soundSource->PlayOneShot(clip, volume);
}

void AudioHandler::PlayClipLoop(std::string_view clipKey) {
    AudioHandler* self = instance.get();
    if (!self || !soundsOn || !self->soundLoopSource) return;
    auto clip = self->Clip(clipKey);
    if (!clip) return;
    // Only the clip is set here; whether it repeats depends on the source's own settings.
    self->soundLoopSource->clip = {std::string(clipKey), clip};
    self->soundLoopSource->Play();
}

void AudioHandler::PlayRapid(std::string_view clipKey, float delay) {
    AudioHandler* self = instance.get();
    // The key is checked before the running repetition is stopped, so an unknown key leaves that
    // one going.
    if (!self || !soundsOn || !self->Clip(clipKey)) return;
    // The old repetition stops before rapidVar_ is overwritten, as nothing else here refers to it.
    StopRapidPlay();
    self->rapidVar_ = self->StartCoroutine(self->RapidPlay(std::string(clipKey), delay));
}

void AudioHandler::StopRapidPlay() {
    if (AudioHandler* self = instance.get()) self->StopCoroutine(self->rapidVar_);
}

// The key is an owned string because the routine outlives the call that started it. PlayClip tests
// the switch each round, so turning sounds off silences the loop without ending it.
engine::Routine AudioHandler::RapidPlay(std::string key, float delay) {
    while (true) {
        PlayClip(key);
        co_await engine::WaitForSeconds(delay);
    }
}

// ---- music ----

void AudioHandler::LoadMusic(std::string_view musicKey) {
    AudioHandler* self = instance.get();
    if (!self || !musicOn_ || !self->musicSource) return;
    if (auto clip = self->Clip(musicKey)) self->PlayMusic(clip);
}

void AudioHandler::PlayMusic(const std::shared_ptr<engine::AudioClip>& clip) {
    if (!clip) return;
    // The clip is replaced only if it differs, but Play follows either way.
    if (musicSource->clip.ptr != clip) musicSource->clip = {clip->name(), clip};
    musicSource->Play();
    musicStarted_ = true;
}

void AudioHandler::PlayNextTrack() {
    // Without a track list the current clip is played again.
    if (music.empty()) {
        PlayMusic(musicSource->clip.ptr);
        return;
    }
    // LoadMusic may have chosen the current clip, so its place is looked up first; a clip outside
    // the list leaves track_ as it was. With three tracks, index 2 is followed by (2 + 1) % 3 = 0.
    for (size_t i = 0; i < music.size(); ++i)
        if (music[i].ptr == musicSource->clip.ptr) track_ = i;
    track_ = (track_ + 1) % music.size();
    PlayMusic(music[track_].ptr);
}

std::shared_ptr<engine::AudioClip> AudioHandler::Clip(std::string_view clipKey) const {
    // An unknown key gives null, which the callers test before playing.
    auto it = clipsByKey_.find(clipKey);
    return it == clipsByKey_.end() ? nullptr : it->second;
}

void AudioHandler::Fields(engine::FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("master", master);
    v.Field("musicSource", musicSource);
    v.Field("soundSource", soundSource);
    v.Field("soundLoopSource", soundLoopSource);
    v.Field("music", music);
    v.Field("clips", clips);
}
