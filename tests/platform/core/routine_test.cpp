#include <gtest/gtest.h>

#include "platform/core/engine.h"

using engine::Engine;
using engine::Routine;

namespace {
constexpr float kFrame = 1.0f / 60.0f;

struct Waiter : engine::Component {
    double resumedAt = -1.0;
    int steps = 0;
    Routine Scaled(float s) {
        co_await engine::Seconds(s);
        resumedAt = engine().time().time;
    }
    Routine Unscaled(float s) {
        co_await engine::RealSeconds(s);
        resumedAt = engine().time().unscaledTime;
    }
    Routine Frames() {
        for (;;) {
            ++steps;
            co_await engine::NextFrame{};
        }
    }
    Routine DisableSelfThenWait() {
        object().SetActive(false);  // ends this very routine once it suspends
        co_await engine::NextFrame{};
        ++steps;
    }
};

struct RoutineFixture : ::testing::Test {
    Engine e;
    Waiter& w = e.CreateObject("w").AddComponent<Waiter>();
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) e.Tick(kFrame);
    }
};
}  // namespace

TEST_F(RoutineFixture, ScaledWaitResumesAfterOneSecondOfGameTime) {
    w.StartRoutine(w.Scaled(1.0f));
    Run(59);
    EXPECT_LT(w.resumedAt, 0.0);
    Run(1);
    EXPECT_NEAR(w.resumedAt, 1.0, 1e-4);
}

TEST_F(RoutineFixture, ScaledWaitStandsStillAtTimeScaleZeroWhileUnscaledRuns) {
    auto& other = e.CreateObject("o").AddComponent<Waiter>();
    e.SetTimeScale(0.0f);
    w.StartRoutine(w.Scaled(1.0f));
    other.StartRoutine(other.Unscaled(1.0f));
    Run(180);
    EXPECT_LT(w.resumedAt, 0.0);
    EXPECT_NEAR(other.resumedAt, 1.0, 0.02);
    e.SetTimeScale(1.0f);
    Run(61);
    EXPECT_GT(w.resumedAt, 0.0);
}

TEST_F(RoutineFixture, DeactivatingDestroyingOrStoppingEndsRoutinesButDisablingDoesNot) {
    auto h = w.StartRoutine(w.Frames());
    Run(3);
    EXPECT_EQ(w.steps, 4);  // the first stretch runs at start
    w.SetEnabled(false);
    Run(2);
    EXPECT_EQ(w.steps, 6);
    w.StopRoutine(h);
    Run(2);
    EXPECT_EQ(w.steps, 6);
    EXPECT_FALSE(e.routines().IsRunning(h));

    w.SetEnabled(true);
    w.StartRoutine(w.Frames());
    w.object().SetActive(false);
    Run(2);
    EXPECT_EQ(w.steps, 7);
    EXPECT_EQ(e.routines().Pending(), 0u);

    w.object().SetActive(true);
    w.StartRoutine(w.Frames());
    e.Destroy(&w.object());
    Run(2);
    EXPECT_EQ(e.routines().Pending(), 0u);
}

TEST_F(RoutineFixture, ARoutineThatDeactivatesItsOwnObjectEndsSafely) {
    w.StartRoutine(w.DisableSelfThenWait());
    Run(3);
    EXPECT_EQ(w.steps, 0);
    EXPECT_EQ(e.routines().Pending(), 0u);
}

TEST_F(RoutineFixture, StartingOnAnInactiveObjectDoesNothing) {
    w.object().SetActive(false);
    EXPECT_FALSE(w.StartRoutine(w.Frames()));
    EXPECT_EQ(w.steps, 0);
}
