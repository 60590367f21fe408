#include "framework/XThreadPool.h"

#include <algorithm>

#include "framework/XLogger.h"

namespace qx {

std::shared_ptr<XThreadPool> XThreadPool::Create(int maxThreads) {
    std::shared_ptr<XThreadPool> pool(new XThreadPool());
    pool->maxThreads_ = maxThreads;
    return pool;
}

int XThreadPool::availableThreads() const {
    std::lock_guard lock(m_sync);
    return maxThreads_ - static_cast<int>(m_currentThreads.size());
}

int XThreadPool::threadsInUse() const {
    std::lock_guard lock(m_sync);
    return static_cast<int>(m_currentThreads.size());
}

std::shared_ptr<XPooledThread> XThreadPool::QueueAction(std::function<void()> action,
                                                        std::function<void()> onDropped) {
    auto handle = std::make_shared<XPooledThread>();
    handle->action_ = std::move(action);
    handle->onDropped_ = std::move(onDropped);
    std::lock_guard lock(m_sync);
    if (maxThreads_ - static_cast<int>(m_currentThreads.size()) < 1) {
        m_queuedActions.push_back(handle);
        return handle;
    }
    auto thread = std::make_shared<XThread>();
    handle->enqueued_ = false;
    m_currentThreads.push_back(thread);
    // The thread holds the pool, so a pool dropped by its owner still finishes its queue.
    std::thread worker(
        [self = shared_from_this(), thread, handle] { self->workerLoop(thread, handle); });
    thread->id_ = worker.get_id();
    worker.detach();
    return handle;
}

void XThreadPool::workerLoop(std::shared_ptr<XThread> self, std::shared_ptr<XPooledThread> next) {
    for (;;) {
        if (next) {
            try {
                if (next->action_) next->action_();
            } catch (...) {
                // A failing action ends only itself; the thread goes on serving the queue.
                XLogger::LogException(std::current_exception(), "XThreadPool");
            }
            next->action_ = nullptr;
            next->onDropped_ = nullptr;
            next.reset();
        }
        std::vector<std::function<void()>> dropped;
        {
            std::lock_guard lock(m_sync);
            while (!m_queuedActions.empty()) {
                auto candidate = std::move(m_queuedActions.front());
                m_queuedActions.pop_front();
                if (candidate->aborted_) {
                    if (candidate->onDropped_) dropped.push_back(std::move(candidate->onDropped_));
                    candidate->action_ = nullptr;
                    continue;
                }
                candidate->enqueued_ = false;
                next = std::move(candidate);
                break;
            }
            if (!next && dropped.empty()) {
                m_currentThreads.erase(
                    std::find(m_currentThreads.begin(), m_currentThreads.end(), self));
                return;
            }
        }
        // Outside the lock and still counted as in use: a notice may queue more work, which this
        // thread then finds on its next look at the queue.
        for (auto& notice : dropped) {
            try {
                notice();
            } catch (...) {
                XLogger::LogException(std::current_exception(), "XThreadPool");
            }
        }
    }
}

}  // namespace qx
