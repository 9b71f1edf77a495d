#include "Music.h"
#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <tuple>
#include <vector>

namespace sfx {
namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// ---- a loop being written: beats placed on a buffer whose end wraps round to its start --------

struct Loop {
    float beat;        // s
    Samples dry;       // drums and bass
    Samples wet;       // sent through the reverb too (pads, keys, lead)

    Loop(float bpm, int bars) : beat(60.0f / bpm), dry(Frames(60.0f / bpm * 4.0f * float(bars)), 0.0f), wet(dry.size(), 0.0f) {}
    float At(int bar, float beatInBar) const { return (float(bar) * 4.0f + beatInBar) * beat; }
    void Dry(const Samples& s, float gain, int bar, float beatInBar) { Mix(dry, s, gain, At(bar, beatInBar), true); }
    void Wet(const Samples& s, float gain, int bar, float beatInBar) { Mix(wet, s, gain, At(bar, beatInBar), true); }
};

// Notes are made once per pitch and length and placed many times.
template <class Key, class Make> const Samples& Cached(std::map<Key, Samples>& cache, const Key& key, Make make) {
    auto it = cache.find(key);
    if (it == cache.end()) it = cache.emplace(key, make()).first;
    return it->second;
}

// A small room: four combs in parallel, then two all-passes (Schroeder). The tail wraps round.
Samples Reverb(const Samples& in, float seconds, float damping) {
    const float combDelays[] = {0.0297f, 0.0371f, 0.0411f, 0.0437f};
    Samples out(in.size(), 0.0f);
    for (float delay : combDelays) {
        const size_t lag = Frames(delay);
        const float feedback = std::pow(0.001f, delay / seconds);
        std::vector<float> line(lag, 0.0f);
        float low = 0.0f;
        // Twice round the loop, so that the tail of the end reaches its start.
        for (size_t n = 0; n < 2 * in.size(); ++n) {
            const size_t i = n % in.size();
            const float delayed = line[n % lag];
            low = delayed + damping * (low - delayed);
            line[n % lag] = in[i] + low * feedback;
            if (n >= in.size()) out[i] += delayed * 0.25f;
        }
    }
    for (float delay : {0.005f, 0.0017f}) {
        const size_t lag = Frames(delay);
        std::vector<float> line(lag, 0.0f);
        for (size_t i = 0; i < out.size(); ++i) {
            const float delayed = line[i % lag];
            const float v = out[i] + delayed * 0.7f;
            line[i % lag] = v;
            out[i] = delayed - v * 0.7f;
        }
    }
    return out;
}

Samples Finish(Loop& loop, float reverbSeconds, float reverbWet) {
    Samples s = std::move(loop.dry);
    const Samples room = Reverb(loop.wet, reverbSeconds, 0.4f);
    for (size_t i = 0; i < s.size(); ++i) s[i] += loop.wet[i] + room[i] * reverbWet;
    Drive(s, 1.3f);
    Normalize(s, 0.85f);
    return s;
}

// ---- voices -----------------------------------------------------------------------------------

Samples Kick(float punch) {
    Samples s = Oscillator(0.35f, Wave::Sine, Glide(150.0f, 44.0f, 0.12f));
    Shape(s, Percussive(0.001f, 0.35f));
    Samples click = Noise(0.012f, 900);
    HighPass(click, Constant(2500.0f));
    Shape(click, Percussive(0.0005f, 0.012f));
    Mix(s, click, 0.3f * punch);
    Drive(s, 1.0f + punch);
    return s;
}

Samples Snare(uint32_t seed, float tone) {
    Samples s = Noise(0.22f, seed);
    BandPass(s, Constant(2400.0f), 0.55f);
    Shape(s, Percussive(0.001f, 0.2f));
    Samples body = Oscillator(0.12f, Wave::Triangle, Glide(240.0f, 170.0f, 0.08f));
    Shape(body, Percussive(0.001f, 0.12f));
    Mix(s, body, tone);
    return s;
}

Samples Hat(uint32_t seed, float length) {
    Samples s = Noise(length, seed);
    HighPass(s, Constant(7500.0f), 0.9f);
    Shape(s, Percussive(0.0005f, length));
    return s;
}

Samples Shaker(uint32_t seed) {
    Samples s = Noise(0.09f, seed);
    BandPass(s, Constant(6000.0f), 1.2f);
    Shape(s, Swell(0.03f, 0.06f, 0.09f));
    return s;
}

Samples Rim(uint32_t seed) {
    Samples s = Oscillator(0.05f, Wave::Triangle, Constant(820.0f));
    Mix(s, Hat(seed, 0.02f), 0.6f);
    Shape(s, Percussive(0.0005f, 0.05f));
    return s;
}

// A bass note: a saw and a sine an octave down, its filter closing as it sounds.
Samples Bass(int note, float seconds, float brightness) {
    const float hz = NoteHz(note);
    Samples s = Oscillator(seconds, Wave::Saw, Constant(hz));
    LowPass(s, Glide(hz * brightness, hz * 1.5f, seconds * 0.8f), 1.1f);
    Mix(s, Oscillator(seconds, Wave::Sine, Constant(hz * 0.5f)), 0.7f);
    Shape(s, Swell(0.004f, seconds * 0.3f, seconds));
    return s;
}

Samples Pluck(int note, float seconds) {
    const float hz = NoteHz(note);
    Samples s = Oscillator(seconds, Wave::Saw, Constant(hz));
    Mix(s, Oscillator(seconds, Wave::Square, Constant(hz * 1.003f)), 0.4f);
    LowPass(s, Glide(hz * 9.0f, hz * 1.2f, seconds), 1.3f);
    Shape(s, Percussive(0.002f, seconds));
    return s;
}

// A chord held over a bar: two slightly detuned saws a note, softly filtered, swelling in and out.
Samples Pad(const std::vector<int>& notes, float seconds, float brightness) {
    Samples s(Frames(seconds), 0.0f);
    for (int note : notes) {
        const float hz = NoteHz(note);
        for (float detune : {0.996f, 1.004f}) {
            Samples voice = Oscillator(seconds, Wave::Saw, [=](float t) { return hz * detune * (1.0f + 0.002f * std::sin(kTwoPi * 0.4f * t)); });
            Mix(s, voice, 0.5f);
        }
    }
    LowPass(s, Constant(NoteHz(notes.front()) * brightness), 0.8f);
    Shape(s, Swell(seconds * 0.25f, seconds * 0.3f, seconds));
    return s;
}

// An electric piano: FM with a bright strike that mellows.
Samples Keys(int note, float seconds) {
    const float hz = NoteHz(note);
    Samples s = Fm(seconds, Constant(hz), 1.0f, Glide(2.2f, 0.3f, seconds * 0.5f));
    Mix(s, Fm(seconds, Constant(hz * 2.0f), 7.0f, Glide(0.8f, 0.05f, 0.15f)), 0.12f); // the tine
    Shape(s, Percussive(0.003f, seconds));
    return s;
}

// A singing lead: saw and square with a delayed vibrato and a gentle filter.
Samples Lead(int note, float seconds, Wave wave) {
    const float hz = NoteHz(note);
    auto pitch = [=](float t) { return hz * (1.0f + 0.006f * std::min(1.0f, t / 0.3f) * std::sin(kTwoPi * 5.5f * t)); };
    Samples s = Oscillator(seconds, wave, pitch);
    Mix(s, Oscillator(seconds, Wave::Sine, pitch), 0.6f);
    LowPass(s, Constant(hz * 5.0f), 0.9f);
    Shape(s, Swell(0.015f, std::min(0.12f, seconds * 0.4f), seconds));
    return s;
}

// Noise rising in pitch and loudness over `seconds`: the lift into a section.
Samples Riser(float seconds, uint32_t seed) {
    Samples s = Noise(seconds, seed);
    BandPass(s, Glide(400.0f, 7000.0f, seconds), 1.5f);
    Shape(s, [=](float t) { const float x = t / seconds; return x * x; });
    return s;
}

struct Note {
    int bar;
    float beat;
    int pitch;
    float beats;
};

// ---- "music_drive" ----------------------------------------------------------------------------

// Bars: intro 0-3, groove 4-11, lead 12-19, breakdown 20-23, groove with lead 24-31.
const std::vector<Note>& DriveMelody() {
    static const std::vector<Note> notes = [] {
        struct Step {
            int pitch;
            float beats;
        };
        const std::vector<std::vector<Step>> bars = {
            {{76, 1}, {72, 0.5f}, {74, 0.5f}, {76, 1}, {77, 1}},   // 12 F
            {{79, 1.5f}, {77, 0.5f}, {76, 1}, {74, 1}},            // 13 G
            {{76, 2}, {72, 1}, {69, 1}},                           // 14 Am
            {{71, 1}, {72, 1}, {74, 1}, {76, 1}},                  // 15 Am
            {{81, 1.5f}, {79, 0.5f}, {77, 1}, {76, 1}},            // 16 F
            {{74, 1}, {76, 0.5f}, {77, 0.5f}, {79, 2}},            // 17 G
            {{76, 1}, {74, 1}, {72, 1}, {74, 1}},                  // 18 C
            {{71, 2}, {68, 1}, {71, 1}},                           // 19 E
            {{81, 1}, {76, 1}, {72, 1}, {76, 1}},                  // 24 Am
            {{77, 1.5f}, {76, 0.5f}, {72, 2}},                     // 25 F
            {{79, 1}, {76, 1}, {72, 1}, {76, 1}},                  // 26 C
            {{74, 1.5f}, {71, 0.5f}, {67, 2}},                     // 27 G
            {{81, 1}, {83, 0.5f}, {84, 0.5f}, {83, 1}, {81, 1}},   // 28 Am
            {{81, 1}, {79, 1}, {77, 1}, {76, 1}},                  // 29 F
            {{76, 1}, {79, 1}, {84, 1}, {79, 1}},                  // 30 C
            {{83, 2}, {74, 1}, {76, 1}},                           // 31 G
        };
        std::vector<Note> out;
        for (size_t i = 0; i < bars.size(); ++i) {
            const int bar = i < 8 ? 12 + int(i) : 24 + int(i) - 8;
            float beat = 0.0f;
            for (const Step& step : bars[i]) {
                out.push_back({bar, beat, step.pitch, step.beats});
                beat += step.beats;
            }
        }
        return out;
    }();
    return notes;
}

} // namespace

