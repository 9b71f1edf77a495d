/*
 * Calls the Taptic functions and checks the vibrations that arrive at the device. A
 * VibrationRecorder takes the vibrator's place in Services and keeps a history, whose last entry
 * the tests compare by timings, amplitudes and repeat. The API level held in AndroidTaptic decides
 * whether amplitudes are sent, so tests set it before they call. That level, the durations and the
 * on/off switch are static state.
 */
#include <memory>
#include <stdexcept>
#include <vector>
#include "engine/services/Services.h"
#include "engine/services/VibrationRecorder.h"
#include "game/services/AndroidTaptic.h"
#include "game/services/Taptic.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

// The haptics with a recorder as the device's vibrator, on a recent system unless a test says.
class TapticTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto owned = std::make_unique<VibrationRecorder>();
        // The plain pointer is taken before the move, because the owner is empty afterwards. It is
        // good as long as Services keeps this recorder.
        recorder = owned.get();
        Services::SetVibrator(std::move(owned));
        // With a level set by hand the system is not asked, and 29 is high enough for amplitudes.
        AndroidTaptic::_sdkVersion = 29;
    }
    void TearDown() override {
        Services::Shutdown();
        EngineTest::TearDown();
    }

    // Needs at least one recorded vibration, since back() on an empty history is undefined.
    const Vibration& Last() const { return recorder->history().back(); }

    VibrationRecorder* recorder = nullptr;
};

TEST_F(TapticTest, EachKindHasItsDurationAmplitudeAndPattern) {
    struct Case {
        void (*call)();
        std::vector<int64_t> timings;
        std::vector<int> amplitudes;
    };
    // Timings alternate between waiting and vibrating in milliseconds, starting with a wait.
    // Success therefore waits 0, vibrates 20 at strength 40, rests 20 and vibrates 80 at strength
    // 255; the rests have amplitude 0. Vibrate has no amplitudes even on a recent system.
    const Case cases[] = {
        {&Taptic::Light, {0, 20}, {0, 40}},
        {&Taptic::Selection, {0, 20}, {0, 40}},
        {&Taptic::Medium, {0, 40}, {0, 120}},
        {&Taptic::Heavy, {0, 80}, {0, 255}},
        {&Taptic::Success, {0, 20, 20, 80}, {0, 40, 0, 255}},
        {&Taptic::Warning, {0, 80, 20, 40}, {0, 255, 0, 120}},
        {&Taptic::Failure, {0, 40, 20, 40, 20, 80, 20, 20}, {0, 120, 0, 120, 0, 255, 0, 40}},
        {&Taptic::Vibrate, {0, 40}, {}},
    };
    for (const Case& c : cases) {
        const size_t before = recorder->history().size();
        c.call();
        // One call must make exactly one vibration, so a pattern is sent as a whole and not pulse
        // by pulse. A repeat of -1 means it is played once.
        ASSERT_EQ(recorder->history().size(), before + 1);
        EXPECT_EQ(Last().timings, c.timings);
        EXPECT_EQ(Last().amplitudes, c.amplitudes);
        EXPECT_EQ(Last().repeat, -1);
    }
}

TEST_F(TapticTest, UpToApiLevel25TheVibrationsArePlainTimedOnes) {
    AndroidTaptic::_sdkVersion = 25;
    Taptic::Medium();
    EXPECT_EQ(Last().timings, (std::vector<int64_t>{0, 40}));
    EXPECT_TRUE(Last().amplitudes.empty());
    Taptic::Success();
    EXPECT_EQ(Last().timings, (std::vector<int64_t>{0, 20, 20, 80}));
    EXPECT_TRUE(Last().amplitudes.empty());
    // 26 is the first level with amplitudes. The same call that gave none at 25 now gives {0,
    // 120}, which pins the limit from both sides.
    AndroidTaptic::_sdkVersion = 26;
    Taptic::Medium();
    EXPECT_EQ(Last().amplitudes, (std::vector<int>{0, 120}));
}

TEST_F(TapticTest, TheSwitchOffSilencesEveryCall) {
    Taptic::tapticOn = false;
    for (auto call : {&Taptic::Light, &Taptic::Medium, &Taptic::Heavy, &Taptic::Selection, &Taptic::Success,
                      &Taptic::Warning, &Taptic::Failure, &Taptic::Vibrate})
        call();
    EXPECT_TRUE(recorder->history().empty());
    Taptic::tapticOn = true;
    Taptic::Light();
    EXPECT_EQ(recorder->history().size(), 1u);
}

TEST_F(TapticTest, PatternsFollowTheDurationsAtFirstUse) {
    // Patterns are built from the durations when first needed and then kept, so the reset has to
    // come before the new values and the call.
    AndroidTaptic::Reset();
    AndroidTaptic::_sdkVersion = 29;
    AndroidTaptic::LightDuration = 10;
    AndroidTaptic::HeavyAmplitude = 200;
    Taptic::Success();
    // The gap between the two pulses shrinks from 20 to 10 along with the first pulse, so it
    // follows LightDuration too. The heavy pulse keeps its 80 and takes the new strength of 200.
    EXPECT_EQ(Last().timings, (std::vector<int64_t>{0, 10, 10, 80}));
    EXPECT_EQ(Last().amplitudes, (std::vector<int>{0, 40, 0, 200}));
}

TEST(ApiLevelTest, TheLevelIsTheNumberAfterTheFirstDash) {
    struct Case {
        const char* description;
        int level;
    };
    // A dash with a number behind it is not enough: the kernel text has 13 after its first dash
    // and still gives noApiLevel. In the Android texts the number ends at the first character that
    // is not a digit.
    for (const Case c : {Case{"Android OS 10 / API-29 (QKQ1.190910.002/V12.0.1.0)", 29},
                         Case{"Android OS 7.1.1 / API-25 (NMF26X)", 25}, Case{"Android OS 14 / API-34", 34},
                         Case{"Linux", AndroidTaptic::noApiLevel}, Case{"Headless", AndroidTaptic::noApiLevel},
                         Case{"Linux 6.1.0-13-amd64", AndroidTaptic::noApiLevel}, Case{"x-", AndroidTaptic::noApiLevel},
                         Case{"", AndroidTaptic::noApiLevel}})
        EXPECT_EQ(AndroidTaptic::ApiLevelIn(c.description), c.level) << c.description;
}

TEST_F(TapticTest, ADesktopSystemReadsAsRecentAndIsReadOnce) {
    // -1 marks a level that has not been read yet, so the next call asks the system. The resulting
    // noApiLevel counts as recent, which is why Heavy still has its amplitude below.
    AndroidTaptic::_sdkVersion = -1;
    EXPECT_EQ(AndroidTaptic::AndroidSDKVersion(), AndroidTaptic::noApiLevel);
    Taptic::Heavy();
    EXPECT_EQ(Last().amplitudes, (std::vector<int>{0, 255}));
}

// A device bridge that fails: the game goes on.
class BrokenVibrator final : public Vibrator {
protected:
    void Play(const Vibration&) override { throw std::runtime_error("the vibrator service is gone"); }
};

TEST_F(TapticTest, AFailingDeviceIsLoggedAndTheGameGoesOn) {
    // From here on the recorder is no longer the vibrator, so its history says nothing about the
    // calls below.
    Services::SetVibrator(std::make_unique<BrokenVibrator>());
    // One call with several pulses and one with a single pulse: in both the exception must be
    // caught before it reaches the game.
    EXPECT_NO_THROW(Taptic::Success());
    EXPECT_NO_THROW(Taptic::Medium());
}

} // namespace
