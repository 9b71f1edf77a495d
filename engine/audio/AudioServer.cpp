/*
 * Plays clips through OpenAL Soft, either on a sound device or into a loopback buffer mixed on
 * demand. Callers hold voice ids; a voice stores its clip and values and borrows an OpenAL source
 * from a shared pool, with further sources for one-shot layers. Play and PlayOneShot fetch the
 * clip's buffer, then a source, then apply the values and start it; Advance mixes the frame's time
 * on loopback outputs and returns finished sources to the pool. The state is one global mixer
 * without locks, so Initialize comes first and calls belong on one thread.
 */
#include "engine/audio/AudioServer.h"
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_map>
#include <utility>
#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr float kMinPitch = 0.01f;
constexpr float kMaxPitch = 10.0f;
constexpr int kMaxSources = 250;       // OpenAL Soft offers 256 by default
constexpr int kRenderChunk = 4096;     // frames mixed per call on the loopback device
// A voice id holds the slot index plus one in the low 20 bits and the slot's generation in the 12
// above, so generation 2 of slot 0 is (2 << 20) | 1 = 2097153, and no valid id is 0.
constexpr uint32_t kIndexBits = 20;
constexpr uint32_t kIndexMask = (1u << kIndexBits) - 1;

// A one-shot layer: a source borrowed from the pool until its clip ends.
struct Layer {
    ALuint source = 0;
    std::shared_ptr<const AudioClip> clip;
    float volumeScale = 1.0f;
    uint64_t order = 0; // start order, to cut the oldest first
};

// A voice holds its values always, and an OpenAL source only while it sounds, so that idle audio
// sources cost no backend source.
struct Voice {
    uint32_t generation = 1;
    bool used = false;
    ALuint source = 0;
    std::shared_ptr<const AudioClip> clip;
    VoiceParams params;
    std::vector<Layer> layers;
};

struct Mixer {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    AudioOutput output = AudioOutput::Silent;
    int frequency = 44100;
    double owedFrames = 0.0; // frames of frame time not yet mixed (loopback)
    std::vector<float> captured;
    std::vector<float> scratch;
    std::vector<Voice> voices;
    std::vector<uint32_t> freeVoices;
    std::unordered_map<uint64_t, ALuint> buffers;
    std::vector<ALuint> idleSources;
    int sourceCount = 0;
    uint64_t layerOrder = 0;
    glm::vec3 listenerPosition{0.0f};
    glm::quat listenerRotation{1.0f, 0.0f, 0.0f, 0.0f};

    bool loopback() const { return output != AudioOutput::Device; }
};

// Never destroyed by itself: clips freed during static destruction may still ask for it.
Mixer* mixer = nullptr;
// Voice generations start from the number of Initialize calls, so that an id kept across a
// restart of the mixer reads as no voice.
uint32_t epoch = 0;
constexpr uint32_t kGenerationMask = (1u << (32 - kIndexBits)) - 1;
// The master bus keeps its values while the mixer is off, so they read back the same.
float masterPitchValue = 1.0f;
float masterGain = 1.0f;

// Gives null for a destroyed voice, because its slot has moved on to another generation. The
// pointer holds until CreateVoice, which can grow the vector and move the voices.
Voice* Find(VoiceId id) {
    if (!mixer || id == 0) return nullptr;
    const uint32_t index = (id & kIndexMask) - 1;
    if (index >= mixer->voices.size()) return nullptr;
    Voice& voice = mixer->voices[index];
    return voice.used && voice.generation == (id >> kIndexBits) ? &voice : nullptr;
}

