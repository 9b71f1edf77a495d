/*
 * Builds sound effects by arithmetic alone: noise and oscillators are filtered, shaped by gain
 * curves and mixed in layers. Shared gestures such as Whoosh, Thud and Explosion return clips at
 * whatever level their layers add up to, so they can be mixed further. The clip functions stack
 * these gestures with gains and start times in seconds, then set the level through Finish, or
 * through MakeLoop and Normalize where the clip repeats. Noise and random choices here start from
 * fixed seeds, so a clip comes out the same on each run. Recipes ties the functions to their keys.
 */
#include "Sounds.h"
#include "Music.h"
#include <algorithm>
#include <cmath>
#include <numbers>

namespace sfx {
namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// ---- Shared gestures -------------------------------------------------------------------------

// Air pushed aside: band-passed noise whose centre rises to `highHz` and falls back.
Samples Whoosh(float seconds, float lowHz, float highHz, uint32_t seed, float peakAt = 0.4f) {
    Samples s = Noise(seconds, seed);
    // `peakAt` is a share of the length and must lie between 0 and 1, since both sides of the peak
    // are divided by their own span.
    const float peak = seconds * peakAt;
    auto rise = [=](float t) { return t < peak ? t / peak : std::max(0.0f, 1.0f - (t - peak) / (seconds - peak)); };
    // Squaring keeps the centre low for longer and makes it rush at the peak. With 350 to 3200 Hz,
    // halfway up the rise gives 350 + 2850 * 0.25 = 1062.5 Hz, not the middle of the range.
    BandPass(s, [=](float t) { const float x = rise(t); return lowHz + (highHz - lowHz) * x * x; }, 1.4f);
    Shape(s, [=](float t) { const float x = rise(t); return x * x; });
    return s;
}

// A struck body: a sine that drops in pitch as it dies away.
Samples Thud(float fromHz, float toHz, float seconds) {
    // The pitch lands after 60% of the length and holds there, so the quiet end of the decay stays
    // on the low note.
    Samples s = Oscillator(seconds, Wave::Sine, Glide(fromHz, toHz, seconds * 0.6f));
    Shape(s, Percussive(0.002f, seconds));
    return s;
}

// A short burst of filtered noise: the contact of a hit.
Samples Burst(float seconds, float hz, float q, uint32_t seed) {
    Samples s = Noise(seconds, seed);
    // The noise is filtered before it is shaped, so the filter has no sharp onset to smear and the
    // 0.5 ms attack stays crisp.
    BandPass(s, Constant(hz), q);
    Shape(s, Percussive(0.0005f, seconds));
    return s;
}

// A struck metal or glass body: inharmonic FM whose brightness fades with the ring.
Samples Ring(float hz, float ratio, float brightness, float seconds) {
    // `ratio` sets the modulator against the carrier. A value such as 1.41 puts the partials off
    // the whole multiples of `hz`, which the ear takes for metal; 1.0 or 2.0 gives a purer,
    // pitched ring.
    Samples s = Fm(seconds, Constant(hz), ratio, Glide(brightness, 0.2f, seconds));
    Shape(s, Percussive(0.001f, seconds));
    return s;
}

// Layers a darkening noise blast, a low thud and late debris. The level is left as it falls, so
// callers pass the result to Finish, or mix it first as BossDead does.
Samples Explosion(float seconds, uint32_t seed) {
    Samples blast = Noise(seconds, seed);
    LowPass(blast, Glide(6000.0f, 120.0f, seconds * 0.7f), 0.9f);
    Shape(blast, Percussive(0.004f, seconds));
    Samples boom = Thud(95.0f, 32.0f, seconds * 0.7f);
    // The offset seed keeps the debris from drawing the same random numbers as the blast.
    Samples debris = Crackle(seconds * 0.8f, 40.0f, seed + 7);
    LowPass(debris, Glide(4000.0f, 800.0f, seconds), 0.7f);
    Shape(debris, Percussive(0.05f, seconds * 0.8f));
    Samples s;
    Mix(s, blast, 1.0f);
    Mix(s, boom, 1.1f);
    Mix(s, debris, 0.35f, 0.06f);
    // Saturating the finished sum, not the layers one by one, presses the loud overlap at the
    // start together and lifts the quieter tail.
    Drive(s, 2.2f);
    return s;
}

// `pitch` scales the filter, the crack and the shards alike, so one number makes the pane sound
// larger or smaller. The level still has to be set by the caller.
Samples GlassShatter(float pitch, float seconds, uint32_t seed) {
    Samples s = Noise(seconds, seed);
    HighPass(s, Constant(2500.0f * pitch), 0.8f);
    Shape(s, Percussive(0.001f, seconds * 0.5f));
    Samples crack = Burst(0.04f, 3500.0f * pitch, 0.7f, seed + 1);
    Mix(s, crack, 1.5f);
    // Shards: pings at random pitches, thick at the break and thinning out.
    uint32_t state = seed * 747796405u + 2891336453u;
    // The state is captured by reference, so each call moves the sequence on. The top 24 bits fit
    // a float exactly, which keeps the result below 1.
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return float(state >> 8) / float(1u << 24);
    };
    for (int i = 0; i < 28; ++i) {
        // The product of two numbers in 0..1 leans towards 0: its mean is a quarter. For a 0.9 s
        // clip the shards start 0.16 s in on average and before 0.63 s at the latest.
        const float at = seconds * 0.7f * next() * next();
        const float hz = (2200.0f + 5200.0f * next()) * pitch;
        const float ring = 0.05f + 0.18f * next();
        Samples shard = Oscillator(ring, Wave::Sine, Constant(hz));
        Mix(shard, Oscillator(ring, Wave::Sine, Constant(hz * 2.76f)), 0.3f); // a plate's first overtone
        Shape(shard, Percussive(0.0005f, ring));
        // Later shards are quieter too. As `at` stays below 70% of the length, the gain runs from
        // 0.22 down to no less than about 0.066.
        Mix(s, shard, 0.22f * (1.0f - at / seconds), at);
    }
    return s;
}

