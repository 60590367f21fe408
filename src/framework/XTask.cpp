/*
 * Runs actions on a thread pool or in the main thread's update and tracks each as a task that ends
 * Successful, Aborted or Faulted. RunAsync queues runBody on the pool, and its outcome goes
 * through setState; tasks completed from outside, dropped runs and combined promises go through
 * tryComplete instead. Both paths rely on moveTo to check the transition, run the continuations
 * under the task's lock and then drain the completion actions that drive WhenAll and WhenAny. The
 * dispatcher at the end queues actions that the main thread takes one at a time. A static reset
 * drops the default pool, the shared completed task and the dispatcher.
 */
#include "framework/XTask.h"

#include <chrono>
#include <thread>

#include "base/Exception.h"
#include "base/StaticReset.h"
#include "framework/XDispatcher.h"
#include "framework/XThreadPool.h"

namespace qx {
namespace {

struct Statics {
    std::mutex mutex;
    std::shared_ptr<XThreadPool> defaultPool;
    XTask::Ptr completed;
    Statics() {
        RegisterStaticReset([this] {
            std::lock_guard lock(mutex);
            defaultPool.reset();
            completed.reset();
        });
    }
};

Statics& statics() {
    static Statics s;
    return s;
}

[[noreturn]] void invalidOperation(const std::string& message) {
    throw InvalidOperationException(message);
}

// Runs the work, then completes the source with true, or faulted with what the work threw.
template <class F>
void settle(XTaskCompletionSource<bool>& source, const F& work) {
    try {
        work();
    } catch (...) {
        source.TrySetError(std::current_exception());
        return;
    }
    // Stands outside the try block: completing the source runs its continuations, and an exception
    // from one of them must not be taken for a failure of the work.
    source.TrySetResult(true);
}

bool isCompletedState(XTask::XTState s) {
    return s == XTask::XTState::Successful || s == XTask::XTState::Aborted ||
           s == XTask::XTState::Faulted;
}

}  // namespace

namespace detail {
void ThrowAlreadyCompleted(const char* head, const std::string& detail) {
    invalidOperation(std::string(head) + detail);
}
std::string ExceptionText(const std::exception_ptr& e) {
    if (!e) return {};
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return ex.what();
    } catch (...) {
        return "Unknown exception";
    }
}
}  // namespace detail

// ---- AggregateException

AggregateException::AggregateException(std::vector<std::exception_ptr> inner)
    : m_innerExceptions(std::move(inner)) {}

const char* AggregateException::what() const noexcept {
    return "Target invocation caused an exception, check InnerExceptions";
}

std::string AggregateException::ToString() const {
    // One inner exception gives its text alone. Texts "a" and "b" give "[AggregateException:
    // InnerExceptions=[a, b]]", and an empty list gives "[]" in that place.
    if (m_innerExceptions.size() == 1) return detail::ExceptionText(m_innerExceptions.front());
    std::string list = "[";
    for (std::size_t i = 0; i < m_innerExceptions.size(); ++i) {
        if (i) list += ", ";
        list += detail::ExceptionText(m_innerExceptions[i]);
    }
    list += "]";
    return "[AggregateException: InnerExceptions=" + list + "]";
}

// ---- XTask statics

const char* XTask::StateName(XTState state) {
    switch (state) {
        case XTState::Created:
            return "Created";
        case XTState::Running:
            return "Running";
        case XTState::Successful:
            return "Successful";
        case XTState::Aborted:
            return "Aborted";
        case XTState::Faulted:
            return "Faulted";
    }
    return "Unknown";
}

// The constructor is protected, so std::make_shared could not call it.
XTask::Ptr XTask::make(Action action) { return Ptr(new XTask(std::move(action))); }

XTask::Ptr XTask::Run(Action action, std::shared_ptr<XThreadPool> tp) {
    return make(std::move(action))->RunAsync(std::move(tp));
}

XTask::Ptr XTask::RunInMainThread(Action action) {
    return XDispatcher::Instance().TaskToMainThread(std::move(action));
}

