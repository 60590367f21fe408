/*
 * Pins when the timer helper runs its callbacks and what stops them: completion, a disposed
 * handle, a destroyed owner, an exception or a condition that holds. Time moves only when a test
 * steps the manual frames, so expected counts follow from the number of frames and their delta.
 * Callbacks mostly add to local counters, often by large amounts such as 100 or 1000 where a run
 * would be wrong, so that it stands out in the sum.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "framework/QXTickHelper.h"
#include "framework/XLogger.h"
#include "framework/tests/ManualFrames.h"

namespace qx {
namespace {

// A plain owner: its destruction disposes every bound handle.
struct Owner : IDisposableOnDestroy {
    rx::CompositeDisposable handles;
    bool destroyed = false;
    // A handle that arrives after destruction is disposed at once, since nothing would come later
    // to dispose it.
    void AddDisposableOnDestroy(rx::DisposablePtr h) override {
        if (destroyed)
            h->Dispose();
        else
            handles.Add(std::move(h));
    }
    bool IsCalledDestroy() const override { return destroyed; }
    void Destroy() {
        // The flag is set before the disposal, so a handle bound while that runs is disposed too
        // and not stored.
        destroyed = true;
        handles.Dispose();
    }
};

class TickHelperTest : public ::testing::Test {
  protected:
    testing::ManualFrames frames_;
};

TEST_F(TickHelperTest, WaitforByZeroSecondsRunsOnALaterFrame) {
    int runs = 0;
    // Even a zero delay does not run inside the call; the count stays 0 until a frame is stepped.
    QXTickHelper::Waitfor([&] { ++runs; }, 0.0f);
    EXPECT_EQ(runs, 0);
    frames_.Frame();
    EXPECT_EQ(runs, 1);
    frames_.Frames(3);
    EXPECT_EQ(runs, 1);
}

TEST_F(TickHelperTest, WaitforByFramesWithDefaultsRunsOnceAtALaterEndOfFrame) {
    std::vector<std::string> order;
    QXTickHelper::Waitfor([&] { order.push_back("wait"); });
    QXTickHelper::LateUpdate([&](float) { order.push_back("late"); }, nullptr);
    frames_.Frames(3);
    // The wait was requested first but lands after "late", because the end of the frame follows
    // the late update. Two more frames add no second "wait".
    EXPECT_EQ(order, (std::vector<std::string>{"late", "wait", "late", "late"}));
}

TEST_F(TickHelperTest, AnOwnerOfManyFinishedWaitsKeepsOnlyTheRunningOnes) {
    Owner owner;
    int runs = 0;
    // 500 frames of 0.1 s make 50 s, so this 100 s wait is still pending when the owner goes.
    auto pending = QXTickHelper::Waitfor([&] { runs += 1000; }, 100.0f, &owner);
    for (int i = 0; i < 500; ++i) {
        QXTickHelper::Waitfor([&] { ++runs; }, 0.0f, &owner);
        QXTickHelper::Waitfor([&] { ++runs; }, 1, FramePoint::EndOfFrame, &owner);
        frames_.Frame();
    }
    EXPECT_EQ(runs, 1000);
    // A thousand waits have finished by now. Their handles may linger briefly, but if the owner
    // kept them all the count would pass 1000.
    EXPECT_LE(owner.handles.Count(), 40u);
    owner.Destroy();
    EXPECT_TRUE(pending->IsDisposed());
    frames_.Frames(2);
    EXPECT_EQ(runs, 1000);
}

TEST_F(TickHelperTest, RepeatWithATrueConditionRunsOnceThenFinishesOnce) {
    int actions = 0, finishes = 0;
    // The condition is true from the start and yet one action runs, so it is tested after the
    // action and not before.
    QXTickHelper::Repeat([&] { ++actions; }, 0.0f, 0.1f, [] { return true; }, nullptr,
                         [&] { ++finishes; });
    frames_.Frames(5);
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(finishes, 1);
}

TEST_F(TickHelperTest, RepeatWithoutConditionNeverFinishesEvenWhenDisposed) {
    int actions = 0, finishes = 0;
    frames_.delta = 0.25f;
    auto handle =
        QXTickHelper::Repeat([&] { ++actions; }, 0.0f, 0.5f, nullptr, nullptr, [&] { ++finishes; });
    frames_.Frames(8);  // two seconds: the first frame, then every half second
    // One run on the first frame plus four half-second periods in two seconds makes five.
    EXPECT_EQ(actions, 5);
    handle->Dispose();
    frames_.Frames(5);
    EXPECT_EQ(actions, 5);
    // The finish callback belongs to a condition that comes true; disposing the handle does not
    // call it.
    EXPECT_EQ(finishes, 0);
}

TEST_F(TickHelperTest, RepeatByFramesStopsWhenTheConditionHolds) {
    int actions = 0, finishes = 0;
    // The condition reads the counter after the action has raised it, so the third run is the
    // last. Ten frames at every second one leave room for more, so it is the condition that stops
    // it.
    QXTickHelper::Repeat([&] { ++actions; }, 2, FramePoint::UpdatePass,
                         [&] { return actions == 3; }, nullptr, [&] { ++finishes; });
    frames_.Frames(10);
    EXPECT_EQ(actions, 3);
    EXPECT_EQ(finishes, 1);
}

TEST_F(TickHelperTest, OwnersCancelTheirTimers) {
    Owner owner;
    int runs = 0;
    auto handle = QXTickHelper::SecondUpdate([&] { ++runs; }, &owner);
    frames_.Frame();
    EXPECT_EQ(runs, 1);
    owner.Destroy();
    EXPECT_TRUE(handle->IsDisposed());
    // Twenty frames are two seconds of game time, enough for further ticks if the timer were still
    // alive.
    frames_.Frames(20);
    EXPECT_EQ(runs, 1);

    // Bound to an owner whose destruction already ran: disposed at once, never runs.
    auto late = QXTickHelper::Waitfor([&] { runs += 100; }, 0.0f, &owner);
    EXPECT_TRUE(late->IsDisposed());
    frames_.Frames(2);
    EXPECT_EQ(runs, 1);
}

TEST_F(TickHelperTest, TimeScaleZeroHaltsGameClockTimersOnly) {
    int game = 0, real = 0, seconds = 0;
    frames_.timeScale = 0;
    QXTickHelper::Waitfor([&] { ++game; }, 0.5f);
    // The last argument selects real time. Thirty frames of 0.1 s pass the half second on that
    // clock, while the game clock does not move.
    QXTickHelper::Waitfor([&] { ++real; }, 0.5f, nullptr, true);
    QXTickHelper::SecondUpdate([&] { ++seconds; });
    frames_.Frames(30);
    EXPECT_EQ(game, 0);
    EXPECT_EQ(real, 1);
    EXPECT_EQ(seconds, 1);  // the first tick is due at once, then game time stands still
}

TEST_F(TickHelperTest, TheSlotFormOfUpdateKeepsOnlyTheLastStream) {
    rx::SerialDisposable slot;
    int first = 0, second = 0;
    float seen = 0;
    // Putting the second stream into the slot disposes this one before any frame has run, so its
    // count stays 0.
    QXTickHelper::Update([&](float) { ++first; }, &slot);
    QXTickHelper::Update(
        [&](float dt) {
            ++second;
            seen = dt;
        },
        &slot);
    frames_.Frames(3);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 3);
    EXPECT_FLOAT_EQ(seen, 0.1f);
}

TEST_F(TickHelperTest, ShotAndUnboundWaitsSkipCallbacksWhoseOwnerIsGone) {
    auto owner = std::make_shared<int>(0);
    int runs = 0;
    // The callback carries a weak reference to its owner, and is skipped if that owner is gone
    // when its turn comes.
    QXTickHelper::Action bound(std::weak_ptr<const void>(owner), [&] { ++runs; });
    // The temporary shared_ptr dies at the end of this declaration, so the owner has expired
    // before the callback is ever handed over.
    QXTickHelper::Action gone(std::weak_ptr<const void>(std::make_shared<int>(0)),
                              [&] { runs += 100; });
    // Shot only queues, so it can be called from another thread; the callback waits for a frame.
    // The join makes sure both requests are in before the frames are stepped.
    std::thread worker([&] {
        QXTickHelper::Shot(bound);
        QXTickHelper::Shot(gone);
    });
    worker.join();
    QXTickHelper::WaitforNoBind(gone, 0.0f);
    QXTickHelper::WaitforNoBind(gone, 1);
    EXPECT_EQ(runs, 0);
    frames_.Frames(2);
    EXPECT_EQ(runs, 1);
    // The state travels as shared_ptr<void> and is cast back inside. It points at the owner's int,
    // which goes from 0 to 1.
    QXTickHelper::Shot(QXTickHelper::StateAction([](std::shared_ptr<void> state) {
                           ++*std::static_pointer_cast<int>(state);
                       }),
                       owner);
    frames_.Frame();
    EXPECT_EQ(*owner, 1);
}

// A plain function captures nothing, so its counter has to be static. It outlives a test, which is
// why the test below resets it.
int& freeRuns() {
    static int n = 0;
    return n;
}
void CountFreeRun() { ++freeRuns(); }
void CountFreeState(std::shared_ptr<void>) { ++freeRuns(); }

TEST_F(TickHelperTest, ShotAndUnboundWaitsNeverRunAFreeFunction) {
    freeRuns() = 0;
    // A bare function has no owner to refer to, and these forms leave it unrun. They still return
    // a handle, so the caller gets no sign of it.
    auto bySeconds = QXTickHelper::WaitforNoBind(CountFreeRun, 0.0f);
    QXTickHelper::WaitforNoBind(&CountFreeRun, 0.5);
    auto byFrames = QXTickHelper::WaitforNoBind(CountFreeRun, 1);
    QXTickHelper::Shot(CountFreeRun);
    QXTickHelper::Shot(CountFreeState, std::make_shared<int>(0));
    ASSERT_TRUE(bySeconds);
    ASSERT_TRUE(byFrames);
    // Ten frames cover the longest of the waits, 0.5 s, so the zero is not merely a matter of
    // time.
    frames_.Frames(10);
    EXPECT_EQ(freeRuns(), 0);
    // The same function behind a callback of its own runs.
    QXTickHelper::Shot(QXTickHelper::Action([] { CountFreeRun(); }));
    frames_.Frame();
    EXPECT_EQ(freeRuns(), 1);
}

TEST_F(TickHelperTest, AFailingTimerIsLoggedAndStopsWhileOthersGoOn) {
    struct Capture : IXLogger {
        int exceptions = 0;
        bool HandleMessage(XLogger::Message m) override {
            exceptions += m.type == LogLevel::Exception;
            return false;
        }
    };
    auto capture = std::make_shared<Capture>();
    XLogger::Regist(capture);
    int good = 0;
    // The cast picks the overload that takes an owner. A bare nullptr would fit the slot overload
    // equally well and would not compile.
    QXTickHelper::Update([](float) { throw std::runtime_error("tick"); },
                         static_cast<IDisposableOnDestroy*>(nullptr));
    QXTickHelper::Update([&](float) { ++good; }, static_cast<IDisposableOnDestroy*>(nullptr));
    frames_.Frames(3);
    // One exception in three frames: the failing timer is stopped after its first throw, while the
    // other ticks in all three.
    EXPECT_EQ(capture->exceptions, 1);
    EXPECT_EQ(good, 3);
}

TEST_F(TickHelperTest, MicroRoutineBoundToAnOwnerStopsWithIt) {
    Owner owner;
    int steps = 0;
    // The outer callable builds the step function, and the routine goes on as long as that returns
    // true. It would do so up to step 100; the owner's end stops it at 3.
    QXTickHelper::StartMicroRoutine(
        [&] { return std::function<bool()>([&] { return ++steps < 100; }); }, &owner);
    frames_.Frames(3);
    owner.Destroy();
    frames_.Frames(3);
    EXPECT_EQ(steps, 3);
}

}  // namespace
}  // namespace qx