// Uploads a clip on its first use and returns the same buffer from then on, until ForgetClip. 0
// means the upload failed; nothing is stored then, so the next play tries again.
ALuint BufferFor(const AudioClip& clip) {
    auto it = mixer->buffers.find(clip.id());
    if (it != mixer->buffers.end()) return it->second;
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    const ALenum format = clip.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    alBufferData(buffer, format, clip.data().data(), ALsizei(clip.data().size() * sizeof(int16_t)), clip.frequency());
    if (alGetError() != AL_NO_ERROR) {
        Log::Error("audio: clip '{}' could not be uploaded", clip.name());
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    mixer->buffers.emplace(clip.id(), buffer);
    return buffer;
}

// Takes the caller's handle by reference and clears it, so that a source is not in the pool and in
// a voice at once.
void Release(ALuint& source) {
    if (source == 0) return;
    alSourceStop(source);
    // OpenAL refuses to delete a buffer that a source still holds, so ForgetClip depends on this.
    alSourcei(source, AL_BUFFER, 0);
    mixer->idleSources.push_back(source);
    source = 0;
}

// Paused counts as sounding, otherwise Reclaim would take a paused voice's source and lose its
// position. A failed query leaves the initial value and reads as stopped.
bool IsSounding(ALuint source) {
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING || state == AL_PAUSED;
}

// Cuts the oldest one-shot layer anywhere to free its source; false when there is none.
bool StealOldestLayer() {
    Voice* owner = nullptr;
    size_t oldest = 0;
    for (Voice& voice : mixer->voices)
        for (size_t i = 0; i < voice.layers.size(); ++i)
            if (!owner || voice.layers[i].order < owner->layers[oldest].order) {
                owner = &voice;
                oldest = i;
            }
    if (!owner) return false;
    Release(owner->layers[oldest].source);
    owner->layers.erase(owner->layers.begin() + ptrdiff_t(oldest));
    return true;
}

// Prefers an idle source, creates a new one below the limit, and as a last resort cuts the oldest
// one-shot. A voice's own source is not taken, so with no layers left to cut the new sound is
// dropped.
ALuint AcquireSource() {
    if (mixer->idleSources.empty() && mixer->sourceCount < kMaxSources) {
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() == AL_NO_ERROR) {
            ++mixer->sourceCount;
            return source;
        }
    }
    if (mixer->idleSources.empty() && !StealOldestLayer()) {
        Log::Warning("audio: no free sound source; a sound is dropped");
        return 0;
    }
    const ALuint source = mixer->idleSources.back();
    mixer->idleSources.pop_back();
    return source;
}

// The voice's values onto one of its sources (its own or a layer's).
void Apply(ALuint source, const VoiceParams& params, float volumeScale, bool loop) {
    // A muted voice keeps playing at gain 0, so its position moves on and unmuting does not
    // restart it.
    const float gain = params.mute ? 0.0f : std::max(0.0f, params.volume * volumeScale);
    alSourcef(source, AL_GAIN, gain);
    // The product is clamped, not each factor: pitch 4 with master pitch 5 gives 10, and a zero or
    // negative pitch runs at 0.01.
    alSourcef(source, AL_PITCH, std::clamp(params.pitch * masterPitchValue, kMinPitch, kMaxPitch));
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    const float blend = std::clamp(params.spatialBlend, 0.0f, 1.0f);
    if (blend <= 0.0f) {
        alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
        alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
        return;
    }
    // Partly spatial voices sit on the line from the listener to their position; the listener's
    // frame (x right, y up, z forward) maps to OpenAL's (x right, y up, -z forward).
    const glm::vec3 local = glm::inverse(mixer->listenerRotation) * (params.position - mixer->listenerPosition) * blend;
    // With blend 0.5 a source 10 units straight ahead is placed 5 units ahead, (0, 0, -5) for
    // OpenAL.
    alSourcef(source, AL_ROLLOFF_FACTOR, 1.0f);
    alSource3f(source, AL_POSITION, local.x, local.y, -local.z);
}

void ApplyVoice(Voice& voice) {
    if (voice.source) Apply(voice.source, voice.params, 1.0f, voice.params.loop);
    // Layers follow the voice's volume, pitch and position but do not loop, or they would not end
    // and free their source.
    for (Layer& layer : voice.layers) Apply(layer.source, voice.params, layer.volumeScale, false);
}

void ApplyAll() {
    for (Voice& voice : mixer->voices)
        if (voice.used) ApplyVoice(voice);
}

