/*
 * Turns callbacks into work on rx::MainThreadScheduler and, except for Shot, hands back something
 * that can stop it. Each path makes sure an error handler is set, wraps the action for a timer, a
 * frame interval, a per-frame stream or a post, and in the bound forms attaches the handle to the
 * owner given. Where a repeating source must end by itself or on a condition, the scheduled lambda
 * and the returned handle share one Relay, so either side can finish the work. The NoBind and Shot
 * forms call through InvokeGuarded instead of invoking the action directly.
 */
#include "framework/QXTickHelper.h"

#include "base/Callback.h"
#include "engine/Time.h"
#include "framework/XLogger.h"

namespace qx {
namespace {

// Failures inside the scheduler are logged through the framework's logger.
void ensureErrorHandler() {
    // A handler that is already set stays in place. Asking before each scheduling call also means
    // that one removed in the meantime is put back by the next call.
    if (rx::MainThreadScheduler::HasErrorHandler()) return;
    rx::MainThreadScheduler::SetErrorHandler(
        [](std::exception_ptr e) { XLogger::LogException(std::move(e)); });
}

// A null binder is allowed: the work then has no owner, and the caller cancels it through the
// returned handle.
rx::DisposablePtr bind(rx::DisposablePtr handle, IDisposableOnDestroy* binder) {
    if (!binder) return handle;
    return RxDisposableExtension::AddTo(std::move(handle), binder);
}

rx::Clock clockOf(bool ignoreTimeScale) {
    return ignoreTimeScale ? rx::Clock::Real : rx::Clock::Game;
}

// The one-shot completion switch between a source and the callbacks: once completed, later ticks
// reach nothing, and the source is stopped.
struct Relay {
    bool completed = false;
    // The scheduled lambda holds the relay, so a strong pointer back to the source could keep both
    // alive for good.
    std::weak_ptr<rx::IDisposable> source;  // the scheduler owns the source
    void Complete() {
        // Set before the source is disposed, so the flag alone silences a tick that still arrives,
        // even when lock() finds no source.
        completed = true;
        if (auto s = source.lock()) s->Dispose();
    }
};

// The handle given out: disposing it stops the source, and it counts as disposed once the relay
// completed on its own, so an owner's group can drop it.
class RelayHandle : public rx::IDisposable {
  public:
    explicit RelayHandle(std::shared_ptr<Relay> relay) : relay_(std::move(relay)) {}
    void Dispose() override { relay_->Complete(); }
    bool IsDisposed() const override { return relay_->completed; }

