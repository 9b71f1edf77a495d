/*
 * Builds sequences from small value tweens, advances them by hand and compares the values with
 * those worked out from the timeline. Most tests step to a chosen moment and read the animated
 * values, while callback tests count or log calls. Later tests cover ownership of nested tweens,
 * killing, restarting and looping. Lambdas capture locals by reference, so the sequences must not
 * be stepped after their test's locals are gone.
 */
#include <string>
#include <vector>
#include "TweenTestSupport.h"

namespace engine::test {
namespace {

using Sequences = TweenTest;

// The relative tween must take its start value when its turn comes, not when the sequence is
// built. Built-time x is 0, but the end is 10 + 5 = 15.
TEST_F(Sequences, AppendPlaysOneAfterTheOtherFromWhereThePreviousLeft) {
    Value x;
    Sequence s = Tweens::Sequence().Append(To(x, 10.0f, 1.0f)).Append(To(x, 5.0f, 1.0f).SetRelative());
    EXPECT_FLOAT_EQ(s.Duration(), 2.0f);
    Step(0.5f);
    EXPECT_NEAR(x.v, 5.0f, 1e-4f);
    Step(1.0f);
    EXPECT_NEAR(x.v, 12.5f, 1e-4f);   // the second starts at 10, the first one's end
    Step(0.5f);
    EXPECT_FLOAT_EQ(x.v, 15.0f);
    // A finished sequence is released by default; SetAutoKill(false) is what keeps one usable for
    // Restart and Goto.
    EXPECT_FALSE(s.IsActive());
}

TEST_F(Sequences, JoinRunsWithTheLastAppendedAndInsertPlacesAtATime) {
    Value a, b, c, d;
    // Resulting spans: a 0 to 1 s, b 0 to 0.5, c 1 to 2 and d 0.25 to 0.75. At 0.5 s b has ended,
    // d is halfway and c hasn't begun.
    Tweens::Sequence()
        .Append(To(a, 1.0f, 1.0f))
        .Join(To(b, 1.0f, 0.5f))
        .Append(To(c, 1.0f, 1.0f))
        .Insert(0.25f, To(d, 1.0f, 0.5f));
    Step(0.5f);
    EXPECT_NEAR(a.v, 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(b.v, 1.0f);
    EXPECT_FLOAT_EQ(c.v, 0.0f);
    EXPECT_NEAR(d.v, 0.5f, 1e-5f);
    Step(1.0f);
    EXPECT_NEAR(c.v, 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(d.v, 1.0f);
}

TEST_F(Sequences, NestedDelayShiftsThePlaceOnTheTimeline) {
    Value a;
    // The child's delay counts towards the length: 0.5 + 0.4 + 1.0 = 1.9 s. Its value therefore
    // starts moving at 0.9 s and is halfway at 1.4 s.
    Sequence s = Tweens::Sequence().AppendInterval(0.5f).Append(To(a, 1.0f, 1.0f).SetDelay(0.4f));
    EXPECT_FLOAT_EQ(s.Duration(), 1.9f);
    Step(0.9f);
    EXPECT_FLOAT_EQ(a.v, 0.0f);
    Step(0.5f);
    EXPECT_NEAR(a.v, 0.5f, 1e-5f);
}

TEST_F(Sequences, PrependAndPrependIntervalPushEverythingLater) {
    Value a, b;
    // The last prepend ends up first: a gap until 0.5 s, b until 1.0 s, then a until 2.0 s.
    Sequence s = Tweens::Sequence().Append(To(a, 1.0f, 1.0f)).Prepend(To(b, 1.0f, 0.5f)).PrependInterval(0.5f);
    EXPECT_FLOAT_EQ(s.Duration(), 2.0f);
    Step(0.75f);
    EXPECT_NEAR(b.v, 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(a.v, 0.0f);
    Step(0.75f);
    EXPECT_NEAR(a.v, 0.5f, 1e-5f);
}

TEST_F(Sequences, InsertedCallbacksFireOnceAtTheirTime) {
    std::vector<std::string> log;
    Value x;
    Tweens::Sequence()
        .AppendCallback([&] { log.push_back("begin"); })
        .Append(To(x, 1.0f, 1.0f))
        .InsertCallback(0.3f, [&] { log.push_back("0.3"); })
        .InsertCallback(0.6f, [&] { log.push_back("0.6"); })
        .AppendCallback([&] { log.push_back("end"); })
        .OnComplete([&] { log.push_back("complete"); });
    Step(0.1f);
    EXPECT_EQ(log, std::vector<std::string>({"begin"}));
    // Three steps in, the callback set at 0.3 s hasn't run yet; the following step brings it.
    Step(0.1f, 2);
    EXPECT_EQ(log.size(), 1u);
    Step(0.1f);   // 0.4
    EXPECT_EQ(log.back(), "0.3");
    // Runs well past the end so a callback firing twice would show in the log. The appended
    // callback at the end must come before OnComplete.
    Step(0.1f, 10);
    EXPECT_EQ(log, std::vector<std::string>({"begin", "0.3", "0.6", "end", "complete"}));
}

TEST_F(Sequences, ALargeStepFiresSkippedCallbacksOnceInOrder) {
    std::vector<float> fired;
    float seen = 0.0f;
    Value x;
    // Callbacks are added out of order to show that they fire by time, not by insertion. The
    // second step ends at 1.9 s of 2 s, so x reads 0.95 in the callback placed at 1.5 s.
    Tweens::Sequence()
        .Append(To(x, 1.0f, 2.0f))
        .InsertCallback(1.5f, [&] { fired.push_back(1.5f); seen = x.v; })
        .InsertCallback(0.5f, [&] { fired.push_back(0.5f); })
        .InsertCallback(1.0f, [&] { fired.push_back(1.0f); });
    Step(0.2f);
    Step(1.7f);   // skips all three
    EXPECT_EQ(fired, std::vector<float>({0.5f, 1.0f, 1.5f}));
    EXPECT_NEAR(seen, 0.95f, 1e-5f);   // the animation stands where the frame ends when they run
    Step(0.05f, 4);
    EXPECT_EQ(fired.size(), 3u);
}

TEST_F(Sequences, LoopingSequenceRestartsItsChildrenAndRefiresCallbacks) {
    Value x;
    int atStart = 0, inMiddle = 0, steps = 0;
    Sequence s = Tweens::Sequence()
                     .AppendCallback([&] { ++atStart; })
                     .Append(To(x, 1.0f, 1.0f))
                     .InsertCallback(0.5f, [&] { ++inMiddle; })
                     .AppendInterval(0.5f)
                     .SetLoops(-1)
                     .OnStepComplete([&] { ++steps; });
    // Passes begin at 0, 1.5 and 3 s, and the middle callbacks fall at 0.5, 2.0 and 3.5 s, hence
    // three of each. Only two passes have ended by 4 s.
    Step(0.1f, 40);   // 4 s, 1.5 s per pass
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(atStart, 3);
    EXPECT_EQ(inMiddle, 3);
    EXPECT_NEAR(x.v, 1.0f, 1e-4f);   // 1 s into the third pass
    Step(0.4f);
    EXPECT_NEAR(x.v, 1.0f, 1e-4f);   // in the closing interval
    // Reaches 4.8 s, which is 0.3 s into the fourth pass.
    Step(0.4f);
    EXPECT_NEAR(x.v, 0.3f, 1e-4f);   // restarted
    EXPECT_TRUE(s.IsPlaying());
}

TEST_F(Sequences, YoyoSequenceRunsBackwards) {
    Value x;
    Tweens::Sequence().Append(To(x, 1.0f, 1.0f)).SetLoops(2, LoopType::Yoyo);
    // A quarter of the way into the backward pass, so x is 1 - 0.25. The second pass ends at the
    // start value.
    Step(1.25f);
    EXPECT_NEAR(x.v, 0.75f, 1e-5f);
    Step(0.75f);
    EXPECT_FLOAT_EQ(x.v, 0.0f);
}

TEST_F(Sequences, NestedLoopsAndSequences) {
    Value flash, inner;
    Sequence nested = Tweens::Sequence().Append(To(inner, 2.0f, 0.5f));
    Sequence outer = Tweens::Sequence()
                         .Append(To(flash, 1.0f, 0.25f).SetLoops(2, LoopType::Yoyo))
                         .Append(nested);
    // A child's loops count in full: 2 * 0.25 s of flash plus 0.5 s of the nested sequence.
    EXPECT_FLOAT_EQ(outer.Duration(), 1.0f);
    Step(0.25f);
    EXPECT_FLOAT_EQ(flash.v, 1.0f);
    Step(0.25f);
    EXPECT_FLOAT_EQ(flash.v, 0.0f);
    EXPECT_FLOAT_EQ(inner.v, 0.0f);
    Step(0.25f);
    EXPECT_NEAR(inner.v, 1.0f, 1e-5f);
}

TEST_F(Sequences, NestedAnimationsBelongToTheSequence) {
    Value x;
    int target = 0;
    Tween child = To(x, 1.0f, 1.0f).SetTarget(&target);
    Sequence s = Tweens::Sequence().Append(child);
    // Once appended, the child answers only to its sequence: killing by target finds nothing, and
    // its own Kill and Pause have no effect. The step below proves that it still runs.
    EXPECT_EQ(Tweens::Kill(&target), 0);   // not a root any more
    child.Kill();
    child.Pause();
    EXPECT_TRUE(child.IsActive());
    Step(0.5f);
    EXPECT_NEAR(x.v, 0.5f, 1e-5f);
    // Killing the parent frees the child too, and both counters must return to 0.
    s.Kill();
    EXPECT_FALSE(child.IsActive());
    EXPECT_EQ(Tweens::activeTweens(), 0);
    EXPECT_EQ(Tweens::activeSequences(), 0);
}

TEST_F(Sequences, KillWithCompletionJumpsChildrenToTheirEndsWithoutInsertedCallbacks) {
    Value a, b;
    int inserted = 0, childComplete = 0, complete = 0;
    Sequence s = Tweens::Sequence()
                     .Append(To(a, 1.0f, 1.0f))
                     .Append(To(b, 2.0f, 1.0f).OnComplete([&] { ++childComplete; }))
                     .InsertCallback(1.5f, [&] { ++inserted; })
                     .OnComplete([&] { ++complete; });
    Step(0.5f);
    // At 0.5 s the second child hasn't started, yet it must still reach its end value and report
    // completion. The callback at 1.5 s is skipped.
    s.Kill(true);
    EXPECT_FLOAT_EQ(a.v, 1.0f);
    EXPECT_FLOAT_EQ(b.v, 2.0f);
    EXPECT_EQ(childComplete, 1);
    EXPECT_EQ(complete, 1);
    EXPECT_EQ(inserted, 0);
}

TEST_F(Sequences, AStartedSequenceCannotChange) {
    Value a, b;
    Sequence s = Tweens::Sequence().Append(To(a, 1.0f, 1.0f));
    // One step is enough to lock the sequence. The refused tween isn't lost: it stays a root and
    // advances by itself.
    Step(0.1f);
    Tween late = To(b, 1.0f, 1.0f);
    s.Append(late);
    EXPECT_FLOAT_EQ(s.Duration(), 1.0f);
    Step(0.4f);
    EXPECT_NEAR(b.v, 0.4f, 1e-5f);   // runs on its own
}

TEST_F(Sequences, UnscaledSequenceRunsAtTimeScaleZero) {
    Value x;
    int calls = 0;
    Tweens::Sequence().Append(To(x, 1.0f, 1.0f)).AppendCallback([&] { ++calls; }).SetUpdate(true);
    // Scaled time is 0 and unscaled time 0.1, so only unscaled tweens move. Eleven frames give 1.1
    // s, leaving room for rounding in the sum.
    for (int i = 0; i < 11; ++i) Tweens::Update(UpdateType::Normal, 0.0f, 0.1f);
    EXPECT_FLOAT_EQ(x.v, 1.0f);
    EXPECT_EQ(calls, 1);
}

TEST_F(Sequences, RestartReturnsChildrenToTheirStart) {
    Value x;
    Sequence s = Tweens::Sequence().Append(To(x, 1.0f, 1.0f)).SetAutoKill(false);
    Step(0.6f);
    // The start value is written back at once, without waiting for the next step. Goto likewise
    // applies its position immediately, even after completion.
    s.Restart();
    EXPECT_FLOAT_EQ(x.v, 0.0f);
    Step(1.5f);
    EXPECT_FLOAT_EQ(x.v, 1.0f);
    EXPECT_TRUE(s.IsComplete());
    s.Goto(0.25f);
    EXPECT_NEAR(x.v, 0.25f, 1e-5f);
}

} // namespace
} // namespace engine::test

namespace engine::test {
namespace {

TEST_F(Sequences, RestartingTimelineReplaysNestedYoyoAndPunchEachPass) {
    // An attention loop: a flash blinks up and back, the scale punches, then a pause.
    Value flash;
    glm::vec3 scale{2.0f};
    int flashSteps = 0;
    // The flash spans 0.2 to 0.4 s and the punch 0.25 to 1.25 s. The interval follows the latest
    // end, which makes one pass 2.25 s.
    Sequence s = Tweens::Sequence()
                     .Insert(0.2f, To(flash, 1.0f, 0.1f).SetLoops(2, LoopType::Yoyo).OnStepComplete([&] { ++flashSteps; }))
                     .Insert(0.25f, Tweens::Punch([&] { return scale; }, [&](const glm::vec3& v) { scale = v; },
                                                  glm::vec3(0.3f), 1.0f, 3, 1.0f))
                     .AppendInterval(1.0f)
                     .SetLoops(-1)
                     .SetUpdate(true);
    EXPECT_FLOAT_EQ(s.Duration(false), 2.25f);
    auto frame = [] { Tweens::Update(UpdateType::Normal, 0.0f, 0.05f); };
    for (int i = 0; i < 6; ++i) frame();   // 0.3 s: the flash is at its top
    EXPECT_NEAR(flash.v, 1.0f, 1e-4f);
    for (int i = 0; i < 2; ++i) frame();   // 0.4 s: back down, the punch under way
    EXPECT_NEAR(flash.v, 0.0f, 1e-4f);
    EXPECT_GT(scale.x, 2.0f);
    for (int i = 0; i < 37; ++i) frame();   // 2.25 s: one pass done
    EXPECT_EQ(flashSteps, 2);
    EXPECT_NEAR(scale.x, 2.0f, 1e-4f);
    // Six more frames are 0.3 s into the second pass, at the flash's top again, so only its upward
    // step has been added to the count.
    for (int i = 0; i < 6; ++i) frame();   // 2.55 s: the second pass blinks again
    EXPECT_NEAR(flash.v, 1.0f, 1e-4f);
    EXPECT_EQ(flashSteps, 3);
}

TEST_F(Sequences, YoyoTimelineFiresCallbacksOncePerPass) {
    int hits = 0;
    Value x;
    Tweens::Sequence().Append(To(x, 1.0f, 1.0f)).InsertCallback(0.5f, [&] { ++hits; }).SetLoops(3, LoopType::Yoyo);
    // The callback is crossed at 0.5, 1.5 and 2.5 s, also while running backwards. The third pass
    // runs forwards, so x ends at 1.
    Step(0.1f, 31);
    EXPECT_EQ(hits, 3);
    EXPECT_FLOAT_EQ(x.v, 1.0f);
}

TEST_F(Sequences, EasedTimelineEasesItsChildren) {
    Value x;
    // The ease bends the sequence's own time: at 0.5 s the child is placed at 0.5^2 = 0.25.
    Tweens::Sequence().Append(To(x, 1.0f, 1.0f)).SetEase(Ease::InQuad);
    Step(0.5f);
    EXPECT_NEAR(x.v, 0.25f, 1e-5f);
}

} // namespace
} // namespace engine::test
