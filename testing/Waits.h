#pragma once

// Bounded waits for tests that meet other threads. A test waits for an event; the bound is only a
// guard against a hang, minutes beyond what any awaited event needs on a loaded machine, so it
// decides how long a broken test hangs, never whether a working one passes.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace qx::testing {

// The one hang guard of the tests' waits (CTest's own limit for a case is 25 minutes);
// devserver::DevServer::WaitFor defaults to the same.
inline constexpr std::chrono::seconds kWaitLimit{std::chrono::minutes(5)};

// Tests `condition` until it holds or `limit` has passed; returns whether it held. For states
// that announce themselves by no event (a pool's thread count, a file appearing).
template <class F>
bool WaitUntil(F&& condition, std::chrono::milliseconds limit = kWaitLimit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return condition();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A gate that other threads block on until the test opens it. Open() notifies under the lock, so
// the gate may be destroyed as soon as every waiter has left Wait().
class Gate {
  public:
    void Wait() {
        std::unique_lock lock(m_);
        cv_.wait(lock, [&] { return open_; });
    }
    void Open() {
        std::lock_guard lock(m_);
        open_ = true;
        cv_.notify_all();
    }

  private:
    std::mutex m_;
    std::condition_variable cv_;
    bool open_ = false;
};

// Counts notifications; the test waits, bounded, until a count is reached.
class Latch {
  public:
    void Notify() {
        std::lock_guard lock(m_);
        ++count_;
        cv_.notify_all();
    }
    bool WaitFor(int count, std::chrono::milliseconds limit = kWaitLimit) {
        std::unique_lock lock(m_);
        return cv_.wait_for(lock, limit, [&] { return count_ >= count; });
    }
    int Count() {
        std::lock_guard lock(m_);
        return count_;
    }

  private:
    std::mutex m_;
    std::condition_variable cv_;
    int count_ = 0;
};

}  // namespace qx::testing
