#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

class Behaviour;

namespace detail {
struct RoutineState;
}

// A routine: a C++20 coroutine resumed by the frame loop.
//
//   engine::Routine Blink() {
//       co_await engine::WaitForSeconds(0.5f);
//       co_await engine::NextFrame();
//       co_await Other();             // runs Other to its end, then continues
//   }
//   behaviour.StartRoutine(Blink());
//
// Started routines run synchronously up to their first wait. A routine owned by a behaviour stops
// when the behaviour's object leaves the active hierarchy or the behaviour is destroyed. An
// exception that leaves a routine ends it and is written to the console log.
class Routine {
  public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        std::coroutine_handle<> continuation;
        detail::RoutineState* state = nullptr;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(Handle h) noexcept {
                auto next = h.promise().continuation;
                return next ? next : std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : h_(std::exchange(other.h_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (h_) h_.destroy();
            h_ = std::exchange(other.h_, {});
        }
        return *this;
    }
    ~Routine() {
        if (h_) h_.destroy();
    }

    // Awaiting a routine from another runs it, and the caller continues when it ends.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept {
        h_.promise().state = parent.promise().state;
        h_.promise().continuation = parent;
        return h_;
    }
    void await_resume() const {
        if (h_ && h_.promise().error) std::rethrow_exception(h_.promise().error);
    }

    Handle Release() { return std::exchange(h_, {}); }
    bool Valid() const { return static_cast<bool>(h_); }

  private:
    explicit Routine(Handle h) : h_(h) {}
    Handle h_;
};

// Names a started routine; stopping through it is safe at any time.
class RoutineHandle {
  public:
    RoutineHandle() = default;
    bool IsRunning() const;
    void Stop() const;
    explicit operator bool() const { return IsRunning(); }

  private:
    friend class Behaviour;
    friend class World;
    explicit RoutineHandle(std::weak_ptr<detail::RoutineState> s) : state_(std::move(s)) {}
    std::weak_ptr<detail::RoutineState> state_;
};

// A routine that belongs to no behaviour: it runs until it ends or is stopped by its handle.
RoutineHandle StartRoutine(Routine routine);

namespace detail {
enum class WaitKind { NextFrame, GameSeconds, RealSeconds, EndOfFrame, Until, While };
void RegisterWait(RoutineState* state, std::coroutine_handle<> h, WaitKind kind, double seconds,
                  std::function<bool()> predicate);

template <WaitKind K>
struct SimpleWait {
    double seconds = 0;
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) {
        RegisterWait(h.promise().state, h, K, seconds, std::move(predicate));
    }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Resumes at the routine step of the next frame.
struct NextFrame : detail::SimpleWait<detail::WaitKind::NextFrame> {};
// Resumes at the first routine step, on a later frame, when this many seconds of game time
// (scaled; frozen at time scale 0) have passed.
struct WaitForSeconds : detail::SimpleWait<detail::WaitKind::GameSeconds> {
    explicit WaitForSeconds(float s) { seconds = s; }
};
// As WaitForSeconds, in real (unscaled) time.
struct WaitForSecondsRealtime : detail::SimpleWait<detail::WaitKind::RealSeconds> {
    explicit WaitForSecondsRealtime(float s) { seconds = s; }
};
// Resumes at the end of the current frame; outside a frame, or when started during the end of a
// frame, at the end of the next one.
struct WaitForEndOfFrame : detail::SimpleWait<detail::WaitKind::EndOfFrame> {};
// Tests the predicate at each routine step from the next frame on; resumes when it holds.
struct WaitUntil : detail::SimpleWait<detail::WaitKind::Until> {
    explicit WaitUntil(std::function<bool()> p) { predicate = std::move(p); }
};
// Resumes when the predicate no longer holds (tested as WaitUntil).
struct WaitWhile : detail::SimpleWait<detail::WaitKind::While> {
    explicit WaitWhile(std::function<bool()> p) { predicate = std::move(p); }
};

}  // namespace engine
