#include "utility/ExtractionPool.h"

#include <deque>
#include <mutex>
#include <thread>

namespace qx::utility::pool {

namespace {

// Threads are started on demand up to the limit and end when the queue is empty.
struct Pool {
    std::mutex sync;
    std::deque<std::function<void()>> queued;
    int maxThreads = 100;
    int running = 0;

    void Worker() {
        for (;;) {
            std::function<void()> work;
            {
                std::lock_guard lock(sync);
                if (queued.empty()) {
                    --running;
                    return;
                }
                work = std::move(queued.front());
                queued.pop_front();
            }
            try {
                work();
            } catch (...) {
            }
        }
    }
};

Pool& Shared() {
    static Pool* pool = new Pool;  // lives for the process: workers may outlast static destruction
    return *pool;
}

}  // namespace

void SetMaxThreads(int maxThreads) {
    std::lock_guard lock(Shared().sync);
    Shared().maxThreads = maxThreads;
}

void Run(std::function<void()> work) {
    Pool& p = Shared();
    std::lock_guard lock(p.sync);
    p.queued.push_back(std::move(work));
    if (p.running < p.maxThreads) {
        ++p.running;
        std::thread([&p] { p.Worker(); }).detach();
    }
}

}  // namespace qx::utility::pool
