#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>

#include "rx/Disposable.h"

namespace rx {

// Where frame-based sources count: the per-frame update, the fixed physics step, after all
// updates (late update), after the frame has been rendered.
enum class FramePoint { UpdatePass = 0, FixedStep = 1, EndOfFrame = 2, LateUpdate = 3 };

enum class Clock { Game, Real };

// What the scheduler reads of the frame clock; the engine binding provides it (tests may drive
// their own).
class IFrameClock {
  public:
    virtual ~IFrameClock() = default;
    virtual double GameTime() const = 0;  // scaled; stands still at time scale 0
    virtual double RealTime() const = 0;  // unscaled
    virtual int64_t FrameCount() const = 0;
    virtual float DeltaTime() const = 0;       // this frame's scaled delta
    virtual float FixedDeltaTime() const = 0;  // the fixed step length
};

// Timers, per-frame sources and the dispatcher queue of the main thread. Every callback runs on
// the main thread inside a Pump; nothing ever runs inside the call that schedules it. A callback
// that throws is reported to the error handler and its source stops.
class MainThreadScheduler {
  public:
    // One shot after dueSeconds (0 fires on a later frame).
    static DisposablePtr Timer(double dueSeconds, std::function<void()> action,
                               Clock clock = Clock::Game);
    // After dueSeconds, then every periodSeconds; at most one tick per frame.
    static DisposablePtr Periodic(double dueSeconds, double periodSeconds,
                                  std::function<void()> tick, Clock clock = Clock::Game);
    // A tick at every pass of the point, from the next pass on.
    static DisposablePtr EveryFrame(FramePoint point, std::function<void()> tick);
    // A tick every frameCount frames at the point (below 1 counts as 1), the first after
    // frameCount frames; frames are counted from the frame after the subscription.
    static DisposablePtr IntervalFrames(int frameCount, FramePoint point,
                                        std::function<void()> tick);
    // Steps the routine once per update pass until it answers false.
    static DisposablePtr MicroRoutine(std::function<bool()> step);
    // From any thread: runs on the main thread at the next update pass.
    static void Post(std::function<void()> action);

    // ---- host side
    static void SetClock(const IFrameClock* clock);
    static const IFrameClock* GetClock();
    // Runs what is due at this point of the current frame. The update pass also drains the
    // dispatcher queue (what was queued before the pass began) and steps micro routines.
    static void Pump(FramePoint point);
    // Where failing callbacks are reported (the default writes to standard error).
    static void SetErrorHandler(std::function<void(std::exception_ptr)> handler);
    static bool HasErrorHandler();
    static void ReportError(std::exception_ptr error);

    // ---- quit
    // Asked, in registration order, before the dispatcher stops for the application's quit; one
    // that answers false keeps it running. Main thread.
    using BeforeQuitHandler = bool (*)();
    static void AddBeforeQuit(BeforeQuitHandler handler);
    static void RemoveBeforeQuit(BeforeQuitHandler handler);  // one registration
    static std::size_t BeforeQuitCount(BeforeQuitHandler handler);
    // The application quits (the engine binding calls it in the frame the quit was asked in,
    // before the quit is carried out). Asks the handlers once per quit; unless one refuses, every
    // source stops and the queue is dropped, so no callback runs into a game being torn down, and
    // sources made or actions posted afterwards never run. Returns whether it stopped.
    static bool OnApplicationQuit();
    static bool IsShutDown();
};

}  // namespace rx
