#pragma once
#include <gtest/gtest.h>
#include "engine/tween/Tweens.h"

namespace engine::test {

// Starts each test with an empty pool of the game's size and drives time by hand.
class TweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        Tweens::KillAll();
        Tweens::SetCapacity(1500, 300);
    }
    void TearDown() override { Tweens::KillAll(); }

    // Advances the frame clock by frames steps of dt (scaled and unscaled alike).
    static void Step(float dt, int frames = 1) {
        for (int i = 0; i < frames; ++i) Tweens::Update(UpdateType::Normal, dt, dt);
    }

    // A float with a getter and a setter to animate.
    struct Value {
        float v = 0.0f;
        auto getter() { return [this] { return v; }; }
        auto setter() { return [this](float x) { v = x; }; }
    };
    Tween To(Value& value, float end, float duration) {
        return Tweens::To(value.getter(), value.setter(), end, duration).SetEase(Ease::Linear);
    }
};

} // namespace engine::test