// A few notes in turn, each ringing on: jingles and chimes.
Samples Arpeggio(const std::vector<int>& notes, float step, float ring, Wave wave, float brightness) {
    // Starts empty and lets Mix grow it, so no note is cut off; an empty note list gives an empty
    // clip. A `step` of 0 starts the notes together and makes a chord.
    Samples s;
    for (size_t i = 0; i < notes.size(); ++i) {
        const bool last = i + 1 == notes.size();
        // The last note rings twice as long, so that the phrase comes to rest.
        const float length = last ? ring * 2.0f : ring;
        Samples note = Oscillator(length, wave, Constant(NoteHz(notes[i])));
        // The cutoff follows the note, which keeps the tone colour even over the scale: with a
        // brightness of 6, note 72 at about 523 Hz is cut near 3140 Hz.
        LowPass(note, Constant(NoteHz(notes[i]) * brightness));
        Shape(note, Percussive(0.004f, length));
        Mix(s, note, 0.6f, step * float(i));
    }
    return s;
}

// Random bright pings over a span: sparkles of magic, ice and rewards.
Samples Sparkle(float seconds, int count, float lowHz, float highHz, uint32_t seed) {
    uint32_t state = seed * 2246822519u + 3266489917u;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return float(state >> 8) / float(1u << 24);
    };
    Samples s(Frames(seconds), 0.0f);
    for (int i = 0; i < count; ++i) {
        // Even spacing over the first 80% plus up to 30 ms of jitter: the pings neither clump nor
        // tick like a clock.
        const float at = seconds * 0.8f * float(i) / float(count) + 0.03f * next();
        Samples ping = Ring(lowHz + (highHz - lowHz) * next(), 2.0f, 0.8f, 0.25f);
        Mix(s, ping, 0.3f, at);
    }
    // The echo adds its own tail, here about 0.6 s, so the clip comes out longer than `seconds`.
    Echo(s, 0.09f, 0.35f, 0.5f);
    return s;
}

// Blends the tail into the start so that the clip loops without a seam; the result is
// `crossfade` s shorter.
void MakeLoop(Samples& s, float crossfade) {
    // At most half the clip is faded, so the tail that is read never overlaps the start that is
    // written.
    const size_t fade = std::min(Frames(crossfade), s.size() / 2);
    const size_t keep = s.size() - fade;
    for (size_t i = 0; i < fade; ++i) {
        const float x = float(i) / float(fade);
        // At i = 0 the start is wholly s[keep], the sample that followed the new last one, so the
        // jump from end to start carries on as the recording did. By the end of the fade the
        // original start has taken over.
        s[i] = s[i] * x + s[keep + i] * (1.0f - x);
    }
    s.resize(keep);
}

