/*
 * Plays generated sine tones through audio sources and judges the result mostly by the samples
 * that come out. The fixture starts the server with captured output, so the sound of the frames
 * run so far collects until TakeCaptured hands it over and empties it. Tests therefore call
 * TakeCaptured both to read a stretch and to throw away what must not be measured. MeasureHz and
 * Peak then reduce a stretch to a pitch or a loudness. The plain TEST cases at the end skip the
 * fixture and deal with the shared server state themselves.
 */
#include <cmath>
#include <numbers>
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioServer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

constexpr int kRate = 44100;

// Mono 16-bit samples, with amplitude as a fraction of full scale. The length is cut to whole
// samples: 1.5 s gives 66150.
std::shared_ptr<AudioClip> Sine(float hz, float seconds, float amplitude = 0.5f) {
    std::vector<int16_t> samples(size_t(seconds * kRate));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = int16_t(std::lround(amplitude * 32767.0f * std::sin(2.0f * std::numbers::pi_v<float> * hz * float(i) / kRate)));
    return AudioClip::Create("sine", std::move(samples), 1, kRate);
}

// The frequency of the left channel of stereo samples, from its zero crossings.
float MeasureHz(const std::vector<float>& stereo) {
    // A sine crosses zero twice per cycle, so 880 crossings in one second read as 440 Hz. The
    // samples are interleaved, hence the step of 2. At least one frame is needed, since an empty
    // capture would divide zero by zero.
    int crossings = 0;
    for (size_t i = 2; i < stereo.size(); i += 2)
        if ((stereo[i - 2] < 0.0f) != (stereo[i] < 0.0f)) ++crossings;
    return float(crossings) / 2.0f / (float(stereo.size() / 2) / kRate);
}

// Covers both channels. fromFrame counts stereo frames, not floats, so it is doubled to get an
// index. A start at or past the end yields 0, the same result as silence.
float Peak(const std::vector<float>& stereo, size_t fromFrame = 0) {
    float peak = 0.0f;
    for (size_t i = fromFrame * 2; i < stereo.size(); ++i) peak = std::max(peak, std::fabs(stereo[i]));
    return peak;
}

class AudioSourceTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(AudioServer::Initialize(AudioOutput::Capture, kRate));
    }
    void TearDown() override {
        // The base is torn down first, while the server is still running, in the reverse of the
        // SetUp order.
        EngineTest::TearDown();
        AudioServer::Shutdown();
    }

    // The component is added to an active object and gets its clip only afterwards, so tests call
    // Play themselves. Pass nullptr for a source that is to play one-shots only.
    static AudioSource* MakeSource(std::shared_ptr<AudioClip> clip) {
        auto* source = GameObject::Create("speaker")->AddComponent<AudioSource>();
        source->clip = {"clip", std::move(clip)};
        return source;
    }
};

// The two pitches multiply: 440 Hz at 0.8 and 1.25 is heard at 440 Hz again, at 0.8 and 1 at 352
// Hz.
struct PitchCase {
    float sourcePitch;
    float masterPitch;
    float expectedHz;
};

class AudioPitchTest : public AudioSourceTest, public ::testing::WithParamInterface<PitchCase> {};

TEST_P(AudioPitchTest, PitchScalesTheHeardFrequency) {
    const PitchCase c = GetParam();
    // The clip must outlast the measured second at the highest pitch: at 1.5 one second of output
    // uses up exactly 1.5 s of it.
    AudioSource* source = MakeSource(Sine(440.0f, 1.5f));
    source->pitch = c.sourcePitch;
    AudioMixer master;
    ASSERT_TRUE(master.SetFloat("masterPitch", c.masterPitch));
    source->Play();
    Frames(60); // one second of frame time
    const auto samples = AudioServer::TakeCaptured();
    // Each frame of 1/60 s yields 735 stereo frames at 44100 Hz, so 60 frames give exactly 44100,
    // or 88200 floats.
    ASSERT_EQ(samples.size(), size_t(2 * kRate));
    EXPECT_NEAR(MeasureHz(samples), c.expectedHz, 2.0f);
}

INSTANTIATE_TEST_SUITE_P(Pitches, AudioPitchTest,
                         ::testing::Values(PitchCase{1.0f, 1.0f, 440.0f}, PitchCase{0.8f, 1.0f, 352.0f},
                                           PitchCase{1.0f, 0.8f, 352.0f}, PitchCase{0.8f, 1.25f, 440.0f},
                                           PitchCase{1.5f, 1.0f, 660.0f}));

TEST_F(AudioSourceTest, PitchChangeWhilePlayingTakesEffectByTheNextFrame) {
    AudioSource* source = MakeSource(Sine(440.0f, 2.0f));
    source->Play();
    Frames(30);
    // Drops the half second heard at the old pitch, which would otherwise raise the average.
    AudioServer::TakeCaptured();
    source->pitch = 0.5f;
    Frames(1); // the audio phase pushes the field
    // The frame in which the change arrives is left out as well, so only sound at the new pitch is
    // measured.
    AudioServer::TakeCaptured();
    Frames(30);
    // Over half a second one crossing more or less shifts the reading by 1 Hz, twice as much as
    // over a full second, so the tolerance is wider than in the pitch cases.
    EXPECT_NEAR(MeasureHz(AudioServer::TakeCaptured()), 220.0f, 3.0f);
}