void XTask::Delay(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::shared_ptr<XThreadPool> XTask::defaultThreadPool() {
    auto& s = statics();
    std::lock_guard lock(s.mutex);
    // Created on first use, and again after a reset or after setDefaultThreadPool was given null.
    if (!s.defaultPool) s.defaultPool = XThreadPool::Create(100);
    return s.defaultPool;
}

void XTask::setDefaultThreadPool(std::shared_ptr<XThreadPool> pool) {
    auto& s = statics();
    std::lock_guard lock(s.mutex);
    s.defaultPool = std::move(pool);
}

XTask::Ptr XTask::CompletedTask() {
    auto& s = statics();
    {
        std::lock_guard lock(s.mutex);
        if (s.completed) return s.completed;
    }
    auto task = make([] {});
    {
        std::lock_guard lock(s.mutex);
        // Two threads may both have built a task; the first one stored wins and the other is
        // discarded without being run.
        if (s.completed) return s.completed;
        s.completed = task;
    }
    // Started after the lock is released, because RunAsync with a null pool calls
    // defaultThreadPool, which takes the same non-recursive mutex.
    task->RunAsync(nullptr);
    return task;
}

// ---- state

bool XTask::IsCompleted() const { return isCompletedState(State()); }

std::shared_ptr<AggregateException> XTask::Exception() const {
    std::lock_guard lock(_lockObject);
    return exception_;
}

void XTask::setException(std::shared_ptr<AggregateException> e) {
    std::lock_guard lock(_lockObject);
    exception_ = std::move(e);
}

// The caller holds the task's lock. The legal steps are Created to Running and Running to one of
// the three final states; asking for the current state does nothing and returns no continuations.
// A completed task therefore never changes state again.
std::vector<XTask::TaskAction> XTask::moveTo(XTState state) {
    const XTState old = m_state.load();
    if (old == state) return {};
    switch (state) {
        case XTState::Created:
        case XTState::Running:
            if (old != XTState::Created) {
                invalidOperation(std::string("Invalid state transition; ") + StateName(old) +
                                 " -> " + StateName(state));
            }
            m_state = state;
            return {};
        case XTState::Successful:
        case XTState::Aborted:
        case XTState::Faulted: {
            if (old != XTState::Running) {
                invalidOperation(std::string("Invalid state transition; ") + StateName(old) +
                                 " -> " + StateName(state));
            }
            std::vector<TaskAction> taken;
            // Emptying the list hands each continuation out once. One that arrives after the state
            // has moved is run directly by Wait.
            taken.swap(m_continuationActions);
            m_state = state;
            return taken;
        }
    }
    invalidOperation(std::string("Unexpected state; ") + std::to_string(static_cast<int>(state)));
}

void XTask::setState(XTState state) {
    bool completed = false;
    {
        std::lock_guard lock(_lockObject);
        const bool was = IsCompleted();
        auto continuations = moveTo(state);
        completed = !was && IsCompleted();
        if (completed) {
            // The lock is recursive, so a continuation may call back into this task on the same
            // thread, while other threads needing the lock wait until the continuations return.
            auto self = shared_from_this();
            for (auto& c : continuations) c(self);
        }
    }
    // Run after this lock scope ends, because these actions evaluate promises, which take their
    // own lock and those of other members.
    if (completed) drainWhenDone();
}

bool XTask::tryComplete(XTState state, const std::function<void()>& store) {
    {
        std::lock_guard lock(_lockObject);
        // The first completion wins; a later one returns false and store is not called.
        if (IsCompleted()) return false;
        // A task completed from outside may never have been started, and moveTo accepts a final
        // state only from Running.
        if (m_state == XTState::Created) m_state = XTState::Running;
        // Stored before the state moves, so a thread that sees the task completed also finds its
        // result or failure.
        store();
        auto continuations = moveTo(state);
        auto self = shared_from_this();
        for (auto& c : continuations) c(self);
    }
    drainWhenDone();
    return true;
}

void XTask::AddWhenDone(TaskAction action) {
    {
        std::lock_guard lock(m_whenDoneSync);
        m_whenDone.push_back(std::move(action));
    }
    // Queued first and tested second: if the task completes in between, either the completing
    // thread or this one drains the action, and none is left behind.
    if (IsCompleted()) drainWhenDone();
}

void XTask::drainWhenDone() {
    auto self = shared_from_this();
    for (;;) {
        TaskAction next;
        {
            std::lock_guard lock(m_whenDoneSync);
            if (m_whenDone.empty()) return;
            next = std::move(m_whenDone.front());
            // Each action is removed under the lock, so it runs once even when two threads drain
            // together. It runs unlocked and may therefore add further actions.
            m_whenDone.pop_front();
        }
        next(self);
    }
}

// ---- running

XTask::Ptr XTask::RunAsync(std::shared_ptr<XThreadPool> pool) {
    if (!pool) pool = defaultThreadPool();
    auto self = shared_from_this();
    // The lock is held while the work is queued, so the run handle is recorded before the
    // body can look at it.
    std::lock_guard lock(_lockObject);
    // A task can be run only once; running a finished one throws with "Successful -> Running", for
    // example.
    if (m_state != XTState::Created) {
        invalidOperation(std::string("Invalid state transition; ") + StateName(m_state) + " -> " +
                         StateName(XTState::Running));
    }
    exception_.reset();
    // Must come before the end of the run is recorded, since moveTo refuses Created to Successful.
    setState(XTState::Running);
    // A run aborted while still queued is dropped by the pool; the task then ends Aborted rather
    // than staying Running for good.
    m_runThread = pool->QueueAction([self] { self->runBody(); }, [self] { self->dropRun(); });
    return self;
}

void XTask::runBody() {
    XTState outcome = XTState::Successful;
    std::exception_ptr failure;
    try {
        if (m_action) m_action();
        // Checked once more after the action, so an abort request that the action itself never
        // looked at still ends the task as Aborted. A missing action counts as success.
        CheckAbort();
    } catch (const TaskAbortException&) {
        outcome = XTState::Aborted;
    } catch (...) {
        outcome = XTState::Faulted;
        failure = std::current_exception();
    }
    // Drops the run handle on each way out, even when a continuation throws from setState. Until
    // then AbortThread can still reach the run.
    struct ClearRun {
        XTask* task;
        ~ClearRun() {
            std::lock_guard lock(task->_lockObject);
            task->m_runThread.reset();
        }
    } clear{this};
    // Must precede setState, so that whoever sees Faulted can already read the exception.
    if (failure) setException(std::make_shared<AggregateException>(std::vector{failure}));
    setState(outcome);
}

void XTask::dropRun() {
    {
        std::lock_guard lock(_lockObject);
        m_runThread.reset();
    }
    // Uses tryComplete instead of setState, so a task that is already completed stays as it is and
    // nothing is thrown.
    tryComplete(XTState::Aborted, [] {});
}

void XTask::CheckAbort() {
    std::shared_ptr<XPooledThread> run;
    {
        std::lock_guard lock(_lockObject);
        run = m_runThread;
    }
    // Tests this task's own run, whichever thread calls. Without a run handle, as in tasks
    // completed through a source, it does nothing.
    if (run && run->aborted()) throw TaskAbortException();
}

// Only passes a request to the run and leaves the state alone; the task becomes Aborted when
// CheckAbort throws in the body or the pool drops the run.
void XTask::AbortThread() {
    std::lock_guard lock(_lockObject);
    if (m_runThread) m_runThread->Abort();
}

// ---- continuations

void XTask::Wait(TaskAction whenFinished) {
    {
        // The test and the insertion share one lock, so the task cannot complete between them and
        // miss the continuation.
        std::lock_guard lock(_lockObject);
        if (!IsCompleted()) {
            m_continuationActions.push_back(std::move(whenFinished));
            return;
        }
    }
    // Wait does not block: on a completed task the callback runs at once on the calling thread,
    // with the lock already released.
    whenFinished(shared_from_this());
}

XTask::Ptr XTask::ContinueWith(TaskAction continuation) {
    auto source = std::make_shared<XTaskCompletionSource<bool>>();
    Wait([source, continuation = std::move(continuation)](const Ptr& task) {
        // The returned task reflects the continuation, not this task: after a Faulted task, a
        // continuation that returns normally still gives Successful.
        settle(*source, [&] { continuation(task); });
    });
    return source->Task();
}

XTask::Ptr XTask::ContinueInMainThreadWith(TaskAction continuation) {
    auto source = std::make_shared<XTaskCompletionSource<bool>>();
    Wait([source, continuation = std::move(continuation)](const Ptr& task) {
        // Only the queueing happens on the completing thread. The continuation runs in a later
        // main-thread update, and the returned task completes there; the captured pointers keep
        // all three alive meanwhile.
        XDispatcher::Instance().ToMainThread(
            [source, continuation, task] { settle(*source, [&] { continuation(task); }); });
    });
    return source->Task();
}

// ---- combinations

// The members are scanned without the promise's lock, and the promise completes through
// tryComplete, so concurrent evaluations settle it exactly once.
class CombinationPromise : public XTask {
  public:
    explicit CombinationPromise(std::vector<Ptr> tasks) : m_tasks(std::move(tasks)) {}

    void AbortThread() override {
        for (const auto& t : m_tasks) {
            // Members not yet started or already completed are left alone. The promise itself
            // changes state only through a later evaluation.
            if (t->State() == XTState::Running) t->AbortThread();
        }
    }

  protected:
    struct Scan {
        bool pending = false;   // a member is Created or Running
        bool finished = false;  // a member is Successful or Aborted
        std::shared_ptr<AggregateException> failures;
    };

    Scan scan() {
        {
            std::lock_guard lock(_lockObject);
            // A promise has no run of its own, so its first scan marks it as Running.
            if (State() == XTState::Created) m_state = XTState::Running;
        }
        Scan r;
        for (const auto& t : m_tasks) {
            switch (t->State()) {
                case XTState::Created:
                case XTState::Running:
                    r.pending = true;
                    break;
                case XTState::Aborted:
                case XTState::Successful:
                    r.finished = true;
                    break;
                case XTState::Faulted: {
                    if (!r.failures) r.failures = std::make_shared<AggregateException>();
                    auto e = t->Exception();
                    // A faulted member without a stored exception adds a null entry, so the number
                    // of entries still equals the number of faulted members.
                    r.failures->AddException(e ? std::make_exception_ptr(*e) : nullptr);
                    break;
                }
            }
        }
        return r;
    }

    void keepFailures(const std::shared_ptr<AggregateException>& failures) {
        std::lock_guard lock(_lockObject);
        // Shows the failures found so far while the promise is still running; after completion a
        // late scan must not replace the final ones.
        if (!IsCompleted()) exception_ = failures;
    }

    void complete(XTState state, const std::shared_ptr<AggregateException>& failures) {
        // The failures are assigned inside the store step, so an evaluation that loses the race
        // changes nothing.
        tryComplete(state, [&] { exception_ = failures; });
    }

    std::vector<Ptr> m_tasks;
};

class WhenAllPromise : public CombinationPromise {
  public:
    using CombinationPromise::CombinationPromise;

    void Evaluate() {
        if (IsCompleted()) return;
        // Each member's completion triggers a scan, and the one that finds nothing pending settles
        // the promise. Successful, Aborted and Faulted members together give Faulted with one
        // failure.
        Scan r = scan();
        if (r.pending) {
            keepFailures(r.failures);
            return;
        }
        // Aborted members count as done: callers abort the members they no longer need.
        complete(r.failures ? XTState::Faulted : XTState::Successful, r.failures);
    }
};

class WhenAnyPromise : public CombinationPromise {
  public:
    using CombinationPromise::CombinationPromise;

    void Evaluate() {
        if (IsCompleted()) return;
        // Faulted and Running members leave finished false and pending true, so the promise waits;
        // Successful and Running members set finished, so it settles without the rest.
        Scan r = scan();
        // Members that all faulted complete the promise with their failures.
        if (!r.finished && r.pending) {
            keepFailures(r.failures);
            return;
        }
        complete(r.failures ? XTState::Faulted : XTState::Successful, r.failures);
    }
};

namespace {
void checkMembers(const std::vector<XTask::Ptr>& tasks) {
    for (const auto& t : tasks) {
        if (!t) throw ArgumentException("A task cannot be null");
    }
}
}  // namespace

XTask::Ptr XTask::WhenAll(const std::vector<Ptr>& tasks) {
    // Checked before anything is attached, so a rejected list leaves no actions on its members.
    checkMembers(tasks);
    // Without members nothing would ever call Evaluate, and a promise would never complete.
    if (tasks.empty()) return CompletedTask();
    std::shared_ptr<WhenAllPromise> promise(new WhenAllPromise(tasks));
    for (const auto& t : tasks) {
        if (!t->IsCompleted()) {
            // The action holds the promise and the promise holds its members, so they keep each
            // other alive until the member completes and the action is taken off its queue.
            t->AddWhenDone([promise](const Ptr&) { promise->Evaluate(); });
        } else {
            // Needed for members that are done on entry: if that is true of the whole list, no
            // completion action would settle the promise.
            promise->Evaluate();
        }
    }
    return promise;
}

XTask::Ptr XTask::WhenAny(const std::vector<Ptr>& tasks) {
    checkMembers(tasks);
    if (tasks.empty()) return CompletedTask();
    std::shared_ptr<WhenAnyPromise> promise(new WhenAnyPromise(tasks));
    for (const auto& t : tasks) {
        // Once settled, the promise needs no actions on the remaining members.
        if (promise->IsCompleted()) break;
        if (!t->IsCompleted()) {
            t->AddWhenDone([promise](const Ptr&) { promise->Evaluate(); });
        } else {
            // A faulted member alone settles nothing, so later members still get the evaluation.
            promise->Evaluate();
        }
    }
    return promise;
}

// ---- dispatcher

namespace {
struct DispatcherHolder {
    std::unique_ptr<XDispatcher> instance;
    std::mutex mutex;
    DispatcherHolder() {
        RegisterStaticReset([this] {
            std::lock_guard lock(mutex);
            instance.reset();
        });
    }
};
DispatcherHolder& dispatcherHolder() {
    static DispatcherHolder h;
    return h;
}
constexpr const char* kNotInitialized =
    "You need to call Initialize on the Main thread before using the Dispatcher";
}  // namespace

XDispatcher& XDispatcher::Instance() {
    auto& h = dispatcherHolder();
    std::lock_guard lock(h.mutex);
    if (!h.instance) h.instance = std::make_unique<XDispatcher>();
    // The lock covers only the lookup. The reference is valid until a static reset destroys the
    // instance, so it should be fetched anew and not stored.
    return *h.instance;
}

void XDispatcher::Initialize(IMainThreadHandler* handler) {
    {
        std::lock_guard lock(sync_);
        // Only the first call takes effect; a handler passed later is ignored.
        if (initialized_) return;
        initialized_ = true;
    }
    // Called with the lock released, so a handler may invoke the update at once. With a null
    // handler, someone else has to call OnMainThreadUpdate.
    if (handler) handler->AttachMainThread([this] { OnMainThreadUpdate(); });
}

bool XDispatcher::IsInitialized() const {
    std::lock_guard lock(sync_);
    return initialized_;
}

void XDispatcher::OnMainThreadUpdate() {
    std::function<void()> next;
    {
        std::lock_guard lock(sync_);
        // At most one action runs per update, so three queued actions need three updates, in the
        // order they were queued.
        if (m_q.empty()) return;
        next = std::move(m_q.front());
        m_q.pop_front();
    }
    // Runs unlocked, so the action may queue another one, which waits for a later update.
    next();
}

void XDispatcher::ToMainThread(std::function<void()> action) {
    std::lock_guard lock(sync_);
    // Before Initialize the call throws and the action is not queued.
    if (!initialized_) invalidOperation(kNotInitialized);
    m_q.push_back(std::move(action));
}

XTask::Ptr XDispatcher::TaskToMainThread(std::function<void()> action) {
    auto source = std::make_shared<XTaskCompletionSource<bool>>();
    // A throwing action faults the returned task instead of escaping into the update. A failure to
    // queue is thrown to the caller, who then gets no task.
    ToMainThread([source, action = std::move(action)] { settle(*source, action); });
    return source->Task();
}

}  // namespace qx
