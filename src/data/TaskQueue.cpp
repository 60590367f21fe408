/*
 * Runs actions on detached worker threads that live only while there is work. Enqueue appends an
 * item and starts a Worker if fewer than the permitted number run; the Worker drains the list from
 * the front and ends. Each action's QueueTask is finished after the run with any error, and
 * RunSync waits on it. Queues shared by tag sit in a registry for the whole process, while
 * main-thread calls bypass the queues and go to the rx scheduler.
 */
#include "data/TaskQueue.h"

#include <chrono>
#include <deque>
#include <semaphore>
#include <thread>
#include <unordered_map>
#include <utility>

#include "base/Exception.h"
#include "rx/MainThreadScheduler.h"

namespace qx {

void QueueTask::Wait() {
    // The predicate makes this return at once if Finish has already run, and ignores spurious
    // wake-ups.
    std::unique_lock guard(lock_);
    done_.wait(guard, [this] { return completed_; });
}
bool QueueTask::IsCompleted() {
    std::lock_guard guard(lock_);
    return completed_;
}
bool QueueTask::IsFaulted() {
    std::lock_guard guard(lock_);
    return completed_ && error_ != nullptr;
}
std::exception_ptr QueueTask::Exception() {
    std::lock_guard guard(lock_);
    return error_;
}
std::shared_ptr<QueueTask> QueueTask::Queued() {
    std::lock_guard guard(lock_);
    return queued_;
}
// All three fields change under one lock, so a thread that sees completed_ set also sees the final
// error and inner task.
void QueueTask::Finish(std::exception_ptr error, std::shared_ptr<QueueTask> queued) {
    {
        std::lock_guard guard(lock_);
        completed_ = true;
        error_ = std::move(error);
        queued_ = std::move(queued);
    }
    done_.notify_all();
}

// Owned jointly by the TaskQueue and its workers, so items already queued still run after the
// TaskQueue object is gone. The lock guards items and running, where running counts live workers,
// not queued items.
struct TaskQueue::State {
    std::mutex lock;
    std::deque<std::pair<Action, QueueTaskPtr>> items;
    int running = 0;
    int concurrency = 1;
};

namespace {

using Action = TaskQueue::Action;

// The queue whose work the current thread is running, if any.
thread_local const TaskQueue::State* tl_processing = nullptr;

// Catches everything because an exception escaping a worker thread would end the process.
void Execute(const Action& action, const QueueTaskPtr& task) {
    std::exception_ptr error;
    try {
        action();
    } catch (...) {
        error = std::current_exception();
    }
    task->Finish(error);
}

// Takes items from the front until the list is empty.
void Worker(std::shared_ptr<TaskQueue::State> state) {
    // Lets RunSync recognise a call made from inside this queue's own work.
    tl_processing = state.get();
    for (;;) {
        std::pair<Action, QueueTaskPtr> item;
        {
            std::lock_guard guard(state->lock);
            // The empty check and the decrement share one lock with Enqueue's append and count.
            // Otherwise an item could arrive just as the last worker leaves and stay in the list
            // with no thread to run it.
            if (state->items.empty()) {
                --state->running;
                break;
            }
            item = std::move(state->items.front());
            state->items.pop_front();
        }
        // Runs without the lock, so the action may itself queue more work here.
        Execute(item.first, item.second);
    }
    tl_processing = nullptr;
}

void Enqueue(const std::shared_ptr<TaskQueue::State>& state, Action action,
             const QueueTaskPtr& task) {
    bool start = false;
    {
        std::lock_guard guard(state->lock);
        state->items.emplace_back(std::move(action), task);
        // With concurrency 1, the first item raises running from 0 to 1 and starts a thread; a
        // second item finds 1 < 1 false and waits for that same worker.
        if (state->running < state->concurrency) {
            ++state->running;
            start = true;
        }
    }
    if (start) std::thread(Worker, state).detach();
}

uint32_t Hash32(std::string_view text) {
    uint32_t h = 2166136261u;  // FNV-1a
    // Reading bytes as unsigned char keeps values above 127 from being sign-extended; the
    // multiplication wraps modulo 2^32.
    for (unsigned char c : text) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

struct Registry {
    std::mutex lock;
    std::unordered_map<uint32_t, std::shared_ptr<TaskQueue>> queues;
};
Registry& registry() {
    static Registry* r = new Registry();  // shared queues live as long as the process
    return *r;
}

// Returns a reference so that SetMainThread can replace the id captured by the first call.
std::thread::id& mainThread() {
    static std::thread::id id = std::this_thread::get_id();
    return id;
}
// Captured while the process starts, on its first thread.
[[maybe_unused]] const std::thread::id g_startThread = mainThread();

}  // namespace

TaskQueue::TaskQueue(int concurrency) : state_(std::make_shared<State>()) {
    if (concurrency == 0)
        throw ArgumentOutOfRangeException("The concurrency must not be 0.",
                                          "maxDegreeOfParallelism");
    state_->concurrency = concurrency < 0 ? 1 : concurrency;
}
TaskQueue::~TaskQueue() = default;

std::shared_ptr<TaskQueue> TaskQueue::CreateSerialQueue() { return std::make_shared<TaskQueue>(1); }
std::shared_ptr<TaskQueue> TaskQueue::CreateConcurrentQueue() {
    return std::make_shared<TaskQueue>(DefaultConcurrentCount);
}

std::shared_ptr<TaskQueue> TaskQueue::CreateGlobalQueue(std::string_view tag, int concurrency) {
    if (tag.empty()) throw ArgumentNullException("Value cannot be null.", "tag");
    const uint32_t hash = Hash32(tag);
    auto& r = registry();
    // Look-up and insertion happen under one lock, so two threads asking for a new tag at once get
    // the same queue.
    std::lock_guard guard(r.lock);
    auto it = r.queues.find(hash);
    // The first request decides the concurrency: a tag created with 1 still runs one action at a
    // time when later requested with 32.
    if (it != r.queues.end()) return it->second;
    auto queue = std::make_shared<TaskQueue>(concurrency);
    r.queues.emplace(hash, queue);
    return queue;
}
std::shared_ptr<TaskQueue> TaskQueue::CreateGlobalSerialQueue(std::string_view tag) {
    return CreateGlobalQueue(tag, 1);
}
std::shared_ptr<TaskQueue> TaskQueue::CreateGlobalConcurrentQueue(std::string_view tag) {
    return CreateGlobalQueue(tag, DefaultConcurrentCount);
}
std::shared_ptr<TaskQueue> TaskQueue::DefaultSerailQueue() {
    return CreateGlobalQueue(DefaultSerialQueueTag, 1);
}
std::shared_ptr<TaskQueue> TaskQueue::DefaultConcurrentQueue() {
    return CreateGlobalQueue(DefaultConcurrentQueueTag, DefaultConcurrentCount);
}

int TaskQueue::Concurrency() const { return state_->concurrency; }

QueueTaskPtr TaskQueue::RunSync(Action action) {
    auto task = std::make_shared<QueueTask>();
    // Queueing here would deadlock a serial queue: its only worker would wait for an item that it
    // alone can run. The inline action therefore runs ahead of items already queued.
    if (tl_processing == state_.get()) {
        Execute(action, task);
        return task;
    }
    Enqueue(state_, std::move(action), task);
    // Returns for failed actions too; the caller must read the task's Exception to learn of an
    // error.
    task->Wait();
    return task;
}

QueueTaskPtr TaskQueue::RunAsync(Action action) {
    auto task = std::make_shared<QueueTask>();
    Enqueue(state_, std::move(action), task);
    return task;
}

QueueTaskPtr TaskQueue::RunAsync(Action action, double delaySeconds) {
    if (delaySeconds < 0) delaySeconds = 0;
    // Fractions of a millisecond are cut off: 1.5 seconds gives 1500 ms, 0.0015 seconds gives 1
    // ms.
    const auto delay = std::chrono::milliseconds(static_cast<int64_t>(delaySeconds * 1000));
    auto outer = std::make_shared<QueueTask>();
    // The thread holds the state rather than this, so the TaskQueue may be destroyed during the
    // delay.
    auto state = state_;
    std::thread([state, outer, delay, action = std::move(action)]() mutable {
        std::this_thread::sleep_for(delay);
        auto task = std::make_shared<QueueTask>();
        Enqueue(state, std::move(action), task);
        // To wait for the action itself, wait on the outer task and then on its Queued() task.
        outer->Finish(nullptr, task);
    }).detach();
    return outer;
}

bool TaskQueue::IsMainThread() { return std::this_thread::get_id() == mainThread(); }
void TaskQueue::SetMainThread() { mainThread() = std::this_thread::get_id(); }

void TaskQueue::RunSyncOnMainThread(Action action) {
    // Posting from the main thread and then waiting would block the very thread that has to run
    // the post.
    if (IsMainThread()) {
        action();
        return;
    }
    // Shared with the posted closure, so the semaphore lives until both sides have finished with
    // it.
    auto done = std::make_shared<std::binary_semaphore>(0);
    rx::MainThreadScheduler::Post([action = std::move(action), done] {
        struct Release {
            std::binary_semaphore& s;
            ~Release() { s.release(); }
        } release{*done};
        action();  // a failure still releases the waiting thread, then reaches the scheduler
    });
    done->acquire();
}

void TaskQueue::RunAsyncOnMainThread(Action action) {
    rx::MainThreadScheduler::Post(std::move(action));
}

void TaskQueue::RunAsyncOnMainThread(Action action, double delaySeconds) {
    // A zero or negative delay is posted directly, without a timer.
    if (delaySeconds <= 0) {
        RunAsyncOnMainThread(std::move(action));
        return;
    }
    // Timers belong to the main thread: the timer is started there.
    rx::MainThreadScheduler::Post([action = std::move(action), delaySeconds]() mutable {
        rx::MainThreadScheduler::Timer(delaySeconds, std::move(action));
    });
}

}  // namespace qx