// Levels the clip, then fades its ends so that it starts and stops without a click. Fading comes
// second because it only lowers samples and cannot push them over `peak`. Loops skip this
// function: the fades would leave a dip at the seam.
Samples Finish(Samples s, float peak = 0.9f) {
    Normalize(s, peak);
    FadeEdges(s);
    return s;
}

// ---- Weapons ---------------------------------------------------------------------------------

template <int V> Samples KnifeThrow() {
    const float seconds = V == 1 ? 0.30f : 0.24f;
    Samples s = Whoosh(seconds, 350.0f, V == 1 ? 3200.0f : 3900.0f, 10 + V);
    const float spin = V == 1 ? 22.0f : 27.0f; // the spinning blade beats the air
    // The gain swings between 0.1 and 1.0, never to silence, so the throw stays one sound. At 22
    // beats a second the 0.30 s clip holds about six and a half swings.
    Shape(s, [=](float t) { return 0.55f + 0.45f * std::sin(kTwoPi * spin * t); });
    return Finish(std::move(s), 0.7f);
}

// Three layers make up the hit: the thud gives weight, the burst the contact, and a faint ring
// starts 5 ms later so that it follows the blow.
Samples HitPlatform() {
    Samples s = Thud(240.0f, 95.0f, 0.14f);
    Mix(s, Burst(0.05f, 2400.0f, 1.2f, 21), 0.8f);
    Mix(s, Ring(1750.0f, 1.41f, 2.0f, 0.3f), 0.12f, 0.005f); // the blade quivers
    return Finish(std::move(s));
}

template <int V> Samples HitEnemy() {
    // Variants 1 to 5 run from 0.9 to 1.3, so the thud starts at 117 Hz in the first and 169 Hz in
    // the last.
    const float pitch = 0.8f + 0.1f * float(V);
    Samples s = Thud(130.0f * pitch, 48.0f * pitch, 0.2f);
    Samples squish = Noise(0.14f, 30 + V);
    LowPass(squish, Glide(1400.0f * pitch, 300.0f, 0.12f), 1.3f);
    Shape(squish, Percussive(0.001f, 0.14f));
    Mix(s, squish, 0.9f);
    // Odd variants, here 1, 3 and 5, get the slap, so the set differs in character as well as in
    // pitch.
    if (V % 2) Mix(s, Burst(0.025f, 3000.0f, 0.8f, 40 + V), 0.5f); // a slap on some
    Drive(s, 1.6f);
    return Finish(std::move(s));
}

template <int V> Samples HitMetal() {
    const float hz = 1100.0f + 260.0f * float(V);
    // Both the pitch and the ratio move with the variant: 0 rings at 1100 Hz with ratio 1.41, 2 at
    // 1620 Hz with 1.67, so the overtones shift and not just the note.
    Samples s = Ring(hz, 1.41f + 0.13f * float(V), 4.0f, 0.9f);
    Mix(s, Ring(hz * 2.76f, 1.0f, 1.0f, 0.4f), 0.3f);
    Mix(s, Burst(0.02f, 5000.0f, 1.0f, 50 + V), 0.7f);
    return Finish(std::move(s), 0.8f);
}

template <int V> Samples HitWood() {
    const float pitch = 1.0f + 0.12f * float(V);
    Samples s = Thud(320.0f * pitch, 160.0f * pitch, 0.12f);
    Mix(s, Burst(0.08f, 850.0f * pitch, 3.0f, 60 + V), 1.2f);
    // The pitch barely falls, from 185 to 175, so this layer reads as a resonance under the knock
    // instead of a second blow.
    Mix(s, Thud(185.0f * pitch, 175.0f * pitch, 0.22f), 0.5f); // hollow body
    Samples splinter = Crackle(0.35f, 70.0f, 65 + V);
    BandPass(splinter, Constant(1600.0f), 0.8f);
    Shape(splinter, Percussive(0.01f, 0.35f));
    // The splinters come 20 ms late and outlast the knock, so that the contact is heard first.
    Mix(s, splinter, 0.5f, 0.02f);
    return Finish(std::move(s));
}

template <int V> Samples HitGlass() { return Finish(GlassShatter(1.0f + 0.08f * float(V), 0.9f, 70 + V), 0.85f); }