  private:
    std::shared_ptr<Relay> relay_;
};

rx::DisposablePtr handleFor(const std::shared_ptr<Relay>& relay) {
    return std::make_shared<RelayHandle>(relay);
}

// Builds the tick shared by the seconds and the frames form of Repeat. The condition is tested
// after the action, so the action runs at least once: if it counts up from 0 and the condition is
// a count of 3, it runs three times and onFinish follows in the third tick. Without a condition
// the ticks go on until the handle is disposed, and disposing it between ticks ends them without
// onFinish.
std::function<void()> repeatTick(const std::shared_ptr<Relay>& relay, QXTickHelper::Action action,
                                 QXTickHelper::Condition completeCondition,
                                 QXTickHelper::Action onFinish) {
    return [relay, action = std::move(action), cond = std::move(completeCondition),
            onFinish = std::move(onFinish)] {
        if (relay->completed) return;
        if (action) action();
        if (cond && cond()) {
            // Completed before onFinish is called, so the callback already sees the handle as
            // disposed, and a failure in it cannot lead to another tick.
            relay->Complete();
            if (onFinish) onFinish();
        }
    };
}

// Gives 0 when the scheduler has no clock, so a per-frame action is still called, with no time
// passed.
float frameDelta() {
    const auto* clock = rx::MainThreadScheduler::GetClock();
    return clock ? clock->DeltaTime() : 0.0f;
}

float fixedDelta() {
    const auto* clock = rx::MainThreadScheduler::GetClock();
    return clock ? clock->FixedDeltaTime() : 0.0f;
}

}  // namespace

rx::DisposablePtr QXTickHelper::Waitfor(Action action, float delay, IDisposableOnDestroy* binder,
                                        bool ignoreTimeScale) {
    // No relay is needed here: the timer fires once, and its own handle is the one given out.
    ensureErrorHandler();
    auto handle = rx::MainThreadScheduler::Timer(
        delay,
        [action = std::move(action)] {
            if (action) action();
        },
        clockOf(ignoreTimeScale));
    return bind(std::move(handle), binder);
}

rx::DisposablePtr QXTickHelper::Waitfor(Action action, int frameCount, FramePoint frameType,
                                        IDisposableOnDestroy* binder) {
    ensureErrorHandler();
    auto relay = std::make_shared<Relay>();
    // The interval would keep ticking; completing the relay in the first tick makes it a one-shot.
    // The handle reads as disposed only after the action has returned.
    relay->source = rx::MainThreadScheduler::IntervalFrames(frameCount, frameType,
                                                            [relay, action = std::move(action)] {
                                                                if (relay->completed) return;
                                                                if (action) action();
                                                                relay->Complete();
                                                            });
    return bind(handleFor(relay), binder);
}

rx::DisposablePtr QXTickHelper::Repeat(Action action, float delay, float repeatTime,
                                       IDisposableOnDestroy* binder) {
    // Spelling out all the arguments selects the overload with a condition; the shorter list would
    // call this one again.
    return Repeat(std::move(action), delay, repeatTime, nullptr, binder, nullptr, false);
}

rx::DisposablePtr QXTickHelper::Repeat(Action action, float delay, float repeatTime,
                                       Condition completeCondition, IDisposableOnDestroy* binder,
                                       Action onFinish, bool ignoreTimeScale) {
    ensureErrorHandler();
    auto relay = std::make_shared<Relay>();
    relay->source = rx::MainThreadScheduler::Periodic(
        delay, repeatTime,
        repeatTick(relay, std::move(action), std::move(completeCondition), std::move(onFinish)),
        clockOf(ignoreTimeScale));
    return bind(handleFor(relay), binder);
}

rx::DisposablePtr QXTickHelper::Repeat(Action action, int frameCount, IDisposableOnDestroy* binder,
                                       FramePoint frameType) {
    return Repeat(std::move(action), frameCount, frameType, nullptr, binder, nullptr);
}

rx::DisposablePtr QXTickHelper::Repeat(Action action, int frameCount, FramePoint frameType,
                                       Condition completeCondition, IDisposableOnDestroy* binder,
                                       Action onFinish) {
    ensureErrorHandler();
    auto relay = std::make_shared<Relay>();
    relay->source = rx::MainThreadScheduler::IntervalFrames(
        frameCount, frameType,
        repeatTick(relay, std::move(action), std::move(completeCondition), std::move(onFinish)));
    return bind(handleFor(relay), binder);
}

rx::DisposablePtr QXTickHelper::SecondUpdate(Action action, IDisposableOnDestroy* binder) {
    // With ignoreTimeScale false the seconds are counted on the game clock, so they follow the
    // time scale.
    return Repeat(std::move(action), 0.0f, 1.0f, nullptr, binder, nullptr, false);
}

// This and the next overload differ only in the pointer type of the binder, so a bare nullptr is
// ambiguous and a caller without a binder must pass a typed null.
rx::DisposablePtr QXTickHelper::Update(DeltaAction action, rx::SerialDisposable* binder) {
    ensureErrorHandler();
    auto handle =
        rx::MainThreadScheduler::EveryFrame(FramePoint::UpdatePass, [action = std::move(action)] {
            // The delta is read inside the tick, not when subscribing, so each call gets the
            // current frame's value.
            if (action) action(frameDelta());
        });
    // The slot gets a copy of the handle, so both the slot and the caller can end the stream.
    if (binder) binder->Set(handle);
    return handle;
}

rx::DisposablePtr QXTickHelper::Update(DeltaAction action, IDisposableOnDestroy* binder) {
    ensureErrorHandler();
    auto handle =
        rx::MainThreadScheduler::EveryFrame(FramePoint::UpdatePass, [action = std::move(action)] {
            if (action) action(frameDelta());
        });
    return bind(std::move(handle), binder);
}

rx::DisposablePtr QXTickHelper::FixedUpdate(DeltaAction action, IDisposableOnDestroy* binder) {
    ensureErrorHandler();
    auto handle =
        rx::MainThreadScheduler::EveryFrame(FramePoint::FixedStep, [action = std::move(action)] {
            // Uses the fixed step's delta, to match the point at which this stream ticks.
            if (action) action(fixedDelta());
        });
    return bind(std::move(handle), binder);
}

rx::DisposablePtr QXTickHelper::LateUpdate(DeltaAction action, IDisposableOnDestroy* binder) {
    ensureErrorHandler();
    auto handle =
        rx::MainThreadScheduler::EveryFrame(FramePoint::LateUpdate, [action = std::move(action)] {
            if (action) action(frameDelta());
        });
    return bind(std::move(handle), binder);
}

rx::DisposablePtr QXTickHelper::StartMicroRoutine(const RoutineFactory& routine,
                                                  IDisposableOnDestroy* binder) {
    ensureErrorHandler();
    // The factory runs at once, during this call; only the step function it returns is left to the
    // scheduler. An empty factory passes on an empty step.
    std::function<bool()> step = routine ? routine() : std::function<bool()>();
    auto handle = rx::MainThreadScheduler::MicroRoutine(std::move(step));
    return bind(std::move(handle), binder);
}

rx::DisposablePtr QXTickHelper::WaitforNoBind(Action action, float delay) {
    ensureErrorHandler();
    return rx::MainThreadScheduler::Timer(delay,
                                          [action = std::move(action)] { InvokeGuarded(action); });
}

rx::DisposablePtr QXTickHelper::WaitforNoBind(Action action, int frameCount, FramePoint frameType) {
    ensureErrorHandler();
    auto relay = std::make_shared<Relay>();
    relay->source = rx::MainThreadScheduler::IntervalFrames(frameCount, frameType,
                                                            [relay, action = std::move(action)] {
                                                                if (relay->completed) return;
                                                                // Completes before the action, the other way round
                                                                // from the bound form: inside the action the handle
                                                                // already reads as disposed, and a failing action is
                                                                // not run again at the next interval.
                                                                relay->Complete();
                                                                InvokeGuarded(action);
                                                            });
    return handleFor(relay);
}

void QXTickHelper::Shot(Action action) {
    ensureErrorHandler();
    rx::MainThreadScheduler::Post([action = std::move(action)] { InvokeGuarded(action); });
}

void QXTickHelper::Shot(StateAction action, std::shared_ptr<void> state) {
    ensureErrorHandler();
    // The lambda shares ownership of the state, so the caller may drop its own pointer right after
    // posting.
    rx::MainThreadScheduler::Post(
        [action = std::move(action), state = std::move(state)] { InvokeGuarded(action, state); });
}

// Runs as a chain of one-frame waits, each step booking the next. With `seconds` at 1 and frames
// of 0.4, the time spent reads 0.4, 0.8 and 1.2, so `each` runs three times and onFinish follows
// in the third frame. With `seconds` at 0, `each` still runs once.
std::shared_ptr<void> QXTickHelper::EachFrameFor(std::weak_ptr<const void> owner,
                                                 IDisposableOnDestroy* binder, float seconds,
                                                 std::function<void()> each,
                                                 std::function<void()> onFinish) {
    struct Follow {
        float spent = 0;
        std::function<void()> step;
    };
    auto follow = std::make_shared<Follow>();
    // The step refers to its own holder weakly; a strong capture would form a cycle, and dropping
    // the returned handle would no longer stop the chain.
    std::weak_ptr<Follow> weak = follow;
    follow->step = [owner, binder, seconds, each = std::move(each), onFinish = std::move(onFinish),
                    weak] {
        // The lock holds the state for the whole step, even if `each` drops the returned handle.
        // An expired owner, which includes a pointer that was empty from the start, ends the chain
        // without onFinish.
        auto state = weak.lock();
        if (!state || owner.expired()) return;
        if (each) each();
        state->spent += engine::Time::deltaTime();
        if (state->spent >= seconds) {
            // Copied out first, because clearing the step destroys its captures, onFinish among
            // them.
            auto done = onFinish;
            state->step = nullptr;
            if (done) done();
            return;
        }
        // Each wait is bound to the binder anew, so disposing what the binder holds cancels the
        // frame now pending.
        Waitfor(Action(owner, state->step), 1, FramePoint::EndOfFrame, binder);
    };
    Waitfor(Action(owner, follow->step), 1, FramePoint::EndOfFrame, binder);
    return follow;
}

}  // namespace qx
