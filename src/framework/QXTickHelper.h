#pragma once

#include <functional>
#include <memory>

#include "base/Callback.h"
#include "framework/IDisposableOnDestroy.h"
#include "rx/Disposable.h"
#include "rx/MainThreadScheduler.h"

namespace qx {

using rx::FramePoint;

// Runs work later on the main thread: once after seconds or frames, repeatedly until a condition
// holds, every frame at a point, or at the next dispatcher pass from any thread. Every form but
// Shot returns the handle that cancels it; forms with an owner bind the handle to it.
class QXTickHelper {
  public:
    using Action = Callback<void()>;
    using DeltaAction = Callback<void(float)>;
    using StateAction = Callback<void(std::shared_ptr<void>)>;
    using Condition = Callback<bool()>;
    // Makes the routine: a step function answering whether it goes on.
    using RoutineFactory = std::function<std::function<bool()>()>;

    static rx::DisposablePtr Waitfor(Action action, float delay,
                                     IDisposableOnDestroy* binder = nullptr,
                                     bool ignoreTimeScale = false);
    static rx::DisposablePtr Waitfor(Action action, double delay,
                                     IDisposableOnDestroy* binder = nullptr,
                                     bool ignoreTimeScale = false) {
        return Waitfor(std::move(action), static_cast<float>(delay), binder, ignoreTimeScale);
    }
    static rx::DisposablePtr Waitfor(Action action, int frameCount = 1,
                                     FramePoint frameType = FramePoint::EndOfFrame,
                                     IDisposableOnDestroy* binder = nullptr);

    static rx::DisposablePtr Repeat(Action action, float delay, float repeatTime,
                                    IDisposableOnDestroy* binder);
    static rx::DisposablePtr Repeat(Action action, float delay, float repeatTime,
                                    Condition completeCondition = nullptr,
                                    IDisposableOnDestroy* binder = nullptr,
                                    Action onFinish = nullptr, bool ignoreTimeScale = false);
    static rx::DisposablePtr Repeat(Action action, int frameCount, IDisposableOnDestroy* binder,
                                    FramePoint frameType = FramePoint::EndOfFrame);
    static rx::DisposablePtr Repeat(Action action, int frameCount,
                                    FramePoint frameType = FramePoint::EndOfFrame,
                                    Condition completeCondition = nullptr,
                                    IDisposableOnDestroy* binder = nullptr,
                                    Action onFinish = nullptr);

    // On the next frame, then every second of game time.
    static rx::DisposablePtr SecondUpdate(Action action, IDisposableOnDestroy* binder = nullptr);

    // Every frame at the update pass with the frame's delta; the slot form disposes the stream
    // the slot held before.
    static rx::DisposablePtr Update(DeltaAction action, rx::SerialDisposable* binder);
    static rx::DisposablePtr Update(DeltaAction action, IDisposableOnDestroy* binder);
    static rx::DisposablePtr FixedUpdate(DeltaAction action, IDisposableOnDestroy* binder);
    static rx::DisposablePtr LateUpdate(DeltaAction action, IDisposableOnDestroy* binder);

    static rx::DisposablePtr StartMicroRoutine(const RoutineFactory& routine,
                                               IDisposableOnDestroy* binder = nullptr);

    // Unbound; the action runs only when it is bound to a live target.
    static rx::DisposablePtr WaitforNoBind(Action action, float delay);
    // Runs `each` at the end of every frame while `owner` lives (bound to `binder`), until
    // `seconds` of game time have passed, then `onFinish`. The returned handle keeps it going:
    // dropping it stops it.
    static std::shared_ptr<void> EachFrameFor(std::weak_ptr<const void> owner,
                                              IDisposableOnDestroy* binder, float seconds,
                                              std::function<void()> each,
                                              std::function<void()> onFinish);
    static rx::DisposablePtr WaitforNoBind(Action action, double delay) {
        return WaitforNoBind(std::move(action), static_cast<float>(delay));
    }
    static rx::DisposablePtr WaitforNoBind(Action action, int frameCount = 1,
                                           FramePoint frameType = FramePoint::EndOfFrame);

    // From any thread: at the next dispatcher pass, through the guarded callback call.
    static void Shot(Action action);
    static void Shot(StateAction action, std::shared_ptr<void> state);

    // A free function is bound to no object, so the guarded call never runs it: the timer runs
    // without effect and a shot posts nothing.
    template <class R>
    static rx::DisposablePtr WaitforNoBind(R (*)(), float delay) {
        return WaitforNoBind(Action(), delay);
    }
    template <class R>
    static rx::DisposablePtr WaitforNoBind(R (*)(), double delay) {
        return WaitforNoBind(Action(), static_cast<float>(delay));
    }
    template <class R>
    static rx::DisposablePtr WaitforNoBind(R (*)(), int frameCount = 1,
                                           FramePoint frameType = FramePoint::EndOfFrame) {
        return WaitforNoBind(Action(), frameCount, frameType);
    }
    template <class R>
    static void Shot(R (*)()) {}
    template <class R, class S>
    static void Shot(R (*)(S), std::shared_ptr<void>) {}
};

}  // namespace qx