// Tells a short story in time: a click at 0, a slide from 0.05 to 0.21 s, a gap of 50 ms, then the
// lock at 0.26 s. The three layers of the lock share one start time and must be moved together.
Samples RpgLoad() {
    Samples s;
    Mix(s, Burst(0.03f, 3200.0f, 4.0f, 80), 1.0f);
    Samples slide = Noise(0.16f, 81);
    BandPass(slide, Ramp(900.0f, 2200.0f, 0.16f), 2.0f);
    Shape(slide, Swell(0.03f, 0.05f, 0.16f));
    Mix(s, slide, 0.5f, 0.05f);
    Mix(s, Burst(0.04f, 2600.0f, 5.0f, 82), 1.2f, 0.26f);
    Mix(s, Thud(300.0f, 180.0f, 0.1f), 0.6f, 0.26f);
    Mix(s, Ring(1900.0f, 1.5f, 1.5f, 0.3f), 0.1f, 0.26f);
    return Finish(std::move(s));
}

// Returns the launch without levelling it; RpgShoot does that. The roar darkens as it decays,
// while the high hiss holds briefly and then fades over the last 70% of the length.
Samples RocketLaunch(float seconds, uint32_t seed) {
    Samples s = Thud(160.0f, 45.0f, 0.3f);
    Samples blast = Noise(seconds, seed);
    LowPass(blast, Glide(7000.0f, 500.0f, seconds), 0.8f);
    Shape(blast, Percussive(0.008f, seconds));
    Mix(s, blast, 1.0f);
    // A second seed gives the hiss noise of its own, unrelated to the blast it is mixed with.
    Samples hiss = Noise(seconds, seed + 1);
    HighPass(hiss, Constant(3000.0f));
    Shape(hiss, Swell(0.02f, seconds * 0.7f, seconds));
    Mix(s, hiss, 0.25f);
    Drive(s, 1.6f);
    return s;
}

Samples RpgShoot() { return Finish(RocketLaunch(0.9f, 90)); }

// A second explosion lands 0.45 s into the first and two metal hits fall like wreckage after it.
// They end within the first one's 2.4 s, so that one sets the length.
Samples BossDead() {
    Samples s = Explosion(2.4f, 100);
    Mix(s, Explosion(1.6f, 101), 0.8f, 0.45f);
    // HitMetal already returns a levelled clip with a peak of 0.8, so a gain of 0.3 brings it in
    // at 0.24.
    Mix(s, HitMetal<2>(), 0.3f, 0.7f);
    Mix(s, HitMetal<3>(), 0.25f, 1.1f);
    return Finish(std::move(s), 0.95f);
}

Samples DynamiteShoot() {
    Samples s = Whoosh(0.32f, 300.0f, 2000.0f, 110);
    Samples fuse = Crackle(0.6f, 260.0f, 111);
    HighPass(fuse, Constant(3500.0f));
    // The fuse outlasts the 0.32 s whoosh: it holds until 0.4 s and then fades, leaving the sizzle
    // alone at the end.
    Shape(fuse, Swell(0.02f, 0.2f, 0.6f));
    Mix(s, fuse, 0.45f);
    return Finish(std::move(s), 0.75f);
}

Samples DynamiteDeath() { return Finish(Explosion(1.4f, 120), 0.95f); }

Samples FreezeShoot() {
    Samples s = Whoosh(0.45f, 1800.0f, 8000.0f, 130, 0.3f);
    Mix(s, Arpeggio({88, 95, 100}, 0.06f, 0.3f, Wave::Sine, 8.0f), 0.5f);
    // Runs after the mix, so the whoosh and the chime share the same echoes.
    Echo(s, 0.07f, 0.3f, 0.4f);
    return Finish(std::move(s), 0.75f);
}

Samples FreezeFroze() {
    Samples s = Crackle(0.6f, 150.0f, 140);
    HighPass(s, Constant(2800.0f));
    Shape(s, Swell(0.05f, 0.3f, 0.6f));
    Samples crunch = Burst(0.15f, 1400.0f, 1.5f, 141);
    Mix(s, crunch, 0.8f);
    // A faint sine rising against the crackle suggests ice tightening; at a gain of 0.08 it
    // colours the sound without being heard as a tune.
    Samples frost = Oscillator(0.6f, Wave::Sine, Glide(2800.0f, 6200.0f, 0.6f));
    Shape(frost, Swell(0.1f, 0.3f, 0.6f));
    Mix(s, frost, 0.08f);
    return Finish(std::move(s), 0.8f);
}

Samples FreezeDeath() {
    Samples s = GlassShatter(0.75f, 1.1f, 150);
    Mix(s, Thud(110.0f, 50.0f, 0.3f), 0.8f);
    return Finish(std::move(s), 0.9f);
}