Samples MusicDrive() {
    constexpr int kBars = 32;
    Loop loop(120.0f, kBars);
    // Root and chord of every bar.
    const std::vector<int> groove[] = {{57, 60, 64}, {53, 57, 60}, {48, 52, 55}, {55, 59, 62}};   // Am F C G
    const std::vector<int> lift[] = {{53, 57, 60}, {55, 59, 62}, {57, 60, 64}, {57, 60, 64},
                                     {53, 57, 60}, {55, 59, 62}, {48, 52, 55}, {52, 56, 59}};      // F G Am Am F G C E
    const std::vector<int> low[] = {{50, 53, 57}, {57, 60, 64}, {53, 57, 60}, {52, 56, 59}};       // Dm Am F E
    auto chordOf = [&](int bar) -> const std::vector<int>& {
        if (bar >= 12 && bar < 20) return lift[bar - 12];
        if (bar >= 20 && bar < 24) return low[bar - 20];
        return groove[bar % 4];
    };
    std::map<int, Samples> bass, pluck, lead;
    std::map<std::tuple<int, int, int>, Samples> pads;
    const Samples kick = Kick(1.0f), snare = Snare(910, 0.5f), closedHat = Hat(920, 0.045f), openHat = Hat(921, 0.25f);
    const float eighth = loop.beat * 0.5f, sixteenth = loop.beat * 0.25f;
    for (int bar = 0; bar < kBars; ++bar) {
        const std::vector<int>& chord = chordOf(bar);
        const bool intro = bar < 4, breakdown = bar >= 20 && bar < 24;
        const int root = chord.front() - 12;
        // Drums: four on the floor, snare on two and four, eighth hats with an open one off the beat.
        if (!breakdown) {
            for (int b = 0; b < 4; ++b) {
                if (!intro || b % 2 == 0) loop.Dry(kick, 0.8f, bar, float(b));
                if (!intro && b % 2 == 1) loop.Dry(snare, 0.55f, bar, float(b));
            }
            if (!intro && bar % 4 == 3) loop.Dry(snare, 0.35f, bar, 3.75f);   // a pick-up into the next phrase
        }
        for (int e = 0; e < 8; ++e) {
            if (breakdown && e % 2 == 0) continue;
            const bool open = e % 2 == 1 && e % 4 == 3 && !intro;
            loop.Dry(open ? openHat : closedHat, open ? 0.12f : (e % 2 ? 0.16f : 0.1f), bar, float(e) * 0.5f);
        }
        // Bass: driving eighths on the root, the octave on the last one; held notes in the breakdown.
        if (breakdown) {
            loop.Dry(Cached(bass, root * 100 + 8, [&] { return Bass(root, loop.beat * 3.8f, 3.0f); }), 0.3f, bar, 0.0f);
        } else {
            for (int e = 0; e < 8; ++e) {
                const int note = root + (e == 7 ? 12 : 0);
                const float brightness = intro ? 1.8f + float(bar) * 0.8f : 5.0f;
                const int key = note * 100 + int(brightness * 10.0f);
                loop.Dry(Cached(bass, key, [&] { return Bass(note, eighth * 0.9f, brightness); }), 0.32f, bar, float(e) * 0.5f);
            }
        }
        // Arpeggio: sixteenths up and down the chord, an octave up in the second half of each phrase.
        if (!intro) {
            for (int n = 0; n < 16; ++n) {
                static constexpr int order[] = {0, 1, 2, 1};
                const int note = chord[size_t(order[n % 4])] + 12 + (bar % 4 >= 2 && n % 8 >= 4 ? 12 : 0);
                loop.Wet(Cached(pluck, note, [&] { return Pluck(note, sixteenth * 1.6f); }), breakdown ? 0.2f : 0.13f, bar,
                         float(n) * 0.25f);
            }
        }
        // Pad: the chord held over the bar, brighter in the breakdown.
        const int brightness = breakdown ? 6 : 3;
        const auto padKey = std::make_tuple(chord[0], chord[1] * 100 + chord[2], brightness);
        loop.Wet(Cached(pads, padKey, [&] { return Pad(chord, loop.beat * 4.2f, float(brightness)); }),
                 breakdown ? 0.16f : 0.1f, bar, 0.0f);
    }
    for (const Note& note : DriveMelody()) {
        const int key = note.pitch * 100 + int(note.beats * 4.0f);
        loop.Wet(Cached(lead, key, [&] { return Lead(note.pitch, note.beats * loop.beat * 0.95f, Wave::Saw); }), 0.17f,
                 note.bar, note.beat);
    }
    loop.Wet(Riser(loop.beat * 4.0f, 930), 0.25f, 23, 0.0f);
    loop.Wet(Riser(loop.beat * 4.0f, 931), 0.15f, 3, 0.0f);
    return Finish(loop, 1.4f, 0.35f);
}