void Reclaim(Voice& voice) {
    if (voice.source && !IsSounding(voice.source)) Release(voice.source);
    std::erase_if(voice.layers, [](Layer& layer) {
        if (IsSounding(layer.source)) return false;
        Release(layer.source);
        return true;
    });
}

void StopVoice(Voice& voice) {
    Release(voice.source);
    for (Layer& layer : voice.layers) Release(layer.source);
    voice.layers.clear();
}

bool OpenDevice() {
    mixer->device = alcOpenDevice(nullptr);
    if (!mixer->device) return false;
    mixer->context = alcCreateContext(mixer->device, nullptr);
    if (mixer->context) return true;
    alcCloseDevice(mixer->device);
    mixer->device = nullptr;
    return false;
}

bool OpenLoopback() {
    // No backend is probed for a device that is never opened.
    setenv("ALSOFT_DRIVERS", "null", 0);
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return false;
    mixer->device = alcLoopbackOpenDeviceSOFT(nullptr);
    if (!mixer->device) return false;
    if (!alcIsRenderFormatSupportedSOFT(mixer->device, mixer->frequency, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        alcCloseDevice(mixer->device);
        mixer->device = nullptr;
        return false;
    }
    // Stereo floats match the two floats per frame of MixLoopback. HRTF and the limiter are off,
    // so the mix is plain stereo and loud sums can pass 1.0. The list ends at the 0.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY, mixer->frequency, ALC_HRTF_SOFT, ALC_FALSE,
                                 ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE, 0};
    mixer->context = alcCreateContext(mixer->device, attributes);
    if (mixer->context) return true;
    alcCloseDevice(mixer->device);
    mixer->device = nullptr;
    return false;
}

// Appends the frames as interleaved stereo: 5512 frames add 11024 floats, mixed in chunks of 4096
// and 1416.
void MixLoopback(int frames, std::vector<float>& into) {
    const size_t start = into.size();
    into.resize(start + size_t(frames) * 2);
    for (int done = 0; done < frames;) {
        const int count = std::min(kRenderChunk, frames - done);
        alcRenderSamplesSOFT(mixer->device, into.data() + start + size_t(done) * 2, count);
        done += count;
    }
}

} // namespace

// Shuts down a running mixer first. A device that cannot be opened falls back to silent mixing,
// which still counts as success; false means that the loopback output failed too and the mixer is
// off.
bool AudioServer::Initialize(AudioOutput output, int frequency) {
    Shutdown();
    mixer = new Mixer();
    ++epoch;
    mixer->frequency = std::clamp(frequency, 8000, 192000);
    mixer->output = output;
    if (output == AudioOutput::Device && !OpenDevice()) {
        Log::Warning("audio: no sound device could be opened; sound is mixed silently");
        mixer->output = AudioOutput::Silent;
    }
    if (mixer->loopback() && !OpenLoopback()) {
        Log::Error("audio: OpenAL Soft's loopback output is unavailable; sound is off");
        delete mixer;
        mixer = nullptr;
        return false;
    }
    alcMakeContextCurrent(mixer->context);
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    // A new context starts at gain 1, and the master volume may have been set while the mixer was
    // off.
    alListenerf(AL_GAIN, masterGain);
    if (mixer->output == AudioOutput::Device) {
        ALCint rate = 0;
        alcGetIntegerv(mixer->device, ALC_FREQUENCY, 1, &rate);
        if (rate > 0) mixer->frequency = rate;
        Log::Info("audio: playing on '{}' at {} Hz", alcGetString(mixer->device, ALC_DEVICE_SPECIFIER), mixer->frequency);
    }
    return true;
}

