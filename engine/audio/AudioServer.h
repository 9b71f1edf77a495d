#pragma once
#include <cstdint>
#include <memory>
#include <vector>
#include <glm/vec3.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class AudioClip;

// Where the mixed sound goes. Chosen once, by the app, before anything plays.
enum class AudioOutput : uint8_t {
    Device = 0,  // the system's default sound device; falls back to Silent when none opens
    Silent = 1,  // mixed in step with frame time and thrown away: no device needed (headless)
    Capture = 2, // like Silent, but the mixed samples are kept for TakeCaptured (tests)
};

// What a voice is doing.
enum class VoiceState : uint8_t { Stopped = 0, Playing = 1, Paused = 2 };

// A voice's authored values, as its audio source holds them.
struct VoiceParams {
    float volume = 1.0f;       // linear gain 0..1
    float pitch = 1.0f;        // playback speed factor (times the mixer's master pitch), > 0
    bool loop = false;         // restart at the end of the clip
    bool mute = false;         // silent but still advancing
    float spatialBlend = 0.0f; // 0 = 2D (centred, no attenuation), 1 = fully 3D at `position`
    glm::vec3 position{0.0f};  // world position, m (used when spatialBlend > 0)
};

// An opaque id of a voice (the channel of one audio source); 0 is no voice.
using VoiceId = uint32_t;

// The mixer: voices, one-shot layers, the listener and the master bus, on OpenAL Soft. Every
// audio source owns one voice; its one-shots are extra layers that follow the voice's volume,
// pitch and position and stop with it. Main thread only. Before Initialize (and after Shutdown)
// every voice call is a harmless no-op, so code that plays sounds runs without audio; the master
// values are kept (Shutdown resets them to 1).
class AudioServer {
public:
    // Opens the output. Frequency is the mixing rate in Hz. False (logged) when no output at all
    // could be opened; audio then stays off.
    static bool Initialize(AudioOutput output, int frequency = 44100);
    static void Shutdown();
    static bool initialized();
    static AudioOutput output(); // the output in use (Silent after a failed Device)
    static int frequency();      // mixing rate, Hz

    static VoiceId CreateVoice();
    static void DestroyVoice(VoiceId voice);
    // The id names a live voice of the running mixer.
    static bool IsVoice(VoiceId voice);
    // Sets the clip the voice plays (null: none). Stops the voice first.
    static void SetClip(VoiceId voice, std::shared_ptr<const AudioClip> clip);
    static void SetParams(VoiceId voice, const VoiceParams& params);
    // Starts the clip from the beginning, or resumes it when paused.
    static void Play(VoiceId voice);
    // Stops the clip and every one-shot layer of the voice.
    static void Stop(VoiceId voice);
    static void Pause(VoiceId voice);
    static void UnPause(VoiceId voice);
    // The voice's own clip (one-shot layers do not count).
    static VoiceState State(VoiceId voice);
    // Play position of the voice's clip, s of clip time.
    static float Time(VoiceId voice);
    // Plays `clip` once on top of whatever the voice plays, at the voice's volume times
    // volumeScale. Layers overlap freely; the oldest is cut when too many play at once.
    static void PlayOneShot(VoiceId voice, std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f);
    // One-shot layers of the voice still sounding.
    static int OneShotCount(VoiceId voice);

    // The listener's pose: 3D voices are heard relative to it.
    static void SetListener(const glm::vec3& position, const glm::quat& rotation);
    // Master bus: a pitch factor applied to every voice (1 = normal) and a linear gain.
    static void SetMasterPitch(float pitch);
    static float masterPitch();
    static void SetMasterVolume(float gain);
    static float masterVolume();

    // Once per frame: recycles finished one-shot layers and, on Silent and Capture, mixes
    // `unscaledSeconds` of sound so that playback keeps step with the frame clock.
    static void Advance(float unscaledSeconds);
    // Capture: the stereo interleaved float samples mixed since the last call.
    static std::vector<float> TakeCaptured();
    // Silent and Capture: mixes `frames` sample frames at once and returns them (stereo
    // interleaved). Empty on Device.
    static std::vector<float> Render(int frames);

    // Called by a clip as it is destroyed: its uploaded data is freed.
    static void ForgetClip(uint64_t clipId);
};

} // namespace engine
