/*
 * Timers, repeating ticks and step routines are kept as entries in one list, and Pump walks that
 * list at each frame point to run what is due. Disposing an entry only sets its flag; the entry
 * leaves the list in the sweep that ends a pass. Post is the way in from other threads and has its
 * own locked queue, while the entry list has no lock and belongs to the main thread. Once
 * OnApplicationQuit has been agreed to, new sources come back already disposed and posts are
 * dropped until a static reset.
 */
#include "rx/MainThreadScheduler.h"

#include <algorithm>
#include <iostream>
#include <mutex>
#include <optional>
#include <vector>

#include "base/StaticReset.h"
#include "rx/EngineBinding.h"

namespace rx {
namespace {

struct Entry : IDisposable {
    enum class Kind { Timer, Periodic, Frame, Interval, Routine };
    Kind kind = Kind::Timer;
    FramePoint point = FramePoint::UpdatePass;
    Clock clock = Clock::Game;
    double fireAt = 0;
    double period = 0;
    int64_t createdFrame = 0;
    int frameCount = 1;
    int counted = 0;
    std::function<void()> action;
    std::function<bool()> step;
    // Atomic, so the flag itself can be set or read from another thread, unlike the other fields.
    std::atomic<bool> disposed{false};

    void Dispose() override { disposed = true; }
    bool IsDisposed() const override { return disposed; }
};

struct State {
    const IFrameClock* clock = nullptr;
    std::vector<std::shared_ptr<Entry>> entries;
    std::mutex postSync;
    std::vector<std::function<void()>> posted;
    std::function<void(std::exception_ptr)> onError;
    std::vector<MainThreadScheduler::BeforeQuitHandler> beforeQuit;
    // Empty until a quit is first asked, then false for refused or true for agreed.
    std::optional<bool> quitAnswer;
    bool shutDown = false;  // written under postSync, which posts from other threads read it under
    State() {
        qx::RegisterStaticReset([this] {
            entries.clear();
            {
                std::lock_guard lock(postSync);
                posted.clear();
                shutDown = false;
            }
            beforeQuit.clear();
            quitAnswer.reset();
            onError = nullptr;
            clock = nullptr;
        });
    }
};

State& state() {
    static State s;
    return s;
}

// Binds the engine first, so that a due time is computed from the same clock Pump later compares
// it with. With no clock the time is 0.
double now(Clock clock) {
    EnsureEngineBinding();
    const auto* c = state().clock;
    if (!c) return 0;
    return clock == Clock::Game ? c->GameTime() : c->RealTime();
}

int64_t frame() {
    const auto* c = state().clock;
    return c ? c->FrameCount() : 0;
}

// The binding must come before the frame is read: without a clock, frame() gives 0 and the entry
// would count as made in frame 0, free to run in the current frame.
DisposablePtr add(std::shared_ptr<Entry> e) {
    if (state().shutDown) {
        e->disposed = true;
        return e;
    }
    EnsureEngineBinding();
    e->createdFrame = frame();
    state().entries.push_back(e);
    return e;
}

// Runs the callback; a failure is reported and stops the source.
bool guarded(Entry& e, const std::function<void()>& call) {
    try {
        call();
        return true;
    } catch (...) {
        // Marked before the report, so the source is already stopped when the error handler runs.
        e.disposed = true;
        MainThreadScheduler::ReportError(std::current_exception());
        return false;
    }
}

}  // namespace

DisposablePtr MainThreadScheduler::Timer(double dueSeconds, std::function<void()> action,
                                         Clock clock) {
    auto e = std::make_shared<Entry>();
    e->kind = Entry::Kind::Timer;
    e->clock = clock;
    // A negative wait counts as 0. Even then the timer can't fire before the next frame, because
    // Pump skips entries in the frame they were made in.
    e->fireAt = now(clock) + std::max(0.0, dueSeconds);
    e->action = std::move(action);
    return add(std::move(e));
}

DisposablePtr MainThreadScheduler::Periodic(double dueSeconds, double periodSeconds,
                                            std::function<void()> tick, Clock clock) {
    auto e = std::make_shared<Entry>();
    e->kind = Entry::Kind::Periodic;
    e->clock = clock;
    e->fireAt = now(clock) + std::max(0.0, dueSeconds);
    // A period of 0 means one tick on every update pass once the first due time is reached.
    e->period = std::max(0.0, periodSeconds);
    e->action = std::move(tick);
    return add(std::move(e));
}

DisposablePtr MainThreadScheduler::EveryFrame(FramePoint point, std::function<void()> tick) {
    auto e = std::make_shared<Entry>();
    e->kind = Entry::Kind::Frame;
    e->point = point;
    e->action = std::move(tick);
    return add(std::move(e));
}

DisposablePtr MainThreadScheduler::IntervalFrames(int frameCount, FramePoint point,
                                                  std::function<void()> tick) {
    auto e = std::make_shared<Entry>();
    e->kind = Entry::Kind::Interval;
    e->point = point;
    // Zero or less becomes 1, a tick each time the point is reached.
    e->frameCount = std::max(1, frameCount);
    e->action = std::move(tick);
    return add(std::move(e));
}

DisposablePtr MainThreadScheduler::MicroRoutine(std::function<bool()> step) {
    auto e = std::make_shared<Entry>();
    e->kind = Entry::Kind::Routine;
    e->step = std::move(step);
    return add(std::move(e));
}

void MainThreadScheduler::Post(std::function<void()> action) {
    auto& s = state();
    // The binding is made on the main thread; a post from another thread only queues.
    std::lock_guard lock(s.postSync);
    // Checked under the same lock that OnApplicationQuit takes to set it, so no action can slip
    // into the queue after it was emptied there.
    if (s.shutDown) return;
    s.posted.push_back(std::move(action));
}

// Duplicates are kept: a handler added twice is asked twice, and RemoveBeforeQuit takes off one of
// them per call.
void MainThreadScheduler::AddBeforeQuit(BeforeQuitHandler handler) {
    if (handler) state().beforeQuit.push_back(handler);
}

void MainThreadScheduler::RemoveBeforeQuit(BeforeQuitHandler handler) {
    auto& list = state().beforeQuit;
    auto it = std::find(list.begin(), list.end(), handler);
    if (it != list.end()) list.erase(it);
}

std::size_t MainThreadScheduler::BeforeQuitCount(BeforeQuitHandler handler) {
    const auto& list = state().beforeQuit;
    return static_cast<std::size_t>(std::count(list.begin(), list.end(), handler));
}

// Asks the handlers in the order they were added and stops at the first refusal. Nothing is shut
// down unless all agree; with no handlers the quit is agreed to.
bool MainThreadScheduler::OnApplicationQuit() {
    auto& s = state();
    // The engine hooks call this at every frame point while the application is quitting. The first
    // answer is kept, so handlers aren't asked again until a static reset clears it.
    if (s.quitAnswer) return *s.quitAnswer;
    // A copy: a handler may take itself off.
    const auto handlers = s.beforeQuit;
    for (auto handler : handlers)
        if (!handler()) {
            s.quitAnswer = false;
            return false;
        }
    s.quitAnswer = true;
    {
        std::lock_guard lock(s.postSync);
        s.shutDown = true;
        s.posted.clear();
    }
    for (auto& e : s.entries) {
        // Callers may still hold these entries as handles, so clearing the list alone wouldn't
        // free the callbacks. The flag also makes a pass already under way skip the rest of its
        // snapshot.
        e->disposed = true;
        e->action = nullptr;
        e->step = nullptr;
    }
    s.entries.clear();
    return true;
}

bool MainThreadScheduler::IsShutDown() {
    auto& s = state();
    std::lock_guard lock(s.postSync);
    return s.shutDown;
}

// Only the pointer is kept, so the clock must outlive its use here or be replaced before it is
// destroyed.
void MainThreadScheduler::SetClock(const IFrameClock* clock) { state().clock = clock; }
const IFrameClock* MainThreadScheduler::GetClock() { return state().clock; }

void MainThreadScheduler::SetErrorHandler(std::function<void(std::exception_ptr)> handler) {
    state().onError = std::move(handler);
}

bool MainThreadScheduler::HasErrorHandler() { return static_cast<bool>(state().onError); }

void MainThreadScheduler::ReportError(std::exception_ptr error) {
    if (auto& handler = state().onError) {
        handler(error);
        return;
    }
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        std::cerr << "[rx] " << e.what() << '\n';
    } catch (...) {
        std::cerr << "[rx] unknown error\n";
    }
}

