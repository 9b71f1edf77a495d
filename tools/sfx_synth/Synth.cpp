/*
 * Makes and processes clips held as plain vectors of float samples. Curves are functions of time
 * in seconds that drive pitch, cutoff, modulation depth and gain, and are evaluated afresh for
 * each sample. Generators return new clips; filters and effects change a clip in place, and Echo
 * and a non-wrapping Mix may lengthen it. Samples may go beyond -1..1 while clips are being built,
 * so Normalize belongs before WriteWav, which clips what is left over.
 */
#include "Synth.h"
#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>

namespace sfx {
namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr float kDt = 1.0f / float(kSampleRate);

// xorshift32: small, fast and the same on every machine.
struct Rng {
    uint32_t state;
    // Multiplying by a large odd number spreads neighbouring seeds apart. The added 1 keeps seed 0
    // from giving a zero state, which xorshift can never leave.
    explicit Rng(uint32_t seed) : state(seed * 2654435761u + 1u) {}
    uint32_t Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    float Uniform() { return float(Next() >> 8) / float(1u << 24); } // 0..1
    float Signed() { return Uniform() * 2.0f - 1.0f; }                // -1..1
};

// Expects a phase in 0..1, which Oscillator keeps by wrapping. The triangle starts at its top, 1,
// and the saw at its bottom, -1.
float WaveAt(Wave wave, float phase) {
    switch (wave) {
    case Wave::Sine: return std::sin(kTwoPi * phase);
    case Wave::Triangle: return 4.0f * std::fabs(phase - 0.5f) - 1.0f;
    case Wave::Saw: return 2.0f * phase - 1.0f;
    case Wave::Square: return phase < 0.5f ? 1.0f : -1.0f;
    }
    return 0.0f;
}

enum class FilterMode : uint8_t { Low, High, Band };

// Topology-preserving state-variable filter: stays stable while its cutoff sweeps.
void Filter(Samples& s, const Curve& hz, float q, FilterMode mode) {
    // The filter's memory, carried from sample to sample.
    float ic1 = 0.0f, ic2 = 0.0f;
    const float k = 1.0f / std::max(q, 0.05f);
    for (size_t i = 0; i < s.size(); ++i) {
        // The tangent below grows without bound at half the sample rate, so the cutoff is held
        // under it.
        const float fc = std::clamp(hz(float(i) * kDt), 10.0f, 0.45f * float(kSampleRate));
        const float g = std::tan(std::numbers::pi_v<float> * fc * kDt);
        const float a1 = 1.0f / (1.0f + g * (g + k));
        const float a2 = g * a1;
        const float a3 = g * a2;
        const float v3 = s[i] - ic2;
        const float v1 = a1 * ic1 + a2 * v3;
        const float v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2.0f * v1 - ic1;
        ic2 = 2.0f * v2 - ic2;
        switch (mode) {
        case FilterMode::Low: s[i] = v2; break;
        case FilterMode::High: s[i] = s[i] - k * v1 - v2; break;
        // Not scaled by k, so the level at the centre is about q times the input: a narrower band
        // also comes out louder there.
        case FilterMode::Band: s[i] = v1; break;
        }
    }
}

void PutU16(std::ofstream& out, uint16_t v) {
    // Low byte first, as WAV requires, whatever the machine's own order.
    const char bytes[2] = {char(v & 0xff), char(v >> 8)};
    out.write(bytes, 2);
}

void PutU32(std::ofstream& out, uint32_t v) {
    PutU16(out, uint16_t(v & 0xffff));
    PutU16(out, uint16_t(v >> 16));
}

} // namespace

Curve Constant(float value) {
    return [value](float) { return value; };
}

Curve Ramp(float from, float to, float seconds) {
    return [=](float t) { return from + (to - from) * std::clamp(t / seconds, 0.0f, 1.0f); };
}

Curve Glide(float from, float to, float seconds) {
    // Moves by equal ratios, as the ear hears pitch: from 300 to 1200 Hz the halfway point is 600,
    // not 750. Both ends must be above zero.
    return [=](float t) { return from * std::pow(to / from, std::clamp(t / seconds, 0.0f, 1.0f)); };
}

Curve Percussive(float attack, float decay) {
    const float rate = 6.9f / decay; // e^-6.9 ≈ -60 dB
    // With an attack of 0 the first branch is never taken, so nothing is divided by zero.
    return [=](float t) { return t < attack ? t / attack : std::exp(-(t - attack) * rate); };
}

// Attack and release must fit within `length` together, or the gain jumps where they meet.
Curve Swell(float attack, float release, float length) {
    return [=](float t) {
        if (t < attack) return t / attack;
        if (t > length - release) return std::max(0.0f, (length - t) / release);
        return 1.0f;
    };
}

size_t Frames(float seconds) { return size_t(std::max(0.0f, seconds) * float(kSampleRate)); }
float Seconds(const Samples& s) { return float(s.size()) * kDt; }

Samples Oscillator(float seconds, Wave wave, const Curve& hz) {
    Samples s(Frames(seconds));
    float phase = 0.0f;
    for (size_t i = 0; i < s.size(); ++i) {
        s[i] = WaveAt(wave, phase);
        // Adding up small steps keeps the wave continuous while the pitch changes.
        phase += hz(float(i) * kDt) * kDt;
        phase -= std::floor(phase);
    }
    return s;
}

