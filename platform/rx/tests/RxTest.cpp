/*
 * Drives frames by hand and compares counters or logs with the exact result expected. A fixture
 * test schedules callbacks that write to locals or log_, then calls clock_.Frame(), which moves
 * the time and pumps the four points; callbacks run inside those pumps, so a check placed before a
 * Frame() shows what has not run yet. The scheduler is static, so SetUp installs the test's own
 * clock first. The last test leaves the frames to the engine loop instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "base/StaticReset.h"
#include "engine/Application.h"
#include "engine/Loop.h"
#include "rx/Disposable.h"
#include "rx/MainThreadScheduler.h"

namespace rx {
namespace {

// A frame clock the test drives: each Frame() advances both clocks and runs the points in the
// engine's order.
struct ManualClock : IFrameClock {
    double game = 0, real = 0;
    int64_t frames = 0;
    double timeScale = 1;
    double GameTime() const override { return game; }
    double RealTime() const override { return real; }
    int64_t FrameCount() const override { return frames; }
    float DeltaTime() const override { return 0.1f; }
    float FixedDeltaTime() const override { return 0.02f; }
    // The count and both clocks move before the first pump, so the four points of one frame see
    // the same time. FixedStep runs once per call, whatever dt is.
    void Frame(double dt = 0.1) {
        ++frames;
        game += dt * timeScale;
        real += dt;
        MainThreadScheduler::Pump(FramePoint::FixedStep);
        MainThreadScheduler::Pump(FramePoint::UpdatePass);
        MainThreadScheduler::Pump(FramePoint::LateUpdate);
        MainThreadScheduler::Pump(FramePoint::EndOfFrame);
    }
};

class SchedulerTest : public ::testing::Test {
  protected:
    void SetUp() override { MainThreadScheduler::SetClock(&clock_); }
    ManualClock clock_;
    std::vector<std::string> log_;
};

TEST(DisposableTest, CompositeAndSerialSlots) {
    int disposed = 0;
    auto a = Disposable::Create([&] { ++disposed; });
    a->Dispose();
    a->Dispose();
    EXPECT_EQ(disposed, 1);

    CompositeDisposable group;
    std::vector<int> order;
    group.Add(Disposable::Create([&] { order.push_back(1); }));
    group.Add(Disposable::Create([&] { order.push_back(2); }));
    group.Dispose();
    group.Add(Disposable::Create([&] { order.push_back(3); }));  // at once
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));

    SerialDisposable slot;
    auto first = Disposable::Create([&] { order.push_back(10); });
    slot.Set(first);
    // Set disposes the handle it replaces, which logs 10 here; 11 follows at slot.Dispose(), and
    // 12 is logged as soon as it is set, because the slot is already disposed.
    slot.Set(Disposable::Create([&] { order.push_back(11); }));
    EXPECT_TRUE(first->IsDisposed());
    slot.Dispose();
    slot.Set(Disposable::Create([&] { order.push_back(12); }));
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 10, 11, 12}));
}

TEST_F(SchedulerTest, AGroupOfManyFiredTimersHoldsOnlyTheLiveOnes) {
    CompositeDisposable group;
    int fired = 0;
    bool liveDisposed = false;
    auto live = Disposable::Create([&] { liveDisposed = true; });
    group.Add(live);
    for (int i = 0; i < 1000; ++i) {
        group.Add(MainThreadScheduler::Timer(0, [&] { ++fired; }));
        clock_.Frame();
    }
    EXPECT_EQ(fired, 1000);
    // 1001 handles went in and one is still live; the bound leaves the group free to drop fired
    // timers in batches.
    EXPECT_LE(group.Count(), 32u);
    group.Dispose();
    EXPECT_TRUE(liveDisposed);
}

TEST_F(SchedulerTest, AZeroDueTimeFiresOnALaterFrameNeverInsideTheCall) {
    clock_.Frame();
    int fired = 0;
    MainThreadScheduler::Timer(0, [&] { ++fired; });
    EXPECT_EQ(fired, 0);
    clock_.Frame();
    EXPECT_EQ(fired, 1);
    clock_.Frame();
    EXPECT_EQ(fired, 1);
}

TEST_F(SchedulerTest, GameClockStopsAtTimeScaleZeroRealClockGoesOn) {
    int game = 0, real = 0;
    MainThreadScheduler::Timer(0.25, [&] { ++game; });
    MainThreadScheduler::Timer(
        0.25, [&] { ++real; }, Clock::Real);
    // Five frames take the real clock past 0.25 on the third, while the game clock stays at 0.
    // Three more at scale 1 bring game time to 0.3, so that timer fires on the last of them.
    clock_.timeScale = 0;
    for (int i = 0; i < 5; ++i) clock_.Frame();
    EXPECT_EQ(game, 0);
    EXPECT_EQ(real, 1);
    clock_.timeScale = 1;
    for (int i = 0; i < 3; ++i) clock_.Frame();
    EXPECT_EQ(game, 1);
}

TEST_F(SchedulerTest, PeriodicTicksAfterTheDueTimeThenEachPeriodUntilDisposed) {
    int ticks = 0;
    auto handle = MainThreadScheduler::Periodic(0.3, 0.2, [&] { ++ticks; });
    std::vector<int> seen;
    for (int i = 0; i < 8; ++i) {
        clock_.Frame();
        seen.push_back(ticks);
    }
    // Frames at 0.1 .. 0.8 seconds: ticks at 0.3, 0.5, 0.7.
    EXPECT_EQ(seen, (std::vector<int>{0, 0, 1, 1, 2, 2, 3, 3}));
    // The next tick would fall at 0.9, within the two frames below, so a count of 3 shows that
    // Dispose stopped it.
    handle->Dispose();
    clock_.Frame();
    clock_.Frame();
    EXPECT_EQ(ticks, 3);
}

TEST_F(SchedulerTest, FrameSourcesCountAtTheirPoint) {
    // Made first, yet logged last in its frame: the order comes from the points. Two frames are
    // counted by frame 2 and again by frame 4.
    MainThreadScheduler::IntervalFrames(2, FramePoint::EndOfFrame, [&] {
        log_.push_back("interval@" + std::to_string(clock_.frames));
    });
    MainThreadScheduler::EveryFrame(
        FramePoint::LateUpdate, [&] { log_.push_back("late@" + std::to_string(clock_.frames)); });
    MainThreadScheduler::EveryFrame(
        FramePoint::FixedStep, [&] { log_.push_back("fixed@" + std::to_string(clock_.frames)); });
    for (int i = 0; i < 4; ++i) clock_.Frame();
    EXPECT_EQ(log_,
              (std::vector<std::string>{"fixed@1", "late@1", "fixed@2", "late@2", "interval@2",
                                        "fixed@3", "late@3", "fixed@4", "late@4", "interval@4"}));
}

TEST_F(SchedulerTest, AFailingCallbackIsReportedAndStopsItsSourceOnly) {
    std::vector<std::string> errors;
    MainThreadScheduler::SetErrorHandler([&](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            errors.push_back(ex.what());
        }
    });
    int good = 0;
    // The throwing source is made first, so good shows that the pass goes on after a failure. Two
    // frames give one error, as the source is gone by the second.
    MainThreadScheduler::EveryFrame(FramePoint::UpdatePass,
                                    [] { throw std::runtime_error("bad"); });
    MainThreadScheduler::EveryFrame(FramePoint::UpdatePass, [&] { ++good; });
    clock_.Frame();
    clock_.Frame();
    EXPECT_EQ(errors, (std::vector<std::string>{"bad"}));
    EXPECT_EQ(good, 2);
}

TEST_F(SchedulerTest, PostFromAnyThreadRunsAtTheNextUpdatePass) {
    std::atomic<int> ran{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 100; ++i) MainThreadScheduler::Post([&] { ++ran; });
        });
    }
    // Joined before the frame, so all 4 x 100 actions are queued when the pass begins.
    for (auto& t : threads) t.join();
    EXPECT_EQ(ran.load(), 0);
    // Work posted while the queue drains waits for the next pass.
    MainThreadScheduler::Post([&] { MainThreadScheduler::Post([&] { ran += 1000; }); });
    clock_.Frame();
    EXPECT_EQ(ran.load(), 400);
    clock_.Frame();
    EXPECT_EQ(ran.load(), 1400);
}

TEST_F(SchedulerTest, MicroRoutineStepsOncePerFrameUntilItEnds) {
    int steps = 0;
    // Answers true at steps 1 and 2 and false at 3, so the last two frames step nothing.
    MainThreadScheduler::MicroRoutine([&] { return ++steps < 3; });
    for (int i = 0; i < 5; ++i) clock_.Frame();
    EXPECT_EQ(steps, 3);
}

// BeforeQuitHandler is a plain function pointer and cannot capture, so the answer and the count
// are static and each round sets them again.
struct QuitAnswer {
    static inline bool allow = true;
    static inline int asked = 0;
    static bool Ask() {
        ++asked;
        return allow;
    }
};

// The application quits: the dispatcher asks its before-quit handler once; allowed, no timer,
// frame source, routine or posted action runs any more, and later ones never run; refused, all
// goes on.
TEST_F(SchedulerTest, AQuitStopsEverySourceUnlessTheBeforeQuitHandlerRefuses) {
    for (bool allow : {true, false}) {
        SCOPED_TRACE(allow);
        // The allowed round leaves the dispatcher shut down; without the reset the refusing round
        // would begin stopped.
        qx::ResetAllStatics();
        MainThreadScheduler::SetClock(&clock_);
        log_.clear();
        QuitAnswer::allow = allow;
        QuitAnswer::asked = 0;
        MainThreadScheduler::AddBeforeQuit(&QuitAnswer::Ask);
        MainThreadScheduler::EveryFrame(FramePoint::LateUpdate, [&] { log_.push_back("frame"); });
        MainThreadScheduler::Timer(0, [&] { log_.push_back("timer"); });
        MainThreadScheduler::MicroRoutine([&] {
            log_.push_back("routine");
            return true;
        });
        MainThreadScheduler::Post([&] { log_.push_back("posted"); });
        EXPECT_EQ(MainThreadScheduler::OnApplicationQuit(), allow);
        // Asking again about the same quit repeats the answer without calling the handler, so
        // asked stays 1.
        EXPECT_EQ(MainThreadScheduler::OnApplicationQuit(), allow);
        EXPECT_EQ(QuitAnswer::asked, 1);
        auto late = MainThreadScheduler::Timer(0, [&] { log_.push_back("late timer"); });
        MainThreadScheduler::Post([&] { log_.push_back("late post"); });
        clock_.Frame();
        clock_.Frame();
        if (allow) {
            EXPECT_TRUE(MainThreadScheduler::IsShutDown());
            EXPECT_TRUE(late->IsDisposed());
            EXPECT_TRUE(log_.empty()) << log_.front();
        } else {
            EXPECT_FALSE(MainThreadScheduler::IsShutDown());
            // The update pass drains the queue, then runs the timers and the routine in the order
            // they were made; the LateUpdate source was made first but waits for its point. The
            // fired timers are gone by the second frame.
            EXPECT_EQ(log_, (std::vector<std::string>{"posted", "late post", "timer", "routine",
                                                      "late timer", "frame", "routine", "frame"}));
        }
    }
}

// Bound to the engine, the dispatcher stops in the frame the quit is asked in, before the quit is
// carried out: what is left of that frame runs none of its callbacks.
TEST(SchedulerEngineTest, AQuitAskedDuringAFrameStopsTheRestOfThatFrame) {
    MainThreadScheduler::SetClock(nullptr);
    std::vector<std::string> log;
    int updates = 0;
    MainThreadScheduler::EveryFrame(FramePoint::UpdatePass, [&] {
        log.push_back("update");
        // Asked in the second update, so that frame's late tick is missing and the two frames left
        // add nothing.
        if (++updates == 2) engine::Application::Quit();
    });
    MainThreadScheduler::EveryFrame(FramePoint::LateUpdate, [&] { log.push_back("late"); });
    engine::Loop::StepFrames(4, 0.1f);
    EXPECT_TRUE(engine::Application::hasQuit());
    EXPECT_TRUE(MainThreadScheduler::IsShutDown());
    EXPECT_EQ(log, (std::vector<std::string>{"update", "late", "update"}));
}

}  // namespace
}  // namespace rx
