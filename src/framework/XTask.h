#pragma once

#include <atomic>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace qx {

class XThreadPool;
class XPooledThread;

// The failure of a faulted task: the exceptions that caused it.
class AggregateException : public std::exception {
  public:
    explicit AggregateException(std::vector<std::exception_ptr> inner = {});
    const char* what() const noexcept override;
    const std::vector<std::exception_ptr>& InnerExceptions() const { return m_innerExceptions; }
    void AddException(std::exception_ptr e) { m_innerExceptions.push_back(std::move(e)); }
    // The single inner exception's text, else the list.
    std::string ToString() const;

  private:
    std::vector<std::exception_ptr> m_innerExceptions;
};

// Raised by CheckAbort when the current run was asked to abort.
class TaskAbortException : public std::exception {
  public:
    const char* what() const noexcept override { return ""; }
};

// A unit of work with a five-state life cycle, continuations and completion actions.
// Any thread may create, run, wait on and complete tasks.
class XTask : public std::enable_shared_from_this<XTask> {
  public:
    enum class XTState : int32_t {
        Created = 0,
        Running = 1,
        Successful = 2,
        Aborted = 3,
        Faulted = 4
    };
    using Ptr = std::shared_ptr<XTask>;
    using Action = std::function<void()>;
    using TaskAction = std::function<void(const Ptr&)>;

    virtual ~XTask() = default;

    static Ptr Run(Action action, std::shared_ptr<XThreadPool> tp = nullptr);
    static Ptr RunInMainThread(Action action);
    static void Delay(int milliseconds);
    static std::shared_ptr<XThreadPool> defaultThreadPool();
    static void setDefaultThreadPool(std::shared_ptr<XThreadPool> pool);
    static Ptr CompletedTask();

    XTState State() const { return m_state.load(); }
    bool IsCompleted() const;
    bool IsFaulted() const { return State() == XTState::Faulted; }
    bool IsAborted() const { return State() == XTState::Aborted; }
    // The failure; null unless faulted (a WhenAny promise may hold failures while running).
    std::shared_ptr<AggregateException> Exception() const;

    void CheckAbort();
    virtual void AbortThread();

    void Wait(TaskAction whenFinished);
    Ptr ContinueWith(TaskAction continuation);
    Ptr ContinueInMainThreadWith(TaskAction continuation);

    static Ptr WhenAll(const std::vector<Ptr>& tasks);
    static Ptr WhenAny(const std::vector<Ptr>& tasks);

    static const char* StateName(XTState state);

  protected:
    XTask() = default;
    explicit XTask(Action action) : m_action(std::move(action)) {}

    Ptr RunAsync(std::shared_ptr<XThreadPool> pool);
    // The state setter: validates the transition and, on completion, runs the continuations under
    // the task's lock, then the completion actions after it is released.
    void setState(XTState state);
    // Completes the task unless it already is; store runs under the lock before the state moves.
    bool tryComplete(XTState state, const std::function<void()>& store);
    void setException(std::shared_ptr<AggregateException> e);
    void AddWhenDone(TaskAction action);

    mutable std::recursive_mutex _lockObject;

  private:
    friend class CombinationPromise;
    template <class T>
    friend class XTaskCompletionSource;
    template <class T>
    friend class XTaskT;

    static Ptr make(Action action);
    void runBody();
    void dropRun();
    std::vector<TaskAction> moveTo(XTState state);  // under the lock
    void drainWhenDone();

    std::atomic<XTState> m_state{XTState::Created};
    std::vector<TaskAction> m_continuationActions;
    Action m_action;
    std::shared_ptr<AggregateException> exception_;
    std::shared_ptr<XPooledThread> m_runThread;
    std::mutex m_whenDoneSync;
    std::deque<TaskAction> m_whenDone;
};

// A task with a result.
template <class T>
class XTaskT : public XTask {
  public:
    using Ptr = std::shared_ptr<XTaskT<T>>;
    using Func = std::function<T()>;

