/*
 * Checks the platform services that need no device: which addresses may be opened, how network
 * reachability is reported, and how vibration requests become waveforms. The vibration tests use a
 * recorder whose history holds the accepted requests, so a refused one shows as a missing entry.
 */
#include <gtest/gtest.h>
#include "engine/services/Platform.h"
#include "engine/services/Services.h"
#include "HeadlessConfig.h"
#include "engine/services/VibrationRecorder.h"

using namespace engine;

namespace {


struct AddressCase {
    const char* url;
    // Expected both from IsWebAddress and as the result of OpenURL.
    bool web;
};

class WebAddressTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(WebAddressTest, OnlyHttpAddressesWithAHostOpen) {
    EXPECT_EQ(Platform::IsWebAddress(GetParam().url), GetParam().web) << GetParam().url;
    Platform headless;
    EXPECT_EQ(headless.OpenURL(GetParam().url), GetParam().web);
}

INSTANTIATE_TEST_SUITE_P(Addresses, WebAddressTest, ::testing::Values(
    AddressCase{"https://example.org/privacy", true}, AddressCase{"http://example.org", true},
    AddressCase{"file:///etc/passwd", false}, AddressCase{"https://", false}, AddressCase{"https:///x", false},
    AddressCase{"https://a b", false}, AddressCase{"https://a\nb", false}, AddressCase{"javascript:alert(1)", false},
    AddressCase{"", false}));

TEST(ReachabilityTest, OfflineReadsAsNotReachable) {
    Services::Install(Headless());
    EXPECT_EQ(Services::platform().internetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
    // Installs over the running services without a Shutdown between. After the Shutdown below,
    // platform() can still be called and reports a reachable network again.
    Services::Install(Headless({}, true));
    EXPECT_EQ(Services::platform().internetReachability(), NetworkReachability::NotReachable);
    Services::Shutdown();
    EXPECT_EQ(Services::platform().internetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
}

TEST(VibratorTest, RequestsBecomeWaveforms) {
    VibrationRecorder vibrator;
    vibrator.Vibrate(40);
    vibrator.Vibrate(20, 40);
    // Entries alternate between off and on, starting with off: 20 ms on, 20 ms off, 80 ms on. A
    // single vibration of 40 ms therefore becomes {0, 40}. The last argument is the index to
    // repeat from, or -1 to play once.
    const int64_t pattern[] = {0, 20, 20, 80};
    const int amplitudes[] = {0, 40, 0, 255};
    vibrator.Vibrate(pattern, amplitudes, -1);
    vibrator.Vibrate(pattern, 2);
    vibrator.Cancel();
    ASSERT_EQ(vibrator.history().size(), 4u);
    EXPECT_EQ(vibrator.history()[0].timings, (std::vector<int64_t>{0, 40}));
    EXPECT_TRUE(vibrator.history()[0].amplitudes.empty());
    EXPECT_EQ(vibrator.history()[1].amplitudes, (std::vector<int>{0, 40}));
    EXPECT_EQ(vibrator.history()[2].amplitudes, (std::vector<int>{0, 40, 0, 255}));
    EXPECT_EQ(vibrator.history()[3].repeat, 2);
    EXPECT_EQ(vibrator.cancelCount(), 1);
}

TEST(VibratorTest, NonsenseRequestsAreRefused) {
    VibrationRecorder vibrator;
    const int64_t pattern[] = {0, 20};
    const int tooFew[] = {0};
    const int tooStrong[] = {0, 256};
    const int64_t negative[] = {0, -5};
    // Refused in turn are a negative length, strengths of 0 and 300, one amplitude for two
    // timings, an amplitude above 255, a negative timing, a repeat index equal to the pattern's
    // length, and an empty pattern. A strength of 0 is refused only for a single vibration; within
    // a pattern it marks a pause.
    vibrator.Vibrate(-1);
    vibrator.Vibrate(20, 0);
    vibrator.Vibrate(20, 300);
    vibrator.Vibrate(pattern, tooFew, -1);
    vibrator.Vibrate(pattern, tooStrong, -1);
    vibrator.Vibrate(negative, -1);
    vibrator.Vibrate(pattern, 2);
    vibrator.Vibrate(std::span<const int64_t>{}, -1);
    EXPECT_TRUE(vibrator.history().empty());
}

} // namespace