void MainThreadScheduler::Pump(FramePoint point) {
    auto& s = state();
    if (s.shutDown) return;
    const int64_t currentFrame = frame();
    if (point == FramePoint::UpdatePass) {
        std::vector<std::function<void()>> posted;
        {
            std::lock_guard lock(s.postSync);
            // Swapped out so the actions run without the lock and may call Post themselves; what
            // they post waits for the next update pass.
            posted.swap(s.posted);
        }
        for (auto& action : posted) {
            try {
                if (action) action();
            } catch (...) {
                // One failing action is reported and the rest of the batch still runs.
                ReportError(std::current_exception());
            }
        }
    }
    // A snapshot: sources made by a callback join at a later pass.
    const std::vector<std::shared_ptr<Entry>> snapshot = s.entries;
    // The snapshot shares ownership, so an entry stays alive through its turn even if a callback
    // empties the list.
    for (const auto& e : snapshot) {
        // An entry disposed by an earlier callback in this same pass is skipped.
        if (e->disposed) continue;
        // Nothing fires in the frame it was made in.
        if (currentFrame <= e->createdFrame) continue;
        switch (e->kind) {
            case Entry::Kind::Timer:
                if (point == FramePoint::UpdatePass && now(e->clock) >= e->fireAt) {
                    // Set before the call, so the handle already reads as disposed inside its own
                    // callback.
                    e->disposed = true;
                    guarded(
                        *e, e->action ? e->action : [] {});
                }
                break;
            case Entry::Kind::Periodic:
                if (point == FramePoint::UpdatePass && now(e->clock) >= e->fireAt) {
                    // The next due time builds on the last one, not on the current time, so ticks
                    // don't drift. Due at 1.0 with period 0.5 and reached at 2.2, it ticks once
                    // and is then due at 1.5, so the backlog is worked off at one tick per pass.
                    e->fireAt = e->period > 0 ? e->fireAt + e->period : now(e->clock);
                    if (e->action) guarded(*e, e->action);
                }
                break;
            case Entry::Kind::Frame:
                if (point == e->point && e->action) guarded(*e, e->action);
                break;
            case Entry::Kind::Interval:
                // With a frameCount of 3 and one pass per frame, a source made in frame 10 counts
                // 1, 2, 3 in frames 11 to 13 and ticks in frame 13.
                if (point == e->point && ++e->counted >= e->frameCount) {
                    e->counted = 0;
                    if (e->action) guarded(*e, e->action);
                }
                break;
            case Entry::Kind::Routine:
                if (point == FramePoint::UpdatePass) {
                    bool more = false;
                    // A routine ends when its step returns false or is empty. If the step throws,
                    // guarded has already disposed it.
                    if (guarded(*e, [&] { more = e->step && e->step(); }) && !more)
                        e->disposed = true;
                }
                break;
        }
    }
    // Finished sources let go of their callbacks (and what those hold) at once.
    s.entries.erase(std::remove_if(s.entries.begin(), s.entries.end(),
                                   [](const auto& e) {
                                       // Callbacks are released here and not in Dispose, so a
                                       // callback that disposes its own handle doesn't destroy
                                       // itself while running.
                                       if (!e->disposed) return false;
                                       e->action = nullptr;
                                       e->step = nullptr;
                                       return true;
                                   }),
                    s.entries.end());
}

}  // namespace rx