    static Ptr Create() { return Ptr(new XTaskT()); }
    static Ptr Run(Func f, std::shared_ptr<XThreadPool> tp = nullptr) {
        Ptr task(new XTaskT(std::move(f)));
        task->RunAsync(std::move(tp));
        return task;
    }
    // Defined in XDispatcher.h.
    static Ptr RunInMainThread(Func f);

    // Written by the task itself before it completes; read it once the task is completed.
    T Result() const {
        std::lock_guard lock(_lockObject);
        return result_;
    }

    bool TrySetResult(T result) {
        return tryComplete(XTState::Successful, [&] { result_ = std::move(result); });
    }
    bool TrySetError(std::exception_ptr e) {
        return tryComplete(XTState::Faulted, [&] {
            setException(std::make_shared<AggregateException>(std::vector<std::exception_ptr>{e}));
        });
    }
    void SetIsRunning() { setState(XTState::Running); }

    void Wait(std::function<void(const Ptr&)> whenFinished) {
        XTask::Wait([f = std::move(whenFinished)](const XTask::Ptr& t) {
            f(std::static_pointer_cast<XTaskT<T>>(t));
        });
    }
    XTask::Ptr ContinueWith(std::function<void(const Ptr&)> continuation) {
        return XTask::ContinueWith([f = std::move(continuation)](const XTask::Ptr& t) {
            f(std::static_pointer_cast<XTaskT<T>>(t));
        });
    }
    XTask::Ptr ContinueInMainThreadWith(std::function<void(const Ptr&)> continuation) {
        return XTask::ContinueInMainThreadWith([f = std::move(continuation)](const XTask::Ptr& t) {
            f(std::static_pointer_cast<XTaskT<T>>(t));
        });
    }

  protected:
    XTaskT() = default;
    explicit XTaskT(Func f) {
        // The running body holds the task, so the work may reach it through this.
        m_action = [this, f = std::move(f)] {
            T value = f();
            std::lock_guard lock(_lockObject);
            result_ = std::move(value);
        };
    }

  private:
    T result_{};
};

// Completes a task from outside.
template <class T>
class XTaskCompletionSource {
  public:
    XTaskCompletionSource() : m_task(XTaskT<T>::Create()) {}

    const typename XTaskT<T>::Ptr& Task() const { return m_task; }
    bool TrySetResult(T result) { return m_task->TrySetResult(std::move(result)); }
    bool TrySetError(std::exception_ptr e) { return m_task->TrySetError(std::move(e)); }
    void SetResult(T result);
    void SetError(std::exception_ptr e);
    void SetIsRunning() { m_task->SetIsRunning(); }
    // Blocks, testing every 10 milliseconds, until the task is completed.
    void SpinUntilCompleted() const;

  private:
    typename XTaskT<T>::Ptr m_task;
};

namespace detail {
[[noreturn]] void ThrowAlreadyCompleted(const char* head, const std::string& detail);
std::string ExceptionText(const std::exception_ptr& e);
template <class T>
std::string ResultText(const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        return value ? "True" : "False";
    } else if constexpr (std::is_arithmetic_v<T>) {
        return std::to_string(value);
    } else if constexpr (std::is_convertible_v<const T&, std::string>) {
        return std::string(value);
    } else {
        return {};
    }
}
}  // namespace detail

template <class T>
void XTaskCompletionSource<T>::SetResult(T result) {
    std::string text = detail::ResultText(result);
    if (!TrySetResult(std::move(result))) {
        detail::ThrowAlreadyCompleted("Set Result: TaskT_TransitionToFinal_AlreadyCompletd\n",
                                      text);
    }
}

template <class T>
void XTaskCompletionSource<T>::SetError(std::exception_ptr e) {
    if (!TrySetError(e)) {
        detail::ThrowAlreadyCompleted("Set ERROR: TaskT_TransitionToFinal_AlreadyCompleted\n",
                                      detail::ExceptionText(e));
    }
}

template <class T>
void XTaskCompletionSource<T>::SpinUntilCompleted() const {
    while (!m_task->IsCompleted()) XTask::Delay(10);
}

}  // namespace qx
