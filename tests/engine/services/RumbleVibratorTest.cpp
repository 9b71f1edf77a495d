#include <cstdint>
#include <utility>
#include <vector>
#include <gtest/gtest.h>
#include "engine/services/RumbleVibrator.h"

using namespace engine;

namespace {

// A motor that writes down what it was told, with the time of each order.
class FakeRumble final : public RumbleVibrator {
public:
    struct Order {
        double at;   // ms since the test began
        float strength;
        uint32_t milliseconds;
    };
    std::vector<Order> orders;
    double now = 0.0;
    bool motor = true;

    // Advances in frames of `frameMs`.
    void Run(double ms, double frameMs = 1.0) {
        for (double t = 0.0; t < ms - 1e-9; t += frameMs) {
            now += frameMs;
            Update(float(frameMs / 1000.0));
        }
    }

protected:
    bool HasMotor() const override { return motor; }
    void Rumble(float strength, uint32_t milliseconds) override { orders.push_back({now, strength, milliseconds}); }
};

TEST(RumbleVibratorTest, AWaveformPlaysSegmentBySegmentAtItsAmplitudes) {
    FakeRumble rumble;
    const int64_t pattern[] = {0, 20, 20, 80};
    const int amplitudes[] = {0, 40, 0, 255};
    rumble.Vibrate(pattern, amplitudes, -1);
    rumble.Run(200.0);
    ASSERT_EQ(rumble.orders.size(), 4u);
    EXPECT_EQ(rumble.orders[0].at, 0.0);
    EXPECT_FLOAT_EQ(rumble.orders[0].strength, 40.0f / 255.0f);
    EXPECT_EQ(rumble.orders[0].milliseconds, 20u);
    EXPECT_NEAR(rumble.orders[1].at, 20.0, 1e-6);
    EXPECT_EQ(rumble.orders[1].strength, 0.0f);
    EXPECT_NEAR(rumble.orders[2].at, 40.0, 1e-6);
    EXPECT_EQ(rumble.orders[2].strength, 1.0f);
    EXPECT_EQ(rumble.orders[2].milliseconds, 80u);
    EXPECT_NEAR(rumble.orders[3].at, 120.0, 1e-6);
    EXPECT_EQ(rumble.orders[3].strength, 0.0f) << "the end stops the motor";
    EXPECT_FALSE(rumble.playing());
}

TEST(RumbleVibratorTest, PlainVibrationsUseTheDefaultStrengthAndLongFramesSkipWhatTheyPassed) {
    FakeRumble rumble;
    const int64_t pattern[] = {0, 20, 20, 80};
    rumble.Vibrate(pattern, -1);
    rumble.Run(150.0, 50.0);   // the 20 ms pause lies inside the first frame
    ASSERT_EQ(rumble.orders.size(), 3u);
    EXPECT_EQ(rumble.orders[0].strength, RumbleVibrator::defaultStrength);
    EXPECT_EQ(rumble.orders[0].milliseconds, 20u);
    // The 80 ms segment starts in the frame that passed its start, for what is left of it.
    EXPECT_EQ(rumble.orders[1].at, 50.0);
    EXPECT_EQ(rumble.orders[1].strength, RumbleVibrator::defaultStrength);
    EXPECT_EQ(rumble.orders[1].milliseconds, 70u);
    EXPECT_EQ(rumble.orders[2].at, 150.0) << "20 + 20 + 80 ms end in the third frame";
    EXPECT_EQ(rumble.orders[2].strength, 0.0f);
}

TEST(RumbleVibratorTest, ARepeatLoopsUntilCancelled) {
    FakeRumble rumble;
    const int64_t pattern[] = {10, 10};
    rumble.Vibrate(pattern, 0);
    rumble.Run(100.0);
    EXPECT_TRUE(rumble.playing());
    EXPECT_GE(rumble.orders.size(), 9u);
    rumble.Cancel();
    EXPECT_FALSE(rumble.playing());
    EXPECT_EQ(rumble.orders.back().strength, 0.0f);
    const size_t orders = rumble.orders.size();
    rumble.Run(100.0);
    EXPECT_EQ(rumble.orders.size(), orders);

    const int64_t empty[] = {0, 0};
    rumble.Vibrate(empty, 0);   // nothing to feel, repeated: ends at once
    EXPECT_FALSE(rumble.playing());
}

} // namespace
