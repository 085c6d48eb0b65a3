#include <gtest/gtest.h>

#include <vector>

#include "platform/core/engine.h"

using engine::Engine;
using engine::Routine;

namespace {
constexpr float kFrame = 1.0f / 60.0f;

struct Waiter : engine::Component {
    // Negative until a wait has resumed, which is how tests tell that it is still pending.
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
        // The body is still running at this point, so its frame cannot be freed yet; the routine
        // ends at the next suspension and the line after the wait is not reached.
        object().SetActive(false);  // ends this very routine once it suspends
        co_await engine::NextFrame{};
        ++steps;
    }
};

struct RoutineFixture : ::testing::Test {
    // Must stay above w, whose initializer creates an object in this engine; members are
    // initialized in order of declaration.
    Engine e;
    Waiter& w = e.CreateObject("w").AddComponent<Waiter>();
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) e.Tick(kFrame);
    }
};
}  // namespace

TEST_F(RoutineFixture, ScaledWaitResumesAfterOneSecondOfGameTime) {
    w.StartRoutine(w.Scaled(1.0f));
    // 59 frames are 0.983 s, just short of the wait; the 60th reaches one second.
    Run(59);
    EXPECT_LT(w.resumedAt, 0.0);
    Run(1);
    EXPECT_NEAR(w.resumedAt, 1.0, 1e-4);
}

// Timed waits of different lengths, frame waits and a stopped one, all due in the same frame:
// they resume in the order they were started, whatever they waited for.
// A wait counts from its own engine's clock: an engine made later (its clock at zero) does not
// shorten it, and one far ahead does not lengthen it.
TEST(RoutineClock, AWaitCountsFromItsOwnEnginesClockWhileAnotherRuns) {
    Engine game;
    Waiter& w = game.CreateObject("w").AddComponent<Waiter>();
    for (int i = 0; i < 120; ++i) game.Tick(kFrame);  // two seconds in
    Engine other;
    for (int i = 0; i < 600; ++i) other.Tick(kFrame);  // ten seconds in
    w.StartRoutine(w.Scaled(1.0f));
    const double startedAt = game.time().time;
    for (int i = 0; i < 59; ++i) game.Tick(kFrame);
    EXPECT_LT(w.resumedAt, 0.0) << "woke before its second was up";
    for (int i = 0; i < 3 && w.resumedAt < 0.0; ++i) game.Tick(kFrame);
    EXPECT_NEAR(w.resumedAt - startedAt, 1.0, 2.0 * kFrame);
}

// Timed waits of different lengths, frame waits and a stopped one, all due in the same frame:
// they resume in the order they were started, whatever they waited for.
TEST_F(RoutineFixture, RoutinesDueTogetherResumeInStartOrder) {
    std::vector<int> log;
    struct Logger : engine::Component {
        std::vector<int>* log = nullptr;
        Routine Timed(int id, float first, float second, bool real) {
            if (real)
                co_await engine::RealSeconds(first);
            else
                co_await engine::Seconds(first);
            // A second wait is always on the game clock, whichever clock the first one used.
            if (second > 0.0f) co_await engine::Seconds(second);
            log->push_back(id);
        }
        Routine AfterFrames(int id, int frames) {
            for (int i = 0; i < frames; ++i) co_await engine::NextFrame{};
            log->push_back(id);
        }
    };
    auto& a = e.CreateObject("a").AddComponent<Logger>();
    a.log = &log;
    // Each falls due between frames 29 and 30, by the game clock, the real clock or frames.
    a.StartRoutine(a.Timed(0, 0.49f, 0.0f, false));
    a.StartRoutine(a.AfterFrames(1, 30));
    const engine::RoutineHandle stopped = a.StartRoutine(a.Timed(2, 0.49f, 0.0f, false));
    a.StartRoutine(a.Timed(3, 0.488f, 0.0f, true));
    // The 0.06 s wait ends in frame 4, at 0.067 s. Another 0.42 s from there comes to 0.487 s,
    // again frame 30, and its place in the order must still be that of its start.
    a.StartRoutine(a.Timed(4, 0.06f, 0.42f, false));  // woken once on the way
    Run(10);
    a.StopRoutine(stopped);
    Run(19);
    EXPECT_TRUE(log.empty());
    Run(1);
    // 2 is missing because it was stopped; the others keep their start order although they waited
    // on different things.
    EXPECT_EQ(log, (std::vector<int>{0, 1, 3, 4}));
}

TEST_F(RoutineFixture, ScaledWaitStandsStillAtTimeScaleZeroWhileUnscaledRuns) {
    auto& other = e.CreateObject("o").AddComponent<Waiter>();
    e.SetTimeScale(0.0f);
    w.StartRoutine(w.Scaled(1.0f));
    other.StartRoutine(other.Unscaled(1.0f));
    // Three seconds of real time: ample for the unscaled wait, while the scaled one makes no
    // progress at all.
    Run(180);
    EXPECT_LT(w.resumedAt, 0.0);
    EXPECT_NEAR(other.resumedAt, 1.0, 0.02);
    e.SetTimeScale(1.0f);
    // The full second is still ahead after the pause; 61 frames cover it with one to spare for
    // rounding.
    Run(61);
    EXPECT_GT(w.resumedAt, 0.0);
}