Samples LightningShoot() {
    // The pitch and the modulation depth fall together, so the clip opens as a harsh screech and
    // closes as a low, plainer buzz.
    Samples s = Fm(0.45f, Glide(2600.0f, 140.0f, 0.45f), 0.51f, Glide(9.0f, 1.0f, 0.45f));
    Shape(s, Percussive(0.003f, 0.45f));
    Samples sparks = Crackle(0.35f, 300.0f, 160);
    HighPass(sparks, Constant(2000.0f));
    Mix(s, sparks, 0.6f);
    Drive(s, 2.0f);
    return Finish(std::move(s), 0.75f);
}

Samples LightningDeath() {
    Samples s = Oscillator(0.9f, Wave::Square, Constant(110.0f));
    // 110 and 113.5 Hz drift in and out of step 3.5 times a second.
    Mix(s, Oscillator(0.9f, Wave::Saw, Constant(113.5f)), 0.8f); // the two beat into a buzz
    LowPass(s, Constant(2600.0f));
    Samples sparks = Crackle(0.9f, 90.0f, 170);
    HighPass(sparks, Constant(1500.0f));
    Mix(s, sparks, 1.2f);
    // Shaped after mixing, so hum and sparks flicker together nine times a second. The decay still
    // leaves about 14% at 0.9 s; the edge fade in Finish takes it to zero.
    Shape(s, [](float t) { return (0.6f + 0.4f * std::sin(kTwoPi * 9.0f * t)) * std::exp(-t * 2.2f); });
    return Finish(std::move(s), 0.7f);
}

Samples ThanosShoot() {
    Samples s = Fm(0.5f, Glide(1900.0f, 210.0f, 0.5f), 2.0f, Ramp(5.0f, 0.3f, 0.5f));
    Shape(s, Percussive(0.004f, 0.5f));
    Echo(s, 0.11f, 0.35f, 0.45f);
    return Finish(std::move(s), 0.7f);
}

Samples ThanosDeath() {
    Samples s = Noise(1.6f, 180);
    BandPass(s, Glide(4500.0f, 280.0f, 1.6f), 2.0f);
    Shape(s, Swell(0.05f, 1.0f, 1.6f));
    Samples grains = Crackle(1.4f, 120.0f, 181);
    LowPass(grains, Glide(6000.0f, 600.0f, 1.4f));
    Shape(grains, Swell(0.05f, 1.0f, 1.4f));
    Mix(s, grains, 0.7f);
    Samples fall = Oscillator(1.2f, Wave::Sine, Glide(420.0f, 70.0f, 1.2f));
    Shape(fall, Swell(0.05f, 0.8f, 1.2f));
    Mix(s, fall, 0.3f);
    return Finish(std::move(s), 0.8f);
}

// ---- Level objects ---------------------------------------------------------------------------

Samples HostageSave() {
    Samples s = Arpeggio({72, 76, 79, 84}, 0.09f, 0.25f, Wave::Triangle, 6.0f);
    Echo(s, 0.12f, 0.3f, 0.35f);
    return Finish(std::move(s), 0.75f);
}

Samples ClickButton() {
    Samples s = Thud(950.0f, 420.0f, 0.04f);
    Mix(s, Burst(0.02f, 2100.0f, 2.0f, 200), 0.9f);
    // The low thud follows 8 ms after the click, like a button reaching its stop.
    Mix(s, Thud(130.0f, 110.0f, 0.09f), 0.7f, 0.008f);
    return Finish(std::move(s), 0.8f);
}

Samples HitBall() {
    Samples s = Thud(95.0f, 38.0f, 0.38f);
    Samples body = Noise(0.22f, 210);
    LowPass(body, Constant(650.0f));
    Shape(body, Percussive(0.001f, 0.22f));
    Mix(s, body, 1.0f);
    Drive(s, 1.8f);
    return Finish(std::move(s));
}

Samples SpikeEnd() {
    Samples s = Whoosh(0.16f, 1500.0f, 6000.0f, 220, 0.7f);
    // The whoosh peaks at 70% of 0.16 s, about 0.11 s, so the ring at 0.12 s and the scrape at 0.1
    // s meet its loudest point. Changing the whoosh means moving both.
    Mix(s, Ring(1500.0f, 2.76f, 3.0f, 0.6f), 0.35f, 0.12f);
    Samples scrape = Noise(0.2f, 221);
    BandPass(scrape, Constant(3600.0f), 3.0f);
    Shape(scrape, Percussive(0.01f, 0.2f));
    Mix(s, scrape, 0.5f, 0.1f);
    return Finish(std::move(s), 0.8f);
}

