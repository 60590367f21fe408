#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace qx {

class XThreadPool;

// One platform thread of a pool.
class XThread {
  public:
    std::thread::id id() const { return id_; }

  private:
    friend class XThreadPool;
    std::thread::id id_;
};

// The pool's handle of one queued or running action.
class XPooledThread {
  public:
    void Abort() { aborted_ = true; }
    bool aborted() const { return aborted_; }
    // True while the action waits in the queue for a thread.
    bool isEnqueued() const { return enqueued_; }

  private:
    friend class XThreadPool;
    std::function<void()> action_;
    std::function<void()> onDropped_;
    std::atomic<bool> aborted_{false};
    std::atomic<bool> enqueued_{true};
};

// Runs actions on at most maxThreads threads and queues the rest, first in first out. Threads are
// made on demand and end when the queue is empty; there is no idle thread.
class XThreadPool : public std::enable_shared_from_this<XThreadPool> {
  public:
    static std::shared_ptr<XThreadPool> Create(int maxThreads = 1);

    // onDropped runs, on a pool thread, when the action is dropped from the queue because it was
    // aborted before a thread took it.
    std::shared_ptr<XPooledThread> QueueAction(std::function<void()> action,
                                               std::function<void()> onDropped = nullptr);

    int maxThreads() const { return maxThreads_; }
    // Read at each QueueAction, so lowering it only affects later queueing.
    void setMaxThreads(int value) { maxThreads_ = value; }
    int availableThreads() const;
    int threadsInUse() const;

  private:
    XThreadPool() = default;
    void workerLoop(std::shared_ptr<XThread> self, std::shared_ptr<XPooledThread> first);

    std::atomic<int> maxThreads_{1};
    mutable std::mutex m_sync;
    std::vector<std::shared_ptr<XThread>> m_currentThreads;
    std::deque<std::shared_ptr<XPooledThread>> m_queuedActions;
};

}  // namespace qx
