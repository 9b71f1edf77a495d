#pragma once
#include <memory>
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioServer.h"
#include "engine/core/Behaviour.h"

namespace engine {

// A channel that plays clips: its own clip (looped or once) plus any number of overlapping
// one-shots, all at its volume and pitch and routed through the master mixer. The fields are
// plain values: changes reach the mixer at once when playing and otherwise by the frame's audio
// phase. Disabling the component or its object stops it.
class AudioSource : public Behaviour {
public:
    Asset<AudioClip> clip;     // the clip Play plays
    float volume = 1.0f;       // linear gain 0..1
    float pitch = 1.0f;        // playback speed factor, > 0 (times the mixer's "masterPitch")
    bool loop = false;         // the clip starts over when it ends
    bool playOnAwake = true;   // Play when the component becomes enabled
    bool mute = false;         // silent, while time still runs
    float spatialBlend = 0.0f; // 0 = 2D, 1 = 3D at this object's position (heard from the AudioListener)

    void Fields(FieldVisitor& v) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Plays the clip from the start (resumes it when paused).
    void Play();
    // Stops the clip and every one-shot still sounding.
    void Stop();
    void Pause();
    void UnPause();
    // Plays `clip` once on top of whatever plays, at volume × volumeScale; does not change `clip`.
    void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1.0f);
    void PlayOneShot(const Asset<AudioClip>& oneShot, float volumeScale = 1.0f) { PlayOneShot(oneShot.ptr, volumeScale); }

    // The clip is playing (false while paused or stopped; one-shots do not count).
    bool isPlaying() const;
    // The clip is paused (Pause), waiting for UnPause or Play.
    bool isPaused() const;
    // One-shots of this source still sounding.
    int oneShotCount() const;
    // Play position in the clip, s.
    float time() const;

    // Pushes changed fields to the mixer; the audio phase calls it every frame.
    void Sync();
    // Every live source, for the audio phase.
    static const std::vector<AudioSource*>& all();

private:
    VoiceParams Params() const;

    VoiceId voice_ = 0;
    std::shared_ptr<const AudioClip> sentClip_; // the clip the mixer has
    VoiceParams sentParams_;
    size_t slot_ = SIZE_MAX; // index in all()
};

} // namespace engine