TEST_F(RoutineFixture, DeactivatingDestroyingOrStoppingEndsRoutinesButDisablingDoesNot) {
    auto h = w.StartRoutine(w.Frames());
    Run(3);
    EXPECT_EQ(w.steps, 4);  // the first stretch runs at start
    w.SetEnabled(false);
    Run(2);
    // Disabling the component stops its Update but not its routines, so two frames add two steps.
    EXPECT_EQ(w.steps, 6);
    w.StopRoutine(h);
    Run(2);
    EXPECT_EQ(w.steps, 6);
    EXPECT_FALSE(e.routines().IsRunning(h));

    w.SetEnabled(true);
    w.StartRoutine(w.Frames());
    w.object().SetActive(false);
    Run(2);
    // Only the first stretch, run by StartRoutine itself, has counted; deactivating the object
    // ended the routine before a frame could resume it.
    EXPECT_EQ(w.steps, 7);
    EXPECT_EQ(e.routines().Pending(), 0u);

    w.object().SetActive(true);
    w.StartRoutine(w.Frames());
    // Only queued here; the routine ends when the frames below carry the destruction out.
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
    // The handle comes back empty, and the body has not run even its first stretch, as the step
    // count shows.
    EXPECT_FALSE(w.StartRoutine(w.Frames()));
    EXPECT_EQ(w.steps, 0);
}

// Thousands of timed waits of many lengths, started over many frames, some waiting again and
// some stopped: each wakes in the first frame after it began whose time has reached its waking
// time, none is lost, and those of one frame wake in the order they were started.
TEST_F(RoutineFixture, ManyTimedWaitsEachWakeInTheirFirstDueFrameInStartOrder) {
    struct Wake {
        int id;
        int64_t began, frame;
        double wakeAt;
    };
    struct Sleeper : engine::Component {
        std::vector<Wake>* wakes = nullptr;
        Routine Nap(int id, float first, float second) {
            Wake w{id, engine().time().frameCount, 0, engine().time().time + first};
            co_await engine::Seconds(first);
            w.frame = engine().time().frameCount;
            wakes->push_back(w);
            if (second < 0.0f) co_return;
            w = {id, engine().time().frameCount, 0, engine().time().time + second};
            co_await engine::Seconds(second);
            w.frame = engine().time().frameCount;
            wakes->push_back(w);
        }
    };
    std::vector<Wake> wakes;
    Sleeper& s = e.CreateObject("s").AddComponent<Sleeper>();
    s.wakes = &wakes;
    uint32_t rng = 12345;
    auto next = [&](uint32_t n) {
        rng = rng * 1664525u + 1013904223u;
        return (rng >> 8) % n;
    };
    std::vector<double> frameTimes{0.0};  // game time by frame number
    std::vector<engine::RoutineHandle> handles;
    std::vector<int> expected;  // wakes by routine
    for (int frame = 0; frame < 320; ++frame) {
        if (frame < 240)
            for (int k = 0; k < 15; ++k) {
                // Lengths enough to open every lane and fill the heap behind them.
                const float first = 0.01f * static_cast<float>(next(120));
                const float second = next(3) == 0 ? 0.05f * static_cast<float>(next(10)) : -1.0f;
                expected.push_back(second < 0.0f ? 1 : 2);
                handles.push_back(s.StartRoutine(s.Nap(static_cast<int>(handles.size()), first, second)));
            }
        if (frame % 7 == 0) {
            const size_t victim = next(static_cast<uint32_t>(handles.size()));
            if (e.routines().IsRunning(handles[victim])) expected[victim] = -1;
            s.StopRoutine(handles[victim]);
        }
        e.Tick(frame % 5 == 0 ? 0.03f : kFrame);
        frameTimes.push_back(e.time().time);
    }
    EXPECT_EQ(e.routines().Pending(), 0u);
    std::vector<int> woke(expected.size(), 0);
    for (size_t i = 0; i < wakes.size(); ++i) {
        const Wake& wake = wakes[i];
        ++woke[static_cast<size_t>(wake.id)];
        ASSERT_GT(wake.frame, wake.began);
        EXPECT_GE(frameTimes[static_cast<size_t>(wake.frame)], wake.wakeAt) << "woke early: routine " << wake.id;
        if (wake.frame - 1 > wake.began) {
            EXPECT_LT(frameTimes[static_cast<size_t>(wake.frame - 1)], wake.wakeAt) << "woke late: routine " << wake.id;
        }
        if (i > 0 && wakes[i - 1].frame == wake.frame) {
            EXPECT_LT(wakes[i - 1].id, wake.id) << "out of start order";
        }
    }
    for (size_t id = 0; id < expected.size(); ++id) {
        if (expected[id] > 0) {
            EXPECT_EQ(woke[id], expected[id]) << "routine " << id;
        }
    }
}
