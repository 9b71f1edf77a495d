#pragma once
#include <gtest/gtest.h>
#include "engine/core/Engine.h"
#include "engine/core/Objects.h"
#include "engine/core/Time.h"

// A fresh engine per test, advanced by a fixed frame time.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Engine::Reset(); }
    void TearDown() override { engine::Engine::Reset(); }

    static void Frames(int count, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < count; ++i) engine::Engine::Frame(dt);
    }
    // Advances frames until `seconds` of unscaled time have passed.
    static void Seconds(double seconds, float dt = 1.0f / 60.0f) {
        const double end = engine::Time::unscaledTime + seconds - 1e-9;
        while (engine::Time::unscaledTime < end) engine::Engine::Frame(dt);
    }
};
