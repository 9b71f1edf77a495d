#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"

// The game's sound player: one object made with the first game scene that lives for the whole run.
// It holds every clip by key and plays one-shot effects, one looped effect and the music on three
// channels, all through the master mixer whose "masterPitch" can be bent, and keeps the player's
// two switches (music, sounds) in the store. The play operations are static: they reach the
// single player, and do nothing while there is none or the key has no clip.
class AudioHandler : public engine::Behaviour {
public:
    static inline engine::Handle<AudioHandler> instance;   // the single sound player
    static inline bool soundsOn = false;                   // effects play; false until the stored switch is read

    engine::Asset<engine::AudioMixer> master;              // the output mixer ("masterPitch")
    engine::Handle<engine::AudioSource> musicSource;       // music
    engine::Handle<engine::AudioSource> soundSource;       // one-shot effects, overlapping freely
    engine::Handle<engine::AudioSource> soundLoopSource;   // the one looped effect
    // The music tracks, played one after another; the music channel's own clip starts.
    std::vector<engine::Asset<engine::AudioClip>> music;
    // Every clip, keyed by its name ("knife_throw_1").
    std::vector<engine::Asset<engine::AudioClip>> clips;

    // Music is switched on. Switching it stores the flag and starts or stops the music channel.
    static bool musicOn() { return musicOn_; }
    static void SetMusicOn(bool on);

    // Plays the effect once over whatever plays.
    static void PlayClip(std::string_view clipKey);
    // Sets the effect channel's pitch (it stays for the effects that follow) and plays the effect
    // once at `volume` times the channel's volume.
    static void PlayClip(std::string_view clipKey, float volume, float pitch);
    // Makes the effect the loop channel's clip and plays it.
    static void PlayClipLoop(std::string_view clipKey);
    // Plays the effect every `delay` s of game time until StopRapidPlay; a second call replaces the first.
    static void PlayRapid(std::string_view clipKey, float delay);
    static void StopRapidPlay();
    // Makes the clip the music channel's clip and plays it.
    static void LoadMusic(std::string_view musicKey);

    // Reads the stored "music" and "sounds" (1 = on, the default); a stored 0 leaves a switch off.
    static void LoadAudioSettings();
    // Stores "music" and "sounds" as 1 or 0.
    static void SaveAudioSettings();

    // The clip of a key, or null.
    std::shared_ptr<engine::AudioClip> Clip(std::string_view clipKey) const;

    void Awake() override;
    void Update() override;
    void Fields(engine::FieldVisitor& v) override;

private:
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };

    static inline bool musicOn_ = false;

    engine::Routine RapidPlay(std::string key, float delay);
    void PlayMusic(const std::shared_ptr<engine::AudioClip>& clip);
    void PlayNextTrack();

    std::unordered_map<std::string, std::shared_ptr<engine::AudioClip>, KeyHash, std::equal_to<>> clipsByKey_;
    engine::Coroutine rapidVar_;   // the running repetition, if any
    size_t track_ = 0;             // index in `music` of the track playing
    bool musicStarted_ = false;    // the music channel was started and has not been switched off
};
