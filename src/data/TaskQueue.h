#pragma once
// Serial and concurrent task queues, shared queues looked up by tag, and hops to the main thread.
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>

namespace qx {

// The handle of one queued action. An error raised by the action stays here.
class QueueTask {
  public:
    void Wait();
    bool IsCompleted();
    bool IsFaulted();
    std::exception_ptr Exception();
    // For a delayed run: the task of the action once it has been queued (null before).
    std::shared_ptr<QueueTask> Queued();

    void Finish(std::exception_ptr error = nullptr, std::shared_ptr<QueueTask> queued = nullptr);

  private:
    std::mutex lock_;
    std::condition_variable done_;
    bool completed_ = false;
    std::exception_ptr error_;
    std::shared_ptr<QueueTask> queued_;
};
using QueueTaskPtr = std::shared_ptr<QueueTask>;

class TaskQueue {
  public:
    using Action = std::function<void()>;
    static constexpr int DefaultConcurrentCount = 32;
    static constexpr const char* DefaultSerialQueueTag = "Default_Serial_Queue";
    static constexpr const char* DefaultConcurrentQueueTag = "Default_Concurrent_Queue";

    // At most `concurrency` actions at once; a negative value means 1, 0 is refused.
    explicit TaskQueue(int concurrency);
    ~TaskQueue();

    static std::shared_ptr<TaskQueue> CreateSerialQueue();
    static std::shared_ptr<TaskQueue> CreateConcurrentQueue();
    // The shared queue of the tag (by its 32-bit hash), created with the concurrency on first
    // request and returned unchanged afterwards.
    static std::shared_ptr<TaskQueue> CreateGlobalQueue(std::string_view tag, int concurrency);
    static std::shared_ptr<TaskQueue> CreateGlobalSerialQueue(std::string_view tag);
    static std::shared_ptr<TaskQueue> CreateGlobalConcurrentQueue(std::string_view tag);
    static std::shared_ptr<TaskQueue> DefaultSerailQueue();
    static std::shared_ptr<TaskQueue> DefaultConcurrentQueue();

    int Concurrency() const;

    // Runs the action through the queue and blocks until it has run; inline when the calling
    // thread is already running work of this queue, so work can wait on its own queue.
    QueueTaskPtr RunSync(Action action);
    QueueTaskPtr RunAsync(Action action);
    // Queues the action after the delay (negative counts as 0, whole milliseconds); the task
    // completes once the action is queued.
    QueueTaskPtr RunAsync(Action action, double delaySeconds);

    // On the main thread at once; elsewhere queued for the main thread, blocking until it ran.
    static void RunSyncOnMainThread(Action action);
    static void RunAsyncOnMainThread(Action action);
    static void RunAsyncOnMainThread(Action action, double delaySeconds);
    static bool IsMainThread();
    // Makes the calling thread the main thread (the process's first thread by default).
    static void SetMainThread();

    struct State;

  private:
    std::shared_ptr<State> state_;
};

}  // namespace qx