Samples FanStart() {
    const float seconds = 1.5f;
    Samples s = Oscillator(seconds, Wave::Saw, Glide(18.0f, 105.0f, seconds));
    LowPass(s, Glide(250.0f, 1400.0f, seconds));
    Samples blades = Noise(seconds, 230);
    BandPass(blades, Glide(500.0f, 1200.0f, seconds), 1.2f);
    // The blades chop the air faster as the fan spins up.
    float phase = 0.0f;
    for (size_t i = 0; i < blades.size(); ++i) {
        const float t = float(i) / float(kSampleRate);
        // The phase is summed step by step because the rate changes, from 4 to 30 chops a second.
        // Using the sine of rate times time would make the chops speed up to 56 a second by the
        // end.
        phase += (4.0f + 26.0f * t / seconds) / float(kSampleRate);
        blades[i] *= 0.5f + 0.5f * std::sin(kTwoPi * phase);
    }
    Mix(s, blades, 1.4f);
    Shape(s, Swell(0.2f, 0.3f, seconds));
    return Finish(std::move(s), 0.75f);
}

Samples FireStart() {
    const float seconds = 3.5f;
    Samples s = Noise(seconds, 240);
    LowPass(s, Constant(380.0f));
    Samples hiss = Noise(seconds, 241);
    BandPass(hiss, Constant(2500.0f), 0.7f);
    Mix(s, hiss, 0.12f);
    Samples pops = Crackle(seconds, 22.0f, 242);
    HighPass(pops, Constant(1200.0f));
    Mix(s, pops, 0.5f);
    // The wobble turns once in 1.5 s. MakeLoop leaves 3.0 s, two whole turns, so it is in step at
    // the seam; a new length or crossfade has to keep that.
    Shape(s, [](float t) { return 0.8f + 0.2f * std::sin(kTwoPi * 0.6667f * t); });
    MakeLoop(s, 0.5f);
    // Only the level is set here, as fading the edges would break the loop.
    Normalize(s, 0.7f);
    return s;
}

Samples BossShot() {
    Samples s = Thud(210.0f, 60.0f, 0.22f);
    Mix(s, Whoosh(0.45f, 300.0f, 2500.0f, 250), 0.8f, 0.03f);
    Mix(s, Burst(0.03f, 2800.0f, 3.0f, 251), 0.6f);
    return Finish(std::move(s));
}

// The boss's rotor: thumps of chopped air at the blade rate over the turbine's whine; the length
// is a whole number of beats, so that the loop keeps its beat across the seam.
Samples BossRotor() {
    const float beat = 0.16f;
    const float seconds = beat * 15.0f;
    Samples s = Noise(seconds, 270);
    LowPass(s, Constant(420.0f), 0.9f);
    // fmod restarts the decay at each beat: the gain jumps to 1.0 and falls almost to 0.2 before
    // the next thump.
    Shape(s, [beat](float t) { return 0.2f + 0.8f * std::exp(-std::fmod(t, beat) / beat * 6.0f); });
    Samples whine = Oscillator(seconds, Wave::Saw, Constant(96.0f));
    LowPass(whine, Constant(600.0f));
    Mix(s, whine, 0.12f);
    // The crossfade takes two whole beats, so thumps fall on thumps while blending, and 13 of the
    // 15 beats remain, about 2.08 s.
    MakeLoop(s, beat * 2.0f);
    Normalize(s, 0.55f);
    return s;
}

// A drone's buzz: two small motors a few hertz apart, beating against each other.
Samples DroneBuzz() {
    const float seconds = 1.2f;
    Samples s = Oscillator(seconds, Wave::Saw, Constant(190.0f));
    Mix(s, Oscillator(seconds, Wave::Saw, Constant(196.0f)), 0.8f);
    LowPass(s, Constant(1500.0f));
    Samples air = Noise(seconds, 271);
    BandPass(air, Constant(2400.0f), 0.8f);
    Mix(s, air, 0.1f);
    // One second remains, in which the motors make 190 and 196 whole turns, so both saws and their
    // six beats a second meet themselves at the seam.
    MakeLoop(s, 0.2f);
    Normalize(s, 0.35f);
    return s;
}

