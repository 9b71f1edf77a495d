/*
 * Checks when coroutines resume: on scaled or real time, on the next frame, on a fixed step, on a
 * condition, or after another routine ends. Runner holds one small routine per kind of wait and
 * reports progress through steps and done. Tests start a routine on it, move time on with Frames
 * or Seconds, and read those two fields.
 */
#include <functional>
#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

class Runner : public Behaviour {
public:
    int steps = 0;
    bool done = false;

    Routine Seconds(double t) {
        co_await WaitForSeconds(t);
        done = true;
    }
    Routine Realtime(double t) {
        co_await WaitForSecondsRealtime(t);
        done = true;
    }
    // Counts before it waits, so starting it already gives 1. FixedSteps waits first and therefore
    // counts only the fixed steps that have passed.
    Routine Counter() {
        for (;;) {
            ++steps;
            co_await NextFrame();
        }
    }
    Routine Child() {
        co_await WaitForSeconds(0.1);
        ++steps;
    }
    Routine Parent() {
        co_await Child();
        co_await Child();
        done = true;
    }
    // The condition is moved into the wait, but what a lambda captures by reference must stay
    // alive until the routine ends.
    Routine Until(std::function<bool()> p) {
        co_await WaitUntil(std::move(p));
        done = true;
    }
    Routine FixedSteps() {
        for (;;) {
            co_await NextFixedStep();
            ++steps;
        }
    }
};

Runner* MakeRunner() { return GameObject::Create("runner")->AddComponent<Runner>(); }

using RoutineTest = EngineTest;

// The wait is 0.5 s and the test runs one real second. At scale 0.1 only 0.1 s of game time
// passes, so a scaled wait is unfinished; at 0 it makes no progress at all. Real-time waits finish
// in each case.
struct ClockCase {
    float timeScale;
    bool realtime;
    bool doneAfterOneSecond;
};

class WaitClocks : public EngineTest, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(WaitClocks, ScaledWaitsFollowTheTimeScaleAndUnscaledOnesDoNot) {
    const ClockCase c = GetParam();
    Time::timeScale = c.timeScale;
    Runner* r = MakeRunner();
    r->StartCoroutine(c.realtime ? r->Realtime(0.5) : r->Seconds(0.5));
    Seconds(1.0);
    EXPECT_EQ(r->done, c.doneAfterOneSecond);
}

INSTANTIATE_TEST_SUITE_P(Scales, WaitClocks,
                         ::testing::Values(ClockCase{1.0f, false, true}, ClockCase{0.1f, false, false},
                                           ClockCase{0.0f, false, false}, ClockCase{1.0f, true, true},
                                           ClockCase{0.1f, true, true}, ClockCase{0.0f, true, true}));

TEST_F(RoutineTest, ScaledWaitAtATenthTakesTenTimesLonger) {
    Time::timeScale = 0.1f;
    Runner* r = MakeRunner();
    r->StartCoroutine(r->Seconds(0.5));
    // 0.5 s of game time at a tenth takes 5 real seconds, so the checks are made at 4.9 and 5.1.
    Seconds(4.9);
    EXPECT_FALSE(r->done);
    Seconds(0.2);
    EXPECT_TRUE(r->done);
}

TEST_F(RoutineTest, RoutineRunsAtOnceUpToItsFirstWaitThenOncePerFrame) {
    Runner* r = MakeRunner();
    r->StartCoroutine(r->Counter());
    EXPECT_EQ(r->steps, 1);
    Frames(3);
    EXPECT_EQ(r->steps, 4);
}

TEST_F(RoutineTest, RoutinesStopWithTheirObject) {
    Runner* a = MakeRunner();
    a->StartCoroutine(a->Counter());
    Runner* b = MakeRunner();
    b->StartCoroutine(b->Counter());
    Frames(1);
    a->gameObject()->SetActive(false);   // deactivation stops routines for good
    Destroy(b->gameObject());
    Frames(1);
    EXPECT_EQ(Routines::count(), 0u);
    a->gameObject()->SetActive(true);
    Frames(2);
    // One step at the start and one in the first frame. Reactivating the object does not bring its
    // routine back, so the count stays at 2.
    EXPECT_EQ(a->steps, 2);
}

TEST_F(RoutineTest, StopOneOrAll) {
    Runner* r = MakeRunner();
    Coroutine first = r->StartCoroutine(r->Counter());
    r->StartCoroutine(r->Counter());
    Frames(1);
    // Two counters step once when started and once in the frame, 2 + 2. With one stopped, the next
    // frame adds just 1.
    EXPECT_EQ(r->steps, 4);
    r->StopCoroutine(first);
    EXPECT_FALSE(first.IsRunning());
    Frames(1);
    EXPECT_EQ(r->steps, 5);
    r->StopAllCoroutines();
    Frames(1);
    EXPECT_EQ(r->steps, 5);
}

TEST_F(RoutineTest, AwaitedRoutinesRunAsSteps) {
    Runner* r = MakeRunner();
    r->StartCoroutine(r->Parent());
    // The first child ends at about 0.1 s and the second begins only then, so one step is done at
    // 0.15 s and both by 0.25 s.
    Seconds(0.15);
    EXPECT_EQ(r->steps, 1);
    EXPECT_FALSE(r->done);
    Seconds(0.1);
    EXPECT_EQ(r->steps, 2);
    EXPECT_TRUE(r->done);
}

TEST_F(RoutineTest, WaitUntilChecksEachLaterFrame) {
    Runner* r = MakeRunner();
    // True from the start, which shows that the condition is not tried until a later frame.
    bool flag = true;
    r->StartCoroutine(r->Until([&] { return flag; }));
    EXPECT_FALSE(r->done);   // never in the frame it began
    Frames(1);
    EXPECT_TRUE(r->done);
}

TEST_F(RoutineTest, FixedStepWaitsFollowPhysicsStepsAndNoneRunWhilePaused) {
    Runner* r = MakeRunner();
    r->StartCoroutine(r->FixedSteps());
    Frames(1, 0.05f);   // two steps of 0.02, 0.01 carried
    EXPECT_EQ(r->steps, 2);
    Time::timeScale = 0.0f;
    // At scale 0 no game time is added, so the carried 0.01 s never grows into another step.
    Frames(10, 0.05f);
    EXPECT_EQ(r->steps, 2);
}

TEST_F(RoutineTest, TimeScaleZeroStillUpdatesWithZeroDelta) {
    struct Probe : Behaviour {
        int updates = 0;
        // Starts at a value no update would store here, so a reading of 0 must have come from
        // Update.
        float lastDelta = -1;
        void Update() override {
            ++updates;
            lastDelta = Time::deltaTime;
        }
    };
    auto* p = GameObject::Create("p")->AddComponent<Probe>();
    Time::timeScale = 0.0f;
    Frames(3);
    EXPECT_EQ(p->updates, 3);
    EXPECT_EQ(p->lastDelta, 0.0f);
}

} // namespace
