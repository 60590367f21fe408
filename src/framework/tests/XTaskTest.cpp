#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "base/Exception.h"
#include "framework/XDispatcher.h"
#include "framework/XTask.h"
#include "framework/XThreadPool.h"
#include "testing/LogCapture.h"
#include "testing/Waits.h"

namespace qx {
namespace {

using State = XTask::XTState;

using qx::testing::Gate;
using qx::testing::WaitUntil;

// Waits, bounded, for the task's completion through its own continuation.
bool completes(const XTask::Ptr& task) {
    auto done = std::make_shared<qx::testing::Latch>();
    task->Wait([done](const XTask::Ptr&) { done->Notify(); });
    return done->WaitFor(1);
}

std::string innerText(const XTask::Ptr& task, std::size_t i = 0) {
    auto e = task->Exception();
    if (!e || e->InnerExceptions().size() <= i) return "<none>";
    try {
        std::rethrow_exception(e->InnerExceptions()[i]);
    } catch (const std::exception& ex) {
        return ex.what();
    }
}

TEST(XThreadPoolTest, RunsAtMostMaxThreadsAndTheRestInQueueOrder) {
    // Every action blocks on its own gate, so exactly one thread is free at each step and the
    // order in which queued actions start is the order the pool hands them out.
    constexpr int kActions = 5;
    auto pool = XThreadPool::Create(2);
    Gate gates[kActions];
    std::mutex m;
    std::vector<int> started;
    std::atomic<int> concurrent{0}, peak{0};
    std::vector<std::shared_ptr<XPooledThread>> handles;
    for (int i = 0; i < kActions; ++i) {
        handles.push_back(pool->QueueAction([&, i] {
            {
                std::lock_guard lock(m);
                started.push_back(i);
            }
            int now = ++concurrent;
            int seen = peak.load();
            while (now > seen && !peak.compare_exchange_weak(seen, now)) {
            }
            gates[i].Wait();
            --concurrent;
        }));
    }
    EXPECT_EQ(pool->availableThreads(), 0);
    auto startedCount = [&] {
        std::lock_guard lock(m);
        return started.size();
    };
    ASSERT_TRUE(WaitUntil([&] { return startedCount() == 2; }));
    for (int i = 2; i < kActions; ++i) EXPECT_TRUE(handles[i]->isEnqueued()) << i;
    for (int i = 0; i + 2 < kActions; ++i) {
        gates[i].Open();
        ASSERT_TRUE(WaitUntil([&] { return startedCount() == std::size_t(i) + 3; }));
        EXPECT_FALSE(handles[i + 2]->isEnqueued());
        for (int later = i + 3; later < kActions; ++later)
            EXPECT_TRUE(handles[later]->isEnqueued());
    }
    for (int i = kActions - 2; i < kActions; ++i) gates[i].Open();
    ASSERT_TRUE(WaitUntil([&] { return pool->threadsInUse() == 0; }));
    EXPECT_EQ(peak.load(), 2);
    std::lock_guard lock(m);
    EXPECT_EQ(std::vector<int>(started.begin() + 2, started.end()), (std::vector<int>{2, 3, 4}));
}

TEST(XThreadPoolTest, AFailingActionDoesNotStopTheQueueAndAbortedQueuedActionsAreDropped) {
    qx::testing::LogCapture logs;
    auto pool = XThreadPool::Create(1);
    Gate gate;
    std::atomic<int> ran{0};
    pool->QueueAction([&] {
        gate.Wait();
        throw std::runtime_error("boom");
    });
    auto dropped =
        pool->QueueAction([&] { ran += 100; }, [] { throw std::runtime_error("notice failed"); });
    pool->QueueAction([&] { ++ran; });
    EXPECT_TRUE(dropped->isEnqueued());
    dropped->Abort();
    gate.Open();
    ASSERT_TRUE(WaitUntil([&] { return pool->threadsInUse() == 0; }));
    EXPECT_EQ(ran.load(), 1);
    // Neither failure stops the queue, and neither goes unreported.
    EXPECT_EQ(logs.Exceptions(), (std::vector<std::string>{"boom", "notice failed"}));
}

TEST(XTaskTest, RunCompletesSuccessfullyOrFaultedWithTheException) {
    auto ok = XTask::Run([] {});
    auto bad = XTask::Run([] { throw std::runtime_error("work failed"); });
    ASSERT_TRUE(completes(ok) && completes(bad));
    EXPECT_EQ(ok->State(), State::Successful);
    EXPECT_EQ(ok->Exception(), nullptr);
    EXPECT_EQ(bad->State(), State::Faulted);
    EXPECT_EQ(innerText(bad), "work failed");
    EXPECT_EQ(bad->Exception()->ToString(), "work failed");
}

TEST(XTaskTest, ContinueWithRunsAfterAFaultAndFaultsItsOwnTaskWhenItThrows) {
    auto bad = XTask::Run([] { throw std::runtime_error("first"); });
    std::atomic<bool> saw{false};
    auto after = bad->ContinueWith([&](const XTask::Ptr& t) { saw = t->IsFaulted(); });
    auto failing = bad->ContinueWith([](const XTask::Ptr&) { throw std::runtime_error("second"); });
    ASSERT_TRUE(completes(after) && completes(failing));
    EXPECT_TRUE(saw);
    EXPECT_EQ(after->State(), State::Successful);
    EXPECT_EQ(failing->State(), State::Faulted);
    EXPECT_EQ(innerText(failing), "second");
    EXPECT_EQ(bad->State(), State::Faulted);
}

TEST(XTaskTest, WaitOnACompletedTaskRunsAtOnceOnTheCaller) {
    auto task = XTask::Run([] {});
    ASSERT_TRUE(completes(task));
    std::thread::id where;
    task->Wait([&](const XTask::Ptr&) { where = std::this_thread::get_id(); });
    EXPECT_EQ(where, std::this_thread::get_id());
}

TEST(XTaskTest, ContinuationsRunOnceEachWhetherAddedBeforeOrAfterCompletion) {
    // Registration races completion on purpose: every continuation runs exactly once.
    for (int round = 0; round < 50; ++round) {
        std::atomic<int> calls{0};
        auto task = XTask::Run([] {});
        for (int i = 0; i < 20; ++i) task->Wait([&](const XTask::Ptr&) { ++calls; });
        ASSERT_TRUE(WaitUntil([&] { return task->IsCompleted() && calls == 20; }));
    }
}

TEST(XTaskTest, AbortTakesEffectWhenTheActionChecksOrReturns) {
    Gate gate;
    XTask::Ptr task;
    std::atomic<bool> pastCheck{false};
    task = XTask::Run([&] {
        gate.Wait();
        task->CheckAbort();
        pastCheck = true;
    });
    task->AbortThread();
    gate.Open();
    ASSERT_TRUE(completes(task));
    EXPECT_EQ(task->State(), State::Aborted);
    EXPECT_FALSE(pastCheck);
}

TEST(XTaskTest, ARunAbortedWhileQueuedEndsAbortedWithoutRunning) {
    auto pool = XThreadPool::Create(1);
    Gate gate;
    auto blocker = XTask::Run([&] { gate.Wait(); }, pool);
    std::atomic<bool> ran{false};
    auto queued = XTask::Run([&] { ran = true; }, pool);  // the only thread is taken
    auto all = XTask::WhenAll({blocker, queued});
    queued->AbortThread();
    gate.Open();
    ASSERT_TRUE(completes(queued));
    EXPECT_EQ(queued->State(), State::Aborted);
    // Callers abort members they no longer need: the combination still succeeds.
    ASSERT_TRUE(completes(all));
    EXPECT_EQ(all->State(), State::Successful);
    EXPECT_FALSE(ran);
    EXPECT_TRUE(WaitUntil([&] { return pool->threadsInUse() == 0; }));
}

TEST(XTaskTest, ResultTaskCarriesItsValue) {
    auto task = XTaskT<int>::Run([] { return 42; });
    ASSERT_TRUE(completes(task));
    EXPECT_EQ(task->State(), State::Successful);
    EXPECT_EQ(task->Result(), 42);
}

TEST(XTaskCompletionSourceTest, SettlesOnceAndReportsASecondSettlement) {
    XTaskCompletionSource<int> source;
    EXPECT_EQ(source.Task()->State(), State::Created);
    EXPECT_TRUE(source.TrySetResult(1));
    EXPECT_FALSE(source.TrySetResult(2));
    EXPECT_FALSE(source.TrySetError(std::make_exception_ptr(std::runtime_error("x"))));
    EXPECT_EQ(source.Task()->Result(), 1);
    try {
        source.SetResult(3);
        FAIL();
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Set Result: TaskT_TransitionToFinal_AlreadyCompletd\n3");
    }
    try {
        source.SetError(std::make_exception_ptr(std::runtime_error("late")));
        FAIL();
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Set ERROR: TaskT_TransitionToFinal_AlreadyCompleted\nlate");
    }
}

TEST(XTaskCompletionSourceTest, ConcurrentSettlementsHaveExactlyOneWinner) {
    for (int round = 0; round < 20; ++round) {
        XTaskCompletionSource<int> source;
        std::atomic<int> winners{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < 4; ++i) {
            threads.emplace_back([&, i] {
                if (source.TrySetResult(i)) ++winners;
            });
        }
        for (auto& t : threads) t.join();
        EXPECT_EQ(winners.load(), 1);
    }
}

TEST(XTaskTest, RunAsyncOnAStartedTaskFailsWithTheTransitionError) {
    struct Probe : XTask {
        using XTask::RunAsync;
        Probe() : XTask([] {}) {}
    };
    auto task = std::make_shared<Probe>();
    task->RunAsync(nullptr);
    ASSERT_TRUE(completes(task));
    try {
        task->RunAsync(nullptr);
        FAIL();
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Invalid state transition; Successful -> Running");
    }
}

struct Combination {
    const char* name;
    std::vector<State> members;
    State any;
    State all;
};

XTask::Ptr settled(State state) {
    XTaskCompletionSource<bool> source;
    if (state == State::Successful) source.TrySetResult(true);
    if (state == State::Faulted)
        source.TrySetError(std::make_exception_ptr(std::runtime_error("f")));
    if (state == State::Aborted) {
        Gate gate;
        XTask::Ptr task;
        task = XTask::Run([&] { gate.Wait(); });
        task->AbortThread();
        gate.Open();
        EXPECT_TRUE(completes(task));
        return task;
    }
    return source.Task();
}

TEST(XTaskCombinationTest, SettledMembersGiveTheCombinedState) {
    const Combination cases[] = {
        {"success+success",
         {State::Successful, State::Successful},
         State::Successful,
         State::Successful},
        {"success+fault", {State::Successful, State::Faulted}, State::Faulted, State::Faulted},
        {"success+abort",
         {State::Successful, State::Aborted},
         State::Successful,
         State::Successful},
        {"fault+abort", {State::Faulted, State::Aborted}, State::Faulted, State::Faulted},
        {"fault+fault", {State::Faulted, State::Faulted}, State::Faulted, State::Faulted},
        {"abort only", {State::Aborted}, State::Successful, State::Successful},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<XTask::Ptr> members;
        for (State s : c.members) members.push_back(settled(s));
        auto all = XTask::WhenAll(members);
        auto any = XTask::WhenAny(members);
        EXPECT_EQ(all->State(), c.all);
        EXPECT_EQ(any->State(), c.any);
    }
}

TEST(XTaskCombinationTest, PendingMembersSettleThePromiseWhenTheyComplete) {
    XTaskCompletionSource<int> first, second;
    auto all = XTask::WhenAll({first.Task(), second.Task()});
    auto any = XTask::WhenAny({first.Task(), second.Task()});
    EXPECT_EQ(all->State(), State::Created);  // no member has settled yet
    first.TrySetError(std::make_exception_ptr(std::runtime_error("one")));
    EXPECT_EQ(all->State(), State::Running);
    // A fault alone does not settle WhenAny while another member may still succeed.
    EXPECT_EQ(any->State(), State::Running);
    second.TrySetResult(2);
    EXPECT_EQ(all->State(), State::Faulted);
    EXPECT_EQ(innerText(all), "Target invocation caused an exception, check InnerExceptions");
    EXPECT_EQ(any->State(), State::Faulted);
}

TEST(XTaskCombinationTest, WhenAnyOverMembersThatAllFaultCompletes) {
    XTaskCompletionSource<int> first, second;
    first.TrySetError(std::make_exception_ptr(std::runtime_error("one")));
    auto any = XTask::WhenAny({first.Task(), second.Task()});
    EXPECT_EQ(any->State(), State::Running);
    second.TrySetError(std::make_exception_ptr(std::runtime_error("two")));
    EXPECT_EQ(any->State(), State::Faulted);
    EXPECT_EQ(any->Exception()->InnerExceptions().size(), 2u);
}

TEST(XTaskCombinationTest, WhenAllUnderARealPoolAndArgumentErrors) {
    std::vector<XTask::Ptr> tasks;
    std::atomic<int> done{0};
    for (int i = 0; i < 16; ++i) tasks.push_back(XTask::Run([&] { ++done; }));
    auto all = XTask::WhenAll(tasks);
    ASSERT_TRUE(completes(all));
    EXPECT_EQ(all->State(), State::Successful);
    EXPECT_EQ(done.load(), 16);

    auto empty = XTask::WhenAll({});
    EXPECT_EQ(empty, XTask::CompletedTask());
    EXPECT_TRUE(WaitUntil([&] { return empty->State() == State::Successful; }));
    EXPECT_THROW(XTask::WhenAll({nullptr}), ArgumentException);
    EXPECT_THROW(XTask::WhenAny({tasks[0], nullptr}), ArgumentException);
}

TEST(XTaskCombinationTest, AbortingAPromiseAbortsItsRunningMembers) {
    Gate gate;
    std::atomic<bool> started{false};
    auto running = XTask::Run([&] {
        started = true;
        gate.Wait();
    });
    XTaskCompletionSource<int> pending;
    auto all = XTask::WhenAll({running, pending.Task()});
    ASSERT_TRUE(WaitUntil([&] { return started.load(); }));
    all->AbortThread();
    gate.Open();
    ASSERT_TRUE(completes(running));
    EXPECT_EQ(running->State(), State::Aborted);
    EXPECT_EQ(pending.Task()->State(), State::Created);  // not running: untouched
    pending.TrySetResult(1);
    EXPECT_EQ(all->State(), State::Successful);
}

TEST(XDispatcherTest, MainThreadFormsFailUntilInitialisedThenRunOneActionPerUpdate) {
    try {
        XTask::RunInMainThread([] {});
        FAIL();
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(),
                     "You need to call Initialize on the Main thread before using the Dispatcher");
    }
    EXPECT_THROW(XDispatcher::Instance().ToMainThread([] {}), std::exception);

    struct Host : IMainThreadHandler {
        std::function<void()> tick;
        void AttachMainThread(std::function<void()> t) override { tick = std::move(t); }
    } host;
    XDispatcher::Instance().Initialize(&host);
    ASSERT_TRUE(host.tick);
    auto first = XTask::RunInMainThread([] {});
    auto second = XTaskT<int>::RunInMainThread([] { return 7; });
    host.tick();
    EXPECT_EQ(first->State(), State::Successful);
    EXPECT_EQ(second->State(), State::Created);
    host.tick();
    EXPECT_EQ(second->Result(), 7);
}

}  // namespace
}  // namespace qx