Samples Fm(float seconds, const Curve& hz, float ratio, const Curve& index) {
    Samples s(Frames(seconds));
    float carrier = 0.0f, modulator = 0.0f;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = float(i) * kDt;
        // The index is in radians of phase: near 0 a pure sine is left, and larger values add
        // overtones.
        s[i] = std::sin(kTwoPi * carrier + index(t) * std::sin(kTwoPi * modulator));
        const float f = hz(t) * kDt;
        carrier += f;
        modulator += f * ratio;
        carrier -= std::floor(carrier);
        modulator -= std::floor(modulator);
    }
    return s;
}

Samples Noise(float seconds, uint32_t seed) {
    Rng rng(seed);
    Samples s(Frames(seconds));
    for (float& v : s) v = rng.Signed();
    return s;
}

Samples Crackle(float seconds, float perSecond, uint32_t seed) {
    Rng rng(seed);
    Samples s(Frames(seconds));
    const float chance = perSecond * kDt;
    float burst = 0.0f;
    for (float& v : s) {
        // The rate is turned into a chance per sample. A new pop replaces what is left of the last
        // one, and its level then halves about every 86 samples.
        if (rng.Uniform() < chance) burst = 0.4f + 0.6f * rng.Uniform();
        v = burst * rng.Signed();
        burst *= 0.992f;
    }
    return s;
}

void Shape(Samples& s, const Curve& gain) {
    for (size_t i = 0; i < s.size(); ++i) s[i] *= gain(float(i) * kDt);
}

void LowPass(Samples& s, const Curve& hz, float q) { Filter(s, hz, q, FilterMode::Low); }
void HighPass(Samples& s, const Curve& hz, float q) { Filter(s, hz, q, FilterMode::High); }
void BandPass(Samples& s, const Curve& hz, float q) { Filter(s, hz, q, FilterMode::Band); }

void Drive(Samples& s, float amount) {
    // Scales the curve so that an input of 1 still gives 1. `amount` must not be 0.
    const float norm = 1.0f / std::tanh(amount);
    for (float& v : s) v = std::tanh(v * amount) * norm;
}

void Echo(Samples& s, float delay, float feedback, float wet) {
    const size_t lag = std::max<size_t>(1, Frames(delay));
    // Keeps the logarithm below finite and nonzero, and the repeats dying away.
    feedback = std::clamp(feedback, 0.01f, 0.95f);
    // With a delay of 0.07 s and a feedback of 0.3 this gives about 0.4 s.
    const float tail = delay * std::log(0.001f) / std::log(feedback); // until -60 dB
    const size_t dryFrames = s.size();
    s.resize(dryFrames + Frames(tail), 0.0f);
    Samples repeats(s.size(), 0.0f);
    for (size_t i = lag; i < s.size(); ++i) {
        const float dry = i - lag < dryFrames ? s[i - lag] : 0.0f;
        repeats[i] = dry + repeats[i - lag] * feedback;
    }
    for (size_t i = 0; i < s.size(); ++i) s[i] += repeats[i] * wet;
}

void Mix(Samples& dst, const Samples& src, float gain, float at, bool wrap) {
    const size_t start = Frames(at);
    // Without `wrap` the clip grows to hold the source. With it the length stays and the overhang
    // lands at the start, as a loop needs.
    if (!wrap && dst.size() < start + src.size()) dst.resize(start + src.size(), 0.0f);
    if (dst.empty()) return;
    for (size_t i = 0; i < src.size(); ++i) dst[(start + i) % dst.size()] += src[i] * gain;
}

void Normalize(Samples& s, float peak) {
    float top = 0.0f;
    for (float v : s) top = std::max(top, std::fabs(v));
    // Silence has no peak to scale by and is left as it is.
    if (top <= 0.0f) return;
    const float gain = peak / top;
    for (float& v : s) v *= gain;
}

void FadeEdges(Samples& s, float in, float out) {
    // Capped to the clip's length, so a very short clip is not indexed past its ends.
    const size_t fadeIn = std::min(Frames(in), s.size());
    const size_t fadeOut = std::min(Frames(out), s.size());
    for (size_t i = 0; i < fadeIn; ++i) s[i] *= float(i) / float(fadeIn);
    for (size_t i = 0; i < fadeOut; ++i) s[s.size() - 1 - i] *= float(i) / float(fadeOut);
}

// Twelve steps double the frequency: 69 is 440 Hz, 81 is 880.
float NoteHz(int note) { return 440.0f * std::pow(2.0f, float(note - 69) / 12.0f); }

bool WriteWav(const std::filesystem::path& file, const Samples& s) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    const uint32_t dataBytes = uint32_t(s.size() * 2);
    out.write("RIFF", 4);
    // The size counts what follows this field: 36 bytes of header plus the samples.
    PutU32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    PutU32(out, 16);
    PutU16(out, 1); // PCM
    PutU16(out, 1); // mono
    PutU32(out, kSampleRate);
    PutU32(out, kSampleRate * 2);
    PutU16(out, 2);
    PutU16(out, 16);
    out.write("data", 4);
    PutU32(out, dataBytes);
    // Scaling by 32767 keeps a full 1.0 within 16 bits.
    for (float v : s) PutU16(out, uint16_t(int16_t(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f))));
    return bool(out);
}

} // namespace sfx
