/*
 * Tests value animations, their handles and the pool they live in, with time moved by hand instead
 * of by the engine loop. A test starts animations through getters and setters on local variables,
 * advances them with Step or Tweens::Update, and compares the variables with hand-worked values.
 * The fixture's To helper sets a linear ease, so those values are simple fractions unless a test
 * picks its own ease. Getters and setters refer to the variables in place, so a Value has to stay
 * put while something animates it.
 */
#include <cmath>
#include <string>
#include <vector>
#include "TweenTestSupport.h"
#include "engine/core/AnimationCurve.h"

namespace engine::test {
namespace {

using TweenBasics = TweenTest;

TEST_F(TweenBasics, FloatReachesEndValueOverDuration) {
    Value x;
    To(x, 10.0f, 1.0f);
    Step(0.25f);
    EXPECT_NEAR(x.v, 2.5f, 1e-4f);
    Step(0.25f, 2);
    EXPECT_NEAR(x.v, 7.5f, 1e-4f);
    Step(0.25f);
    EXPECT_FLOAT_EQ(x.v, 10.0f);
}

TEST_F(TweenBasics, DefaultEaseIsOutQuad) {
    Value x;
    // Calls Tweens::To directly, since the helper would set a linear ease. OutQuad at half time
    // gives 1 - 0.5² = 0.75.
    Tweens::To(x.getter(), x.setter(), 1.0f, 1.0f);
    Step(0.5f);
    EXPECT_NEAR(x.v, 0.75f, 1e-5f);
}

TEST_F(TweenBasics, StartValueIsReadWhenTheDelayEnds) {
    Value x;
    To(x, 10.0f, 1.0f).SetDelay(0.5f);
    Step(0.25f);
    x.v = 4.0f;   // changed during the delay: the animation starts from here
    Step(0.25f);
    EXPECT_FLOAT_EQ(x.v, 4.0f);
    Step(0.5f);
    // Halfway from the late start: 4 + (10 - 4) × 0.5 = 7.
    EXPECT_NEAR(x.v, 7.0f, 1e-4f);
}

TEST_F(TweenBasics, DelayLeftoverOfAFrameCountsTowardsTheAnimation) {
    Value x;
    To(x, 1.0f, 1.0f).SetDelay(0.3f);
    // One step crosses the end of the delay: 0.3 s are spent waiting and the remaining 0.2 s
    // already animate.
    Step(0.5f);
    EXPECT_NEAR(x.v, 0.2f, 1e-5f);
}

TEST_F(TweenBasics, RelativeEndIsAnOffsetFromTheStart) {
    Value absolute{5.0f}, relative{5.0f};
    To(absolute, 2.0f, 1.0f);
    To(relative, 2.0f, 1.0f).SetRelative();
    Step(1.0f);
    EXPECT_FLOAT_EQ(absolute.v, 2.0f);
    // The same 2 is a destination for the first animation and a distance for this one: 5 + 2 = 7.
    EXPECT_FLOAT_EQ(relative.v, 7.0f);
}

TEST_F(TweenBasics, SpeedBasedDurationIsDistanceOverSpeed) {
    glm::vec3 p{0.0f};
    Tween t = Tweens::To([&] { return p; }, [&](const glm::vec3& v) { p = v; }, glm::vec3(3, 4, 0), 2.0f)
                  .SetSpeedBased()
                  .SetEase(Ease::Linear);
    Step(0.5f);   // 5 units at 2 units/s: 2.5 s
    EXPECT_FLOAT_EQ(t.Duration(), 2.5f);
    // One unit along the straight line after 0.5 s at 2 units per second.
    EXPECT_NEAR(glm::length(p), 1.0f, 1e-5f);
    Step(2.0f);
    EXPECT_FALSE(t.IsActive());
    EXPECT_FLOAT_EQ(p.x, 3.0f);
}

TEST_F(TweenBasics, IntRoundsAndColourAndVectorsInterpolate) {
    int n = 0;
    Color c = Color::Black();
    glm::vec2 v2{0.0f};
    glm::vec4 v4{0.0f};
    Tweens::To([&] { return n; }, [&](int x) { n = x; }, 10, 1.0f).SetEase(Ease::Linear);
    Tweens::To([&] { return c; }, [&](const Color& x) { c = x; }, Color(1, 0.5f, 0, 0), 1.0f).SetEase(Ease::Linear);
    Tweens::To([&] { return v2; }, [&](const glm::vec2& x) { v2 = x; }, glm::vec2(2, 4), 1.0f).SetEase(Ease::Linear);
    Tweens::To([&] { return v4; }, [&](const glm::vec4& x) { v4 = x; }, glm::vec4(4), 1.0f).SetEase(Ease::Linear);
    // 0.26 is chosen for the int: 2.6 rounds to 3, while cutting off the fraction would give 2.
    // Alpha runs down from black's 1 to 0, hence 0.74.
    Step(0.26f);
    EXPECT_EQ(n, 3);
    EXPECT_NEAR(c.r, 0.26f, 1e-5f);
    EXPECT_NEAR(c.g, 0.13f, 1e-5f);
    EXPECT_NEAR(c.a, 0.74f, 1e-5f);
    EXPECT_NEAR(v2.y, 1.04f, 1e-5f);
    EXPECT_NEAR(v4.w, 1.04f, 1e-5f);
}

TEST_F(TweenBasics, AlphaLeavesTheOtherChannelsToOthers) {
    Color c(1, 0, 0, 1);
    Tweens::ToAlpha([&] { return c; }, [&](const Color& x) { c = x; }, 0.0f, 1.0f).SetEase(Ease::Linear);
    Step(0.5f);
    c.g = 1.0f;   // someone else changes the colour meanwhile
    Step(0.25f);
    EXPECT_NEAR(c.a, 0.25f, 1e-5f);
    // The green written from outside survives because a step takes the current colour from the
    // getter and replaces just its alpha.
    EXPECT_FLOAT_EQ(c.g, 1.0f);
    EXPECT_FLOAT_EQ(c.r, 1.0f);
}

TEST_F(TweenBasics, YoyoLoopsGoBackAndForth) {
    Value x;
    Tween t = To(x, 1.0f, 1.0f).SetLoops(3, LoopType::Yoyo);
    std::vector<float> samples;
    for (int i = 0; i < 12; ++i) {
        Step(0.25f);
        samples.push_back(x.v);
    }
    // Three passes of four steps: up, down, up. An odd number of passes leaves the value at the
    // end, an even one would bring it back to the start.
    const std::vector<float> expected = {0.25f, 0.5f, 0.75f, 1.0f, 0.75f, 0.5f, 0.25f, 0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(samples[i], expected[i], 1e-5f) << i;
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenBasics, YoyoMirrorsTheEaseInTime) {
    Value x;
    Tweens::To(x.getter(), x.setter(), 1.0f, 1.0f).SetEase(Ease::OutQuad).SetLoops(2, LoopType::Yoyo);
    Step(1.25f);   // a quarter into the way back
    // The way back replays the ease in reverse: a quarter in, it is evaluated at 1 - 0.25 = 0.75,
    // which gives 0.9375. Easing the return afresh would give 1 - 0.4375 = 0.5625.
    EXPECT_NEAR(x.v, Easing::Evaluate(Ease::OutQuad, 0.75f), 1e-5f);
}

TEST_F(TweenBasics, IncrementalLoopsContinueFromTheLastEnd) {
    Value x{1.0f};
    To(x, 3.0f, 1.0f).SetLoops(3, LoopType::Incremental);
    Step(1.5f);
    // A pass adds 3 - 1 = 2, so the second runs from 3 to 5 and is at 4 halfway; the third ends at
    // 7.
    EXPECT_NEAR(x.v, 4.0f, 1e-4f);
    Step(1.5f);
    EXPECT_FLOAT_EQ(x.v, 7.0f);
}

TEST_F(TweenBasics, RestartLoopsAndEndlessLoopsCountPasses) {
    Value x;
    int steps = 0;
    Tween t = To(x, 1.0f, 0.5f).SetLoops(-1).OnStepComplete([&] { ++steps; });
    Step(0.1f, 26);   // 2.6 s
    // 2.6 s hold five full passes of 0.5 s, and the 0.1 s left over is a fifth of the sixth.
    EXPECT_EQ(steps, 5);
    EXPECT_NEAR(x.v, 0.2f, 1e-3f);
    EXPECT_TRUE(t.IsPlaying());
    EXPECT_TRUE(std::isinf(t.Duration()));
}

TEST_F(TweenBasics, CallbacksFireInOrderOnce) {
    Value x;
    std::vector<std::string> log;
    To(x, 1.0f, 1.0f)
        .SetDelay(0.2f)
        .SetLoops(2)
        .OnStart([&] { log.push_back("start"); })
        .OnPlay([&] { log.push_back("play"); })
        .OnStepComplete([&] { log.push_back("step"); })
        .OnComplete([&] { log.push_back("complete"); })
        .OnKill([&] { log.push_back("kill"); });
    Step(0.1f);
    EXPECT_TRUE(log.empty());   // still in the delay
    // Runs 3 s where 2.2 would do, so that a callback fired again after the end would show up in
    // the log.
    Step(0.5f, 6);
    const std::vector<std::string> expected = {"start", "play", "step", "step", "complete", "kill"};
    EXPECT_EQ(log, expected);
}

TEST_F(TweenBasics, OnUpdateRunsEveryStep) {
    Value x;
    int updates = 0;
    To(x, 1.0f, 1.0f).OnUpdate([&] { ++updates; });
    Step(0.1f, 15);
    // The tenth step, which finishes the animation, still counts; the five after it do not.
    EXPECT_EQ(updates, 10);
}

TEST_F(TweenBasics, KillByTargetWithAndWithoutCompletion) {
    Value a, b, other;
    // These ints serve as targets through their addresses; their values are not used.
    int target = 0, otherTarget = 0;
    int completedA = 0, completedB = 0;
    To(a, 10.0f, 1.0f).SetTarget(&target).OnComplete([&] { ++completedA; });
    Tween killedKeep = To(b, 10.0f, 1.0f).SetTarget(&target).OnComplete([&] { ++completedB; });
    Tween survivor = To(other, 10.0f, 1.0f).SetTarget(&otherTarget);
    Step(0.5f);

    // Returns how many it killed. Without completion the values stay where they were, and
    // OnComplete does not run.
    EXPECT_EQ(Tweens::Kill(&target, false), 2);
    EXPECT_FLOAT_EQ(a.v, 5.0f);
    EXPECT_FLOAT_EQ(b.v, 5.0f);
    EXPECT_EQ(completedA + completedB, 0);
    EXPECT_FALSE(killedKeep.IsActive());
    EXPECT_TRUE(survivor.IsActive());

    To(a, 20.0f, 1.0f).SetTarget(&target).OnComplete([&] { ++completedA; });
    EXPECT_EQ(Tweens::Kill(&target, true), 1);
    EXPECT_FLOAT_EQ(a.v, 20.0f);   // jumped to the end, even before its first step
    EXPECT_EQ(completedA, 1);
    Step(0.5f);
    EXPECT_FLOAT_EQ(a.v, 20.0f);
    // The animation with the other target went on undisturbed: 0.5 s before the kills and 0.5 s
    // after.
    EXPECT_FLOAT_EQ(other.v, 10.0f);
}

TEST_F(TweenBasics, KillByIdAndKillAll) {
    Value a, b, c;
    To(a, 1.0f, 1.0f).SetId(7);
    To(b, 1.0f, 1.0f).SetId(8);
    To(c, 1.0f, 1.0f);
    EXPECT_EQ(Tweens::KillById(7), 1);
    // Two are left, one with another id and one with no id set.
    EXPECT_EQ(Tweens::KillAll(), 2);
    EXPECT_EQ(Tweens::activeTweens(), 0);
}

TEST_F(TweenBasics, CompleteByTargetAndEndlessLoopsCannotComplete) {
    Value a, endless;
    int target = 0;
    To(a, 3.0f, 1.0f).SetTarget(&target);
    Tween loop = To(endless, 3.0f, 1.0f).SetTarget(&target).SetLoops(-1);
    Step(0.1f);
    // An endless animation has no end to jump to, so Complete passes over it; Kill(true) still
    // removes it.
    Tweens::Complete(&target);
    EXPECT_FLOAT_EQ(a.v, 3.0f);
    EXPECT_TRUE(loop.IsPlaying());
    loop.Kill(true);
    EXPECT_FALSE(loop.IsActive());
}

TEST_F(TweenBasics, DeadHandlesAreHarmless) {
    Value x;
    Tween dead;
    EXPECT_FALSE(dead.IsActive());
    dead.Kill();
    // Setters on an empty handle do nothing but still return something to chain on.
    dead.SetDelay(1).SetLoops(2).OnComplete([] {}).Pause();
    dead.Goto(1.0f);
    EXPECT_EQ(dead.Elapsed(), 0.0f);

    Tween t = To(x, 1.0f, 0.1f);
    Step(0.2f);
    EXPECT_FALSE(t.IsActive());
    // The slot is reused by the next animation; the old handle must not reach it.
    Value y;
    Tween fresh = To(y, 1.0f, 1.0f);
    t.Kill();
    t.SetEase(Ease::InBounce).Pause();
    EXPECT_TRUE(fresh.IsActive());
    EXPECT_TRUE(fresh.IsPlaying());
    Step(0.5f);
    // The linear 0.5 also shows that the old handle's InBounce did not get through.
    EXPECT_NEAR(y.v, 0.5f, 1e-5f);
}

TEST_F(TweenBasics, ScaledTweensStopAtTimeScaleZeroUnscaledOnesRun) {
    Value scaled, unscaled;
    To(scaled, 1.0f, 1.0f);
    To(unscaled, 1.0f, 1.0f).SetUpdate(true);
    // The second argument is scaled time and the third unscaled; an animation takes one or the
    // other.
    for (int i = 0; i < 5; ++i) Tweens::Update(UpdateType::Normal, 0.0f, 0.1f);   // time scale 0
    EXPECT_FLOAT_EQ(scaled.v, 0.0f);
    EXPECT_NEAR(unscaled.v, 0.5f, 1e-5f);
}

TEST_F(TweenBasics, FixedTweensAdvanceOnlyOnPhysicsSteps) {
    Value frame, fixed;
    To(frame, 1.0f, 1.0f);
    To(fixed, 1.0f, 1.0f).SetUpdate(UpdateType::Fixed);
    // An update advances just the animations of its own type, so the fixed one stays at 0 here and
    // the frame one keeps its 0.1 through the next call.
    Tweens::Update(UpdateType::Normal, 0.1f, 0.1f);
    EXPECT_FLOAT_EQ(fixed.v, 0.0f);
    Tweens::Update(UpdateType::Fixed, 0.02f, 0.02f);
    EXPECT_NEAR(fixed.v, 0.02f, 1e-6f);
    EXPECT_NEAR(frame.v, 0.1f, 1e-6f);
}

TEST_F(TweenBasics, OwnTimeScaleStretchesTheAnimation) {
    Value x;
    Tween t = To(x, 1.0f, 1.0f).SetTimeScale(0.5f);
    Step(0.5f);
    EXPECT_NEAR(x.v, 0.25f, 1e-5f);
    // The scale may change midway: 0 freezes the value where it is without jumping.
    t.SetTimeScale(0.0f);
    Step(0.5f);
    EXPECT_NEAR(x.v, 0.25f, 1e-5f);
}

TEST_F(TweenBasics, PausePlayRestartAndGoto) {
    Value x;
    int plays = 0;
    // Without auto-kill the handle stays usable after completion, which the Goto and Restart below
    // rely on.
    Tween t = To(x, 1.0f, 1.0f).SetAutoKill(false).OnPlay([&] { ++plays; });
    Step(0.25f);
    t.Pause();
    EXPECT_FALSE(t.IsPlaying());
    Step(0.25f);
    EXPECT_NEAR(x.v, 0.25f, 1e-5f);
    t.Play();
    Step(0.25f);
    EXPECT_NEAR(x.v, 0.5f, 1e-5f);
    // OnPlay ran at the first start and again on resuming.
    EXPECT_EQ(plays, 2);

    // Goto writes the value at once, without a step, and leaves the animation paused. A time past
    // the end stops at the end and counts as complete.
    t.Goto(0.9f);
    EXPECT_NEAR(x.v, 0.9f, 1e-5f);
    EXPECT_FALSE(t.IsPlaying());
    t.Goto(2.0f);
    EXPECT_TRUE(t.IsComplete());
    EXPECT_TRUE(t.IsActive());   // no auto-kill
    t.Restart();
    EXPECT_FLOAT_EQ(x.v, 0.0f);
    Step(0.5f);
    EXPECT_NEAR(x.v, 0.5f, 1e-5f);
}

TEST_F(TweenBasics, FromStartsAtTheGivenValueAndEndsAtTheCurrentOne) {
    Value x{2.0f};
    To(x, 10.0f, 1.0f).From();
    EXPECT_FLOAT_EQ(x.v, 10.0f);   // taken at once
    Step(0.5f);
    // The ends are swapped: from 10 down to 2, so halfway is 6.
    EXPECT_NEAR(x.v, 6.0f, 1e-5f);
    Step(0.5f);
    EXPECT_FLOAT_EQ(x.v, 2.0f);
}

TEST_F(TweenBasics, CurveEaseFollowsTheAuthoredCurve) {
    // A ping-pong curve: rises to 1 and falls back to 0, as the slow-motion pulse uses.
    AnimationCurve pulse({{0.0f, 0.0f, 0.0f, 0.0f}, {0.5f, 1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}});
    Value timeScale{1.0f};
    // The curve's value is how far to go from 1 towards 0.1. It peaks at half time, giving 0.1,
    // and ends at 0, so the animation finishes back at 1.
    To(timeScale, 0.1f, 2.0f).SetEase(pulse);
    Step(1.0f);
    EXPECT_NEAR(timeScale.v, 0.1f, 1e-5f);
    Step(0.5f);
    EXPECT_NEAR(timeScale.v, 1.0f - 0.9f * pulse.Evaluate(0.75f), 1e-5f);
    Step(0.5f);
    EXPECT_NEAR(timeScale.v, 1.0f, 1e-5f);
}

TEST_F(TweenBasics, DelayedCallIsUnscaledByDefaultAndRepeatsWithLoops) {
    int calls = 0, scaledCalls = 0;
    Tweens::DelayedCall(1.0f, [&] { ++calls; });
    Tweens::DelayedCall(1.0f, [&] { ++scaledCalls; }, false);
    for (int i = 0; i < 12; ++i) Tweens::Update(UpdateType::Normal, 0.0f, 0.1f);
    EXPECT_EQ(calls, 1);
    // Checked before the Step below, which moves scaled time too and would let this call fire.
    EXPECT_EQ(scaledCalls, 0);

    int ticks = 0;
    Tween idle = Tweens::DelayedCall(0.5f, [&] { ++ticks; }).SetLoops(-1);
    Step(0.1f, 26);
    EXPECT_EQ(ticks, 5);
    idle.Kill();
    Step(1.0f);
    EXPECT_EQ(ticks, 5);
}

TEST_F(TweenBasics, CallbacksMayKillAndCreateAnimations) {
    Value x, y;
    Tween second;
    Tween first = To(x, 1.0f, 0.5f).OnComplete([&] {
        // Clears the pool from inside a running update, then adds to it, so the update loop has to
        // cope with both.
        Tweens::KillAll();
        second = To(y, 1.0f, 1.0f);
    });
    Step(0.5f);
    EXPECT_FALSE(first.IsActive());
    EXPECT_TRUE(second.IsActive());
    Step(0.5f);
    // The new animation got nothing of the step that created it; otherwise it would already be at
    // 1.
    EXPECT_NEAR(y.v, 0.5f, 1e-5f);
}

TEST_F(TweenBasics, LinkedObjectGoneKillsSilently) {
    Value x;
    int killed = 0;
    auto owner = std::make_unique<Object>();
    Tween t = To(x, 1.0f, 1.0f).SetLink(*owner).OnKill([&] { ++killed; });
    Step(0.25f);
    owner.reset();
    Step(0.25f);
    // The value stays where it was when the owner went away, and unlike an ordinary kill this one
    // does not call OnKill.
    EXPECT_NEAR(x.v, 0.25f, 1e-5f);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(killed, 0);
}

TEST_F(TweenBasics, PlayingTweensListsTheRunningOnes) {
    Value a, b;
    Tween running = To(a, 1.0f, 1.0f);
    Tween paused = To(b, 1.0f, 1.0f);
    // Neither animation has been stepped yet; one that is merely waiting for its first step counts
    // as playing.
    paused.Pause();
    std::vector<Tween> playing;
    Tweens::PlayingTweens(playing);
    ASSERT_EQ(playing.size(), 1u);
    EXPECT_TRUE(playing[0] == running);
}

TEST_F(TweenBasics, PoolDoesNotGrowInALongRun) {
    // The game's load: hundreds of short animations started and finished every few frames.
    std::vector<Value> values(1400);
    for (int frame = 0; frame < 3000; ++frame) {
        for (int i = 0; i < 10; ++i) {
            // With 1400 values and 10 per frame, a value comes round again after 140 frames. The
            // longest animation here takes 2 × 0.59 s, about 71 frames, so the loop's own
            // animations do not overlap on a value.
            Value& v = values[(frame * 10 + i) % values.size()];
            To(v, 1.0f, 0.5f + 0.01f * i).SetLoops(i % 3 == 0 ? 2 : 1, LoopType::Yoyo);
        }
        if (frame % 30 == 0) {
            Tweens::Sequence().Append(To(values[0], 1.0f, 0.2f)).AppendInterval(0.3f).AppendCallback([] {});
        }
        Step(1.0f / 60.0f);
    }
    // 30,000 animations pass through while fewer than 500 live at a time. An unchanged capacity
    // shows that finished slots are used again.
    EXPECT_EQ(Tweens::tweenCapacity(), 1500);
    EXPECT_EQ(Tweens::sequenceCapacity(), 300);
    EXPECT_LT(Tweens::activeTweens(), 1500);
}

TEST_F(TweenBasics, FullPoolGrowsInsteadOfDropping) {
    Tweens::SetCapacity(4, 1);
    // Sized before the first animation starts, as growing the vector would move values that
    // getters and setters point to.
    std::vector<Value> values(10);
    std::vector<Tween> tweens;
    for (Value& v : values) tweens.push_back(To(v, 1.0f, 1.0f));
    for (const Tween& t : tweens) EXPECT_TRUE(t.IsActive());
    EXPECT_GE(Tweens::tweenCapacity(), 10);
    Step(1.0f);
    for (const Value& v : values) EXPECT_FLOAT_EQ(v.v, 1.0f);
}

} // namespace
} // namespace engine::test

namespace engine::test {
namespace {

TEST_F(TweenBasics, BadNumbersReadAsZeroAndNeverBreakAStep) {
    const float nan = std::nanf("");
    Value a, b, c, d;
    To(a, 1.0f, nan);
    // The delay counts as 0 and the negative time scale as 0, so the animation is alive but does
    // not move.
    Tween stopped = To(b, 1.0f, 1.0f).SetDelay(nan).SetTimeScale(-3.0f);
    To(c, 1.0f, -2.0f).SetSpeedBased();
    glm::vec3 p{0.0f};
    // Has no check of its own on p: the huge last argument together with a NaN duration just has
    // to get through the steps.
    Tweens::Shake([&] { return p; }, [&](const glm::vec3& v) { p = v; }, nan, 1.0f, 1 << 30);
    Tweens::Sequence().Insert(nan, To(d, 1.0f, 1.0f)).AppendInterval(nan);
    // NaN spreads through any sum it enters, so a clock that added this step would be spoiled for
    // good. d reaching 0.5 after the next one shows it counted as 0.
    Tweens::Update(UpdateType::Normal, nan, nan);
    Step(0.5f);
    EXPECT_FLOAT_EQ(a.v, 1.0f);      // no duration: done at once
    EXPECT_FLOAT_EQ(b.v, 0.0f);      // own time scale 0: stands still
    EXPECT_FLOAT_EQ(c.v, 1.0f);
    EXPECT_NEAR(d.v, 0.5f, 1e-5f);
    EXPECT_TRUE(stopped.IsActive());
    stopped.Goto(nan);
    EXPECT_FLOAT_EQ(b.v, 0.0f);
}

} // namespace
} // namespace engine::test