Samples DroneDead() {
    Samples s = Explosion(0.8f, 260);
    Samples whine = Oscillator(0.5f, Wave::Saw, Glide(950.0f, 140.0f, 0.5f));
    LowPass(whine, Constant(2000.0f));
    Shape(whine, Swell(0.01f, 0.3f, 0.5f));
    Mix(s, whine, 0.25f);
    return Finish(std::move(s), 0.9f);
}

Samples BigExplosion() { return Finish(Explosion(1.6f, 270), 0.95f); }

// ---- Screens and rewards ---------------------------------------------------------------------

Samples GiftOpenExposed() {
    Samples s = Oscillator(0.9f, Wave::Sine, Glide(300.0f, 1200.0f, 0.9f));
    Shape(s, Swell(0.3f, 0.3f, 0.9f));
    Mix(s, Sparkle(1.0f, 14, 1800.0f, 5200.0f, 300), 1.0f, 0.1f);
    return Finish(std::move(s), 0.75f);
}

Samples GiftGetExposed() {
    Samples s = Arpeggio({79, 83, 86, 91}, 0.08f, 0.35f, Wave::Triangle, 5.0f);
    // The zero step makes this a chord, an octave under the first three notes of the run. It
    // enters at 0.32 s, just after the last note at 0.24 s.
    Mix(s, Arpeggio({67, 71, 74}, 0.0f, 0.6f, Wave::Square, 2.5f), 0.25f, 0.32f);
    Mix(s, Sparkle(0.6f, 8, 3000.0f, 6000.0f, 301), 0.5f, 0.3f);
    return Finish(std::move(s), 0.8f);
}

Samples GiftJump() {
    Samples s = Oscillator(0.35f, Wave::Sine, [](float t) {
        // The pitch arcs from 200 Hz to 460 Hz at 0.125 s and back by 0.25 s, with a slight
        // vibrato on top. The min holds the arc at its end; without it the sine would turn
        // negative and drag the pitch below zero.
        return 200.0f + 260.0f * std::sin(std::numbers::pi_v<float> * std::min(t / 0.25f, 1.0f)) +
               12.0f * std::sin(kTwoPi * 18.0f * t);
    });
    Shape(s, Percussive(0.005f, 0.35f));
    return Finish(std::move(s), 0.7f);
}

Samples GiftOpen() {
    Samples s = Oscillator(0.07f, Wave::Sine, Glide(500.0f, 1400.0f, 0.07f));
    Shape(s, Percussive(0.001f, 0.07f));
    Mix(s, Burst(0.05f, 1800.0f, 0.8f, 310), 0.8f);
    Mix(s, Sparkle(0.6f, 10, 2500.0f, 6500.0f, 311), 0.8f, 0.05f);
    return Finish(std::move(s), 0.8f);
}

Samples BoostersShow() {
    Samples s = Whoosh(0.4f, 400.0f, 4000.0f, 320, 0.8f);
    // Timed to the whoosh, which peaks at 0.32 s, so the two notes seem to burst out of it.
    Mix(s, Arpeggio({84, 91}, 0.07f, 0.35f, Wave::Sine, 6.0f), 0.6f, 0.3f);
    return Finish(std::move(s), 0.75f);
}

Samples BoostersWin() {
    Samples s = Arpeggio({72, 76, 79, 84}, 0.07f, 0.3f, Wave::Square, 3.0f);
    Mix(s, Arpeggio({60, 64, 67, 72}, 0.0f, 0.7f, Wave::Triangle, 4.0f), 0.5f, 0.3f);
    Mix(s, Sparkle(0.5f, 8, 3000.0f, 6000.0f, 321), 0.4f, 0.3f);
    return Finish(std::move(s), 0.8f);
}

// The classic two-tone coin: a short low note into a longer high one.
Samples CoinBlip(float pitch) {
    // The low note keeps its full level and lasts exactly until the high one enters at 0.05 s, so
    // the two join without a gap.
    Samples s = Oscillator(0.05f, Wave::Square, Constant(NoteHz(83) * pitch));
    Samples high = Oscillator(0.28f, Wave::Square, Constant(NoteHz(88) * pitch));
    Shape(high, Percussive(0.001f, 0.28f));
    Mix(s, high, 1.0f, 0.05f);
    LowPass(s, Constant(5000.0f));
    return s;
}

Samples CountMoney() {
    Samples s;
    // The coins start 70 ms apart but last 0.33 s, so they overlap, and the pitch climbs by 3% a
    // coin to 1.15 times the first.
    for (int i = 0; i < 6; ++i) Mix(s, CoinBlip(1.0f + 0.03f * float(i)), 0.6f, 0.07f * float(i));
    return Finish(std::move(s), 0.6f);
}