TEST_F(AudioSourceTest, ClipPlaysOnceThenStops) {
    // A quarter second is 15 frames. The checks fall after frames 14 and 16, clear of the boundary
    // itself.
    AudioSource* source = MakeSource(Sine(440.0f, 0.25f));
    source->Play();
    Frames(1);
    EXPECT_TRUE(source->isPlaying());
    Frames(13); // 0.233 s
    EXPECT_TRUE(source->isPlaying());
    Frames(2); // 0.267 s: past the end
    EXPECT_FALSE(source->isPlaying());
    const auto samples = AudioServer::TakeCaptured();
    EXPECT_GT(Peak(samples), 0.1f);
    // Starts 0.01 s after the clip's end and runs to the end of the capture at 0.267 s, so about
    // 300 stereo frames must be exactly zero.
    EXPECT_EQ(Peak(samples, size_t(0.26f * kRate)), 0.0f) << "silence after the clip ends";
}

TEST_F(AudioSourceTest, LoopingClipKeepsPlayingAndStopEndsIt) {
    AudioSource* source = MakeSource(Sine(440.0f, 0.25f));
    source->loop = true;
    source->Play();
    Frames(60);
    EXPECT_TRUE(source->isPlaying());
    // At 0.9 s the clip is in its fourth pass, so sound there proves that it has wrapped around.
    // The call also empties the capture, leaving only the frame after Stop for the silence check
    // below.
    EXPECT_GT(Peak(AudioServer::TakeCaptured(), size_t(0.9f * kRate)), 0.1f);
    source->Stop();
    Frames(1);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(Peak(AudioServer::TakeCaptured()), 0.0f);
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenEnabledAndDisablingStops) {
    auto* go = GameObject::Create("speaker");
    // The object is inactive while the component is set up, so clip and loop are in place by the
    // time activation enables it. Nothing here calls Play or sets a play-on-awake flag: the test
    // relies on the default.
    go->SetActive(false);
    auto* source = go->AddComponent<AudioSource>();
    source->clip = {"clip", Sine(440.0f, 1.0f)};
    source->loop = true;
    go->SetActive(true);
    Frames(1);
    EXPECT_TRUE(source->isPlaying());
    go->SetActive(false);
    // No frame is run in between: disabling must stop the voice at once.
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, OneShotsLayerOnTopAndStopWithTheSource) {
    // The low amplitude leaves headroom: layers worth 2.5 times 0.2 reach 0.5, whereas the default
    // 0.5 would come to 1.25 and exceed full scale.
    auto clip = Sine(440.0f, 0.5f, 0.2f);
    AudioSource* single = MakeSource(nullptr);
    single->PlayOneShot(clip);
    Frames(6);
    // Measured rather than taken as 0.2, so that any gain on the way to the output cancels out of
    // the comparison.
    const float onePeak = Peak(AudioServer::TakeCaptured());
    single->Stop();
    Frames(1);
    // Clears out the first source's sound before the layered one is measured.
    AudioServer::TakeCaptured();

    AudioSource* source = MakeSource(nullptr);
    source->PlayOneShot(clip);
    source->PlayOneShot(clip);
    source->PlayOneShot(clip, 0.5f);
    Frames(6);
    // The three start in the same frame and so run in phase, which makes their peaks add: 1 + 1 +
    // 0.5.
    EXPECT_NEAR(Peak(AudioServer::TakeCaptured()), 2.5f * onePeak, 0.02f) << "layers add up";
    EXPECT_FALSE(source->isPlaying()) << "one-shots are not the source's clip";
    EXPECT_FALSE(source->clip);
    source->Stop();
    Frames(1);
    EXPECT_EQ(Peak(AudioServer::TakeCaptured()), 0.0f);
}

TEST_F(AudioSourceTest, FinishedOneShotsAreRecycled) {
    auto clip = Sine(880.0f, 0.05f);
    AudioSource* source = MakeSource(nullptr);
    // Far more one-shots than the backend has sources, a few per frame: none is ever refused.
    for (int frame = 0; frame < 200; ++frame) {
        // A clip of 0.05 s lasts three frames, so about a dozen overlap at a time while 800 are
        // started in total. Finished ones have to be given back for this to go on.
        for (int i = 0; i < 4; ++i) source->PlayOneShot(clip);
        Frames(1);
    }
    // Six frames are 0.1 s, enough for the last one-shots to end. After the capture is emptied,
    // sound can only come from the new one.
    Frames(6);
    AudioServer::TakeCaptured();
    source->PlayOneShot(clip);
    Frames(1);
    EXPECT_GT(Peak(AudioServer::TakeCaptured()), 0.1f);
}