// ---- "music_sunset" ---------------------------------------------------------------------------

Samples MusicSunset() {
    constexpr int kBars = 28;
    Loop loop(100.0f, kBars);
    // Bars: intro 0-3, groove 4-11, lead 12-19, bridge 20-23, outro 24-27.
    const std::vector<int> verse[] = {{62, 66, 69}, {57, 61, 64}, {59, 62, 66}, {55, 59, 62}};     // D A Bm G
    const std::vector<int> bridge[] = {{55, 59, 62}, {57, 61, 64}, {54, 57, 61}, {59, 62, 66}};    // G A F#m Bm
    struct Step {
        int pitch;
        float beats;
    };
    const std::vector<std::vector<Step>> melody = {
        {{78, 1}, {81, 1}, {78, 0.5f}, {76, 0.5f}, {74, 1}},   // D
        {{76, 1.5f}, {73, 0.5f}, {76, 1}, {69, 1}},            // A
        {{74, 1}, {78, 1}, {83, 1.5f}, {81, 0.5f}},            // Bm
        {{79, 1}, {78, 1}, {76, 1}, {74, 1}},                  // G
        {{81, 1.5f}, {83, 0.5f}, {81, 1}, {78, 1}},            // D
        {{76, 1}, {78, 0.5f}, {76, 0.5f}, {73, 2}},            // A
        {{74, 1}, {71, 1}, {74, 1}, {78, 1}},                  // Bm
        {{76, 3}, {74, 1}},                                    // G
    };
    std::map<int, Samples> keys, bass, lead;
    std::map<std::tuple<int, int>, Samples> pads;
    const Samples kick = Kick(0.4f), snare = Snare(950, 0.8f);
    for (int bar = 0; bar < kBars; ++bar) {
        const bool bridged = bar >= 20 && bar < 24;
        const std::vector<int>& chord = bridged ? bridge[bar - 20] : verse[bar % 4];
        const bool drums = bar >= 4 && bar < 24;
        // Keys: the chord struck on one, on the and of two and on four, the top note moving.
        static constexpr float strikes[] = {0.0f, 1.5f, 3.0f};
        for (float at : strikes) {
            for (size_t v = 0; v < chord.size(); ++v) {
                const int note = chord[v] + (v == 0 && at > 0.0f ? 12 : 0);
                loop.Wet(Cached(keys, note, [&] { return Keys(note, loop.beat * 2.5f); }), 0.22f, bar, at);
            }
        }
        // Shaker on every eighth, louder off the beat.
        for (int e = 0; e < 8; ++e)
            loop.Dry(Shaker(uint32_t(960 + (bar * 8 + e) % 7)), e % 2 ? 0.12f : 0.07f, bar, float(e) * 0.5f);
        if (drums) {
            // A laid-back beat: kick on one and the and of three, rim or snare on the backbeat.
            loop.Dry(kick, 0.6f, bar, 0.0f);
            loop.Dry(kick, 0.45f, bar, 2.5f);
            for (float back : {1.0f, 3.0f})
                loop.Dry(bridged ? Rim(uint32_t(970 + bar)) : snare, 0.3f, bar, back);
            // Bass: root on one, fifth before three, root again, walking to the next chord.
            const int root = chord.front() - 24 + (chord.front() < 57 ? 12 : 0);
            const std::pair<float, int> line[] = {{0.0f, 0}, {1.5f, 7}, {2.0f, 0}, {3.5f, 12}};
            for (const auto& [at, offset] : line) {
                const int note = root + offset;
                loop.Dry(Cached(bass, note, [&] { return Bass(note, loop.beat * 0.9f, 2.5f); }), 0.32f, bar, at);
            }
        }
        if (bridged || bar >= 24) {
            const auto padKey = std::make_tuple(chord[0], chord[1] * 100 + chord[2]);
            loop.Wet(Cached(pads, padKey, [&] { return Pad(chord, loop.beat * 4.2f, 2.5f); }), 0.09f, bar, 0.0f);
        }
    }
    for (int bar = 12; bar < 20; ++bar) {
        float beat = 0.0f;
        for (const Step& step : melody[size_t(bar - 12)]) {
            const int key = step.pitch * 100 + int(step.beats * 4.0f);
            loop.Wet(Cached(lead, key, [&] { return Lead(step.pitch, step.beats * loop.beat * 0.92f, Wave::Triangle); }),
                     0.2f, bar, beat);
            beat += step.beats;
        }
    }
    return Finish(loop, 1.8f, 0.45f);
}

} // namespace sfx