// The quieter second sine stays an octave above the first through the whole glide, which adds some
// edge without changing the note.
Samples Blip(float fromHz, float toHz, float seconds) {
    Samples s = Oscillator(seconds, Wave::Sine, Glide(fromHz, toHz, seconds));
    Mix(s, Oscillator(seconds, Wave::Sine, Glide(fromHz * 2.0f, toHz * 2.0f, seconds)), 0.25f);
    Shape(s, Percussive(0.002f, seconds));
    return s;
}

Samples SelectSlot() {
    Samples s = Blip(880.0f, 1320.0f, 0.08f);
    Mix(s, Burst(0.01f, 3000.0f, 1.0f, 330), 0.3f);
    return Finish(std::move(s), 0.6f);
}

Samples ShopCategory() {
    Samples s = Oscillator(0.035f, Wave::Triangle, Constant(1500.0f));
    Shape(s, Percussive(0.001f, 0.035f));
    Mix(s, Burst(0.012f, 4000.0f, 1.0f, 340), 0.5f);
    return Finish(std::move(s), 0.55f);
}

Samples UiClick() {
    Samples s = Blip(1200.0f, 900.0f, 0.05f);
    Mix(s, Burst(0.008f, 2500.0f, 1.0f, 345), 0.4f);
    return Finish(std::move(s), 0.55f);
}

Samples SkinProgress() {
    Samples s = Blip(600.0f, 1250.0f, 0.16f);
    Echo(s, 0.06f, 0.25f, 0.3f);
    return Finish(std::move(s), 0.6f);
}

} // namespace

const std::vector<Recipe>& Recipes() {
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid. The table holds function pointers: no sound is made until a caller runs `make`,
    // and each run synthesizes the clip again.
    static const std::vector<Recipe> recipes = {
        {"knife_throw_1", KnifeThrow<1>},
        {"knife_throw_2", KnifeThrow<2>},
        {"hit_platform", HitPlatform},
        {"hit_enemy_1", HitEnemy<1>},
        {"hit_enemy_2", HitEnemy<2>},
        {"hit_enemy_3", HitEnemy<3>},
        {"hit_enemy_4", HitEnemy<4>},
        {"hit_enemy_5", HitEnemy<5>},
        {"hit_metal", HitMetal<0>},
        {"hit_metal1", HitMetal<1>},
        {"hit_metal2", HitMetal<2>},
        {"hit_wood", HitWood<0>},
        {"hit_wood1", HitWood<1>},
        {"hit_wood2", HitWood<2>},
        {"hit_glass", HitGlass<0>},
        {"hit_glass1", HitGlass<1>},
        {"hit_glass2", HitGlass<2>},
        {"RPG_load", RpgLoad},
        {"RPG_shoot", RpgShoot},
        {"boss_dead", BossDead},
        {"dynamite_shoot", DynamiteShoot},
        {"dynamite_death", DynamiteDeath},
        {"freeze_shoot", FreezeShoot},
        {"freeze_froze", FreezeFroze},
        {"freeze_death", FreezeDeath},
        {"lightning_shoot", LightningShoot},
        {"lightning_death", LightningDeath},
        {"thanos_shoot", ThanosShoot},
        {"thanos_death", ThanosDeath},
        {"hostage_save", HostageSave},
        {"click_button", ClickButton},
        {"hit_ball", HitBall},
        {"spike_end", SpikeEnd},
        {"fan_start", FanStart},
        {"fire_start", FireStart},
        {"boss_shot", BossShot},
        {"drone_dead", DroneDead},
        {"boss_rotor", BossRotor},
        {"drone_buzz", DroneBuzz},
        {"explosion", BigExplosion},
        {"UI_Exposed_gift_open", GiftOpenExposed},
        {"UI_exposed_gift_get", GiftGetExposed},
        {"giftJump", GiftJump},
        {"giftOpen", GiftOpen},
        {"UI_Boosters_show", BoostersShow},
        {"UI_Boosters_win", BoostersWin},
        {"UI_count_money", CountMoney},
        {"UI_shop_select_slot", SelectSlot},
        {"UI_shop_category", ShopCategory},
        {"UI_skin_progress", SkinProgress},
        {"UI_click", UiClick},
        {"music_drive", MusicDrive},
        {"music_sunset", MusicSunset},
    };
    return recipes;
}

} // namespace sfx
