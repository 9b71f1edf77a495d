#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

// Building blocks of the sound synthesiser: oscillators, noise, envelopes, filters and mixing on
// mono float buffers at one sample rate. Everything is deterministic: noise comes from seeds.
namespace sfx {

constexpr int kSampleRate = 44100;

using Samples = std::vector<float>;
// A value that changes over a sound, given the time in seconds from its start.
using Curve = std::function<float(float seconds)>;

enum class Wave : uint8_t { Sine, Triangle, Saw, Square };

// A fixed value, a straight ramp, an exponential glide and a percussive envelope.
Curve Constant(float value);
Curve Ramp(float from, float to, float seconds);
Curve Glide(float from, float to, float seconds);
// Rises linearly over `attack` s, then falls exponentially to -60 dB over `decay` s.
Curve Percussive(float attack, float decay);
// Rises over `attack`, holds, then falls linearly over the last `release` s of `length`.
Curve Swell(float attack, float release, float length);

size_t Frames(float seconds);
float Seconds(const Samples& s);

Samples Oscillator(float seconds, Wave wave, const Curve& hz);
// Frequency modulation: a sine carrier at `hz` whose phase a sine at `hz` × ratio bends by
// `index` radians.
Samples Fm(float seconds, const Curve& hz, float ratio, const Curve& index);
Samples Noise(float seconds, uint32_t seed);
// Sparse random clicks, about `perSecond` of them, each a decaying burst.
Samples Crackle(float seconds, float perSecond, uint32_t seed);

void Shape(Samples& s, const Curve& gain);
void LowPass(Samples& s, const Curve& hz, float q = 0.707f);
void HighPass(Samples& s, const Curve& hz, float q = 0.707f);
void BandPass(Samples& s, const Curve& hz, float q = 1.0f);
// Soft saturation: louder input rounds off instead of clipping.
void Drive(Samples& s, float amount);
// Feedback echo; lengthens the sound to let the repeats ring out.
void Echo(Samples& s, float delay, float feedback, float wet);
// Adds `src` × gain starting at `at` s, lengthening `dst` as needed (or wrapping round its end
// when `wrap` is set, for loops).
void Mix(Samples& dst, const Samples& src, float gain = 1.0f, float at = 0.0f, bool wrap = false);
void Normalize(Samples& s, float peak);
// Short fades at both ends so that a clip never starts or stops with a click.
void FadeEdges(Samples& s, float in = 0.002f, float out = 0.01f);

// The pitch of a MIDI note number, Hz (69 = A4 = 440 Hz).
float NoteHz(int note);

// Writes 16-bit mono PCM. False when the file cannot be written.
bool WriteWav(const std::filesystem::path& file, const Samples& s);

} // namespace sfx