void AudioServer::Shutdown() {
    if (!mixer) return;
    // Stopping the voices moves their sources to the idle list, so deleting that list deletes them
    // all. Sources go before buffers, since a buffer in use cannot be deleted.
    for (Voice& voice : mixer->voices) StopVoice(voice);
    alDeleteSources(ALsizei(mixer->idleSources.size()), mixer->idleSources.data());
    for (auto& [id, buffer] : mixer->buffers) alDeleteBuffers(1, &buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(mixer->context);
    alcCloseDevice(mixer->device);
    delete mixer;
    mixer = nullptr;
    masterPitchValue = masterGain = 1.0f;
}

bool AudioServer::initialized() { return mixer != nullptr; }
AudioOutput AudioServer::output() { return mixer ? mixer->output : AudioOutput::Silent; }
int AudioServer::frequency() { return mixer ? mixer->frequency : 0; }

VoiceId AudioServer::CreateVoice() {
    if (!mixer) return 0;
    uint32_t index;
    if (!mixer->freeVoices.empty()) {
        index = mixer->freeVoices.back();
        mixer->freeVoices.pop_back();
    } else {
        if (mixer->voices.size() >= kIndexMask) return 0;
        index = uint32_t(mixer->voices.size());
        // A new slot starts at 2 after the first Initialize and at 3 after the second; the modulo
        // keeps it in 1..4095.
        mixer->voices.emplace_back().generation = epoch % kGenerationMask + 1;
    }
    Voice& voice = mixer->voices[index];
    voice.used = true;
    return (voice.generation << kIndexBits) | (index + 1);
}

void AudioServer::DestroyVoice(VoiceId id) {
    Voice* voice = Find(id);
    if (!voice) return;
    StopVoice(*voice);
    // Read before the reset below wipes it. Past 4095 it returns to 1, since the id has 12 bits
    // for it.
    const uint32_t generation = voice->generation + 1;
    *voice = Voice{};
    voice->generation = generation > kGenerationMask ? 1 : generation;
    mixer->freeVoices.push_back((id & kIndexMask) - 1);
}

bool AudioServer::IsVoice(VoiceId id) { return Find(id) != nullptr; }

void AudioServer::SetClip(VoiceId id, std::shared_ptr<const AudioClip> clip) {
    Voice* voice = Find(id);
    if (!voice) return;
    // Released before the clip is replaced: that may drop the last reference, and ForgetClip then
    // needs the buffer detached. It also stops playback, even for the same clip, while one-shots
    // play on.
    Release(voice->source);
    voice->clip = std::move(clip);
}

void AudioServer::SetParams(VoiceId id, const VoiceParams& params) {
    Voice* voice = Find(id);
    if (!voice) return;
    voice->params = params;
    ApplyVoice(*voice);
}

// Resumes a paused voice where it was; otherwise starts from the beginning, also when already
// playing. Does nothing without a clip.
void AudioServer::Play(VoiceId id) {
    Voice* voice = Find(id);
    if (!voice || !voice->clip) return;
    if (voice->source && State(id) == VoiceState::Paused) {
        alSourcePlay(voice->source);
        return;
    }
    // The buffer comes first, so a failed upload does not cut another voice's one-shot for its
    // source.
    const ALuint buffer = BufferFor(*voice->clip);
    if (!buffer) return;
    if (!voice->source) voice->source = AcquireSource();
    if (!voice->source) return;
    // A source that is playing does not accept another buffer.
    alSourceStop(voice->source);
    alSourcei(voice->source, AL_BUFFER, ALint(buffer));
    ApplyVoice(*voice);
    alSourcePlay(voice->source);
}

void AudioServer::Stop(VoiceId id) {
    if (Voice* voice = Find(id)) StopVoice(*voice);
}

void AudioServer::Pause(VoiceId id) {
    Voice* voice = Find(id);
    // Only the voice's own source pauses; its one-shots play on, whereas Stop ends them too.
    if (voice && voice->source) alSourcePause(voice->source);
}

void AudioServer::UnPause(VoiceId id) {
    if (State(id) == VoiceState::Paused) alSourcePlay(Find(id)->source);
}

VoiceState AudioServer::State(VoiceId id) {
    Voice* voice = Find(id);
    if (!voice || !voice->source) return VoiceState::Stopped;
    ALint state = AL_STOPPED;
    alGetSourcei(voice->source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) return VoiceState::Playing;
    if (state == AL_PAUSED) return VoiceState::Paused;
    return VoiceState::Stopped;
}

float AudioServer::Time(VoiceId id) {
    Voice* voice = Find(id);
    if (!voice || !voice->source) return 0.0f;
    ALfloat seconds = 0.0f;
    alGetSourcef(voice->source, AL_SEC_OFFSET, &seconds);
    return seconds;
}

void AudioServer::PlayOneShot(VoiceId id, std::shared_ptr<const AudioClip> clip, float volumeScale) {
    Voice* voice = Find(id);
    if (!voice || !clip) return;
    const ALuint buffer = BufferFor(*clip);
    if (!buffer) return;
    const ALuint source = AcquireSource();
    if (!source) return;
    Layer layer{source, std::move(clip), std::max(0.0f, volumeScale), ++mixer->layerOrder};
    alSourcei(source, AL_BUFFER, ALint(buffer));
    Apply(source, voice->params, layer.volumeScale, false);
    alSourcePlay(source);
    voice->layers.push_back(std::move(layer));
}

int AudioServer::OneShotCount(VoiceId id) {
    Voice* voice = Find(id);
    if (!voice) return 0;
    return int(std::count_if(voice->layers.begin(), voice->layers.end(),
                             [](const Layer& layer) { return IsSounding(layer.source); }));
}

void AudioServer::SetListener(const glm::vec3& position, const glm::quat& rotation) {
    if (!mixer) return;
    mixer->listenerPosition = position;
    mixer->listenerRotation = glm::normalize(rotation);
    for (Voice& voice : mixer->voices)
        if (voice.used && voice.params.spatialBlend > 0.0f) ApplyVoice(voice);
}

void AudioServer::SetMasterPitch(float pitch) {
    // Written this way round to refuse NaN as well as zero and below.
    if (!(pitch > 0.0f)) return;
    masterPitchValue = std::clamp(pitch, kMinPitch, kMaxPitch);
    // OpenAL has no master pitch, so the factor is applied to each source again; the master volume
    // is a single listener gain.
    if (mixer) ApplyAll();
}

float AudioServer::masterPitch() { return masterPitchValue; }

void AudioServer::SetMasterVolume(float gain) {
    if (!(gain >= 0.0f)) return;
    masterGain = gain;
    if (mixer) alListenerf(AL_GAIN, gain);
}

float AudioServer::masterVolume() { return masterGain; }

void AudioServer::Advance(float unscaledSeconds) {
    if (!mixer) return;
    if (mixer->loopback() && unscaledSeconds > 0.0f) {
        mixer->owedFrames += double(unscaledSeconds) * mixer->frequency;
        // The fraction is carried over: 0.125 s at 44100 Hz is 5512.5 frames, so 5512 are mixed
        // now and the next such step mixes 5513.
        const int frames = int(std::floor(mixer->owedFrames));
        mixer->owedFrames -= frames;
        if (mixer->output == AudioOutput::Capture) {
            MixLoopback(frames, mixer->captured);
        } else {
            // Silent output is mixed too and thrown away, because mixing is what moves the sources
            // on and lets them end.
            mixer->scratch.clear();
            MixLoopback(frames, mixer->scratch);
        }
    }
    for (Voice& voice : mixer->voices)
        if (voice.used) Reclaim(voice);
}

std::vector<float> AudioServer::TakeCaptured() {
    if (!mixer) return {};
    return std::exchange(mixer->captured, {});
}

std::vector<float> AudioServer::Render(int frames) {
    std::vector<float> out;
    if (!mixer || !mixer->loopback() || frames <= 0) return out;
    MixLoopback(frames, out);
    return out;
}

// Called by a clip's destructor; does nothing when the mixer is off or the clip was not uploaded.
// Voices and layers share ownership of their clip, which keeps its buffer from being deleted while
// they play it.
void AudioServer::ForgetClip(uint64_t clipId) {
    if (!mixer) return;
    auto it = mixer->buffers.find(clipId);
    if (it == mixer->buffers.end()) return;
    alDeleteBuffers(1, &it->second);
    mixer->buffers.erase(it);
}

} // namespace engine
