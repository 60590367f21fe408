#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <type_traits>

#include "framework/XTask.h"

namespace qx {

// What a host would implement to call the dispatcher once per frame on the main thread.
class IMainThreadHandler {
  public:
    virtual ~IMainThreadHandler() = default;
    virtual void AttachMainThread(std::function<void()> tick) = 0;
};

// Queues work for the main thread. Until Initialize has run, every queueing form fails.
class XDispatcher {
  public:
    static XDispatcher& Instance();

    // Once; later calls do nothing.
    void Initialize(IMainThreadHandler* handler);
    bool IsInitialized() const;
    // Runs at most one queued action, the oldest.
    void OnMainThreadUpdate();
    void ToMainThread(std::function<void()> action);
    XTask::Ptr TaskToMainThread(std::function<void()> action);
    // The return type names the task without instantiating it, so deducing T = void for the
    // overload above stays a silent mismatch.
    template <class T>
    requires(!std::is_void_v<T>) std::shared_ptr<XTaskT<T>> TaskToMainThread(std::function<T()> f) {
        auto source = std::make_shared<XTaskCompletionSource<T>>();
        ToMainThread([source, f = std::move(f)] {
            try {
                source->TrySetResult(f());
            } catch (...) {
                source->TrySetError(std::current_exception());
            }
        });
        return source->Task();
    }

  private:
    mutable std::mutex sync_;
    bool initialized_ = false;
    std::deque<std::function<void()>> m_q;
};

template <class T>
typename XTaskT<T>::Ptr XTaskT<T>::RunInMainThread(Func f) {
    return XDispatcher::Instance().template TaskToMainThread<T>(std::move(f));
}

}  // namespace qx