TEST_F(AudioSourceTest, PauseHoldsThePlayPosition) {
    AudioSource* source = MakeSource(Sine(440.0f, 1.0f));
    source->Play();
    Frames(30);
    source->Pause();
    const float at = source->time();
    Frames(30);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), at);
    source->UnPause();
    Frames(6);
    EXPECT_TRUE(source->isPlaying());
    // Six frames after UnPause add 0.1 s to the held position; the 30 paused frames add nothing.
    EXPECT_NEAR(source->time(), at + 0.1f, 0.01f);
}

TEST_F(AudioSourceTest, MuteSilencesWithoutStopping) {
    AudioSource* source = MakeSource(Sine(440.0f, 1.0f));
    source->mute = true;
    source->Play();
    Frames(10);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(Peak(AudioServer::TakeCaptured()), 0.0f);
    source->mute = false;
    Frames(10);
    EXPECT_GT(Peak(AudioServer::TakeCaptured()), 0.1f);
}

TEST_F(AudioSourceTest, SourcesSurviveARestartOfTheMixer) {
    AudioSource* source = MakeSource(Sine(440.0f, 1.0f));
    source->Play();
    Frames(1);
    // Stops the server while a voice is playing, so the source is left holding an id from a mixer
    // that is gone.
    AudioServer::Shutdown();
    EXPECT_FALSE(source->isPlaying());
    source->Play(); // no mixer: nothing happens
    ASSERT_TRUE(AudioServer::Initialize(AudioOutput::Capture, kRate));
    EXPECT_FALSE(source->isPlaying()) << "an old voice id names nothing in the new mixer";
    source->Play();
    Frames(1);
    EXPECT_TRUE(source->isPlaying());
}

TEST(AudioMixerTest, ExposesMasterPitchAndVolumeByExactName) {
    AudioMixer master;
    float value = -1.0f;
    EXPECT_TRUE(master.SetFloat("masterPitch", 0.8f));
    EXPECT_TRUE(master.GetFloat("masterPitch", value));
    EXPECT_FLOAT_EQ(value, 0.8f);
    EXPECT_FALSE(master.SetFloat("MasterPitch", 0.5f)) << "names are case-sensitive";
    EXPECT_FALSE(master.GetFloat("pitch", value));
    EXPECT_FALSE(master.SetFloat("masterPitch", std::nanf("")));
    // Out-of-range numbers are accepted and clamped, while the NaN above is refused with false.
    EXPECT_TRUE(master.SetFloat("masterPitch", -3.0f)); // clamped, never zero or negative
    EXPECT_TRUE(master.GetFloat("masterPitch", value));
    EXPECT_GT(value, 0.0f);
    EXPECT_TRUE(master.SetFloat("masterVolume", -6.0f));
    // The mixer takes volume in decibels and the server keeps it as a linear factor: 10^(-6/20) is
    // about 0.501.
    EXPECT_NEAR(AudioServer::masterVolume(), 0.501f, 0.001f);
    EXPECT_TRUE(master.GetFloat("masterVolume", value));
    EXPECT_NEAR(value, -6.0f, 1e-4f);
    // The values outlive this mixer object because the server holds them, so they are cleared back
    // to 1 before other tests run.
    EXPECT_TRUE(master.ClearFloat("masterPitch"));
    EXPECT_TRUE(master.ClearFloat("masterVolume"));
    EXPECT_FLOAT_EQ(AudioServer::masterPitch(), 1.0f);
    EXPECT_FLOAT_EQ(AudioServer::masterVolume(), 1.0f);
}

TEST(AudioServerTest, SilentOutputNeedsNoDeviceAndKeepsStepWithFrameTime) {
    ASSERT_TRUE(AudioServer::Initialize(AudioOutput::Silent));
    const VoiceId voice = AudioServer::CreateVoice();
    AudioServer::SetClip(voice, Sine(440.0f, 0.5f));
    AudioServer::Play(voice);
    // 29 steps are 0.483 s and 31 are 0.517 s. Both stay clear of the clip's end at 0.5 s, where
    // rounding of the summed steps could tip the result.
    for (int i = 0; i < 29; ++i) AudioServer::Advance(1.0f / 60.0f);
    EXPECT_EQ(AudioServer::State(voice), VoiceState::Playing);
    for (int i = 0; i < 2; ++i) AudioServer::Advance(1.0f / 60.0f);
    EXPECT_EQ(AudioServer::State(voice), VoiceState::Stopped);
    EXPECT_TRUE(AudioServer::TakeCaptured().empty()) << "silent output keeps nothing";
    AudioServer::Shutdown();
}

TEST(AudioServerTest, CallsWithoutAMixerDoNothing) {
    // Makes sure no mixer is running, whatever ran before; shutting down when nothing was started
    // must be harmless. Id 0 below then stands for no voice.
    AudioServer::Shutdown();
    const VoiceId voice = AudioServer::CreateVoice();
    EXPECT_EQ(voice, 0u);
    AudioServer::Play(voice);
    AudioServer::PlayOneShot(voice, Sine(440.0f, 0.1f));
    AudioServer::Advance(0.1f);
    EXPECT_EQ(AudioServer::State(voice), VoiceState::Stopped);
    EXPECT_TRUE(AudioServer::Render(100).empty());
}

} // namespace
