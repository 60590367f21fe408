/*
 * Drives the frame: Step runs the phases in a fixed order on the state shared through World::S(),
 * and the other running methods call it repeatedly. StepFrames feeds it a given delta, while
 * RunFrames, RunFor and RunUntil differ in the stop test they hand to RunReal, which paces frames
 * on the steady clock. Hooks live in the same shared state and are called at their point in the
 * frame.
 */
#include "engine/Loop.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/Application.h"
#include "engine/Time.h"
#include "engine/TimeControl.h"
#include "engine/World.h"

namespace engine {

namespace detail {
bool QuitRequestedPending();
}

// Friend access lives in World; these helpers reach the flags through it.
struct FrameSteps {
    static void Fixed() {
        while (detail::NextFixedStep()) {
            detail::SetInFixedStep(true);
            World::RunPhase(FramePoint::FixedStep);
            World::RunHooks(FramePoint::FixedStep);
            detail::SetInFixedStep(false);
        }
    }
};

void Loop::Step(float unscaledDelta) { Step(unscaledDelta, unscaledDelta); }

void Loop::Step(float unscaledDelta, double realDelta) {
    auto& s = World::S();
    // Thrown before the guard below exists, so a nested call does not clear the outer frame's
    // flags.
    if (s.inFrame) throw qx::InvalidOperationException("a frame cannot begin inside a frame");
    if (Application::hasQuit()) return;
    s.inFrame = true;
    // Whatever escapes a frame must not leave the loop believing it is still inside one.
    struct FrameExit {
        World::State& s;
        ~FrameExit() {
            s.inFrame = false;
            s.inEndOfFrame = false;
            detail::SetInFixedStep(false);
        }
    } exit{s};
    detail::BeginFrame(unscaledDelta, realDelta);
    FrameSteps::Fixed();
    World::RunStarts();
    World::RunPhase(FramePoint::Update);
    World::RunInvokes();
    World::RunHooks(FramePoint::Update);
    World::RunWaits(false);
    World::RunPhase(FramePoint::LateUpdate);
    World::RunHooks(FramePoint::LateUpdate);
    World::ProcessDestroys();
    s.inEndOfFrame = true;
    World::RunWaits(true);
    World::RunHooks(FramePoint::EndOfFrame);
    s.inEndOfFrame = false;
    // Cleared before the quit and the clean-up, so code they run sees InFrame() as false; a frame
    // cut short by an exception skips these last steps.
    s.inFrame = false;
    if (detail::QuitRequestedPending()) World::CarryOutQuit();
    World::CompactBehaviours();
    World::FreeGraveyard();
}

void Loop::StepFrames(int frames, float unscaledDelta) {
    for (int i = 0; i < frames && !Application::hasQuit(); ++i) Step(unscaledDelta);
}

namespace {
using Clock = std::chrono::steady_clock;

// Real-clock frames until `stop` says so.
void RunReal(const std::function<bool(int frame, double elapsed)>& stop) {
    int rate = Time::targetFrameRate();
    if (rate <= 0) rate = 30;
    const auto interval = std::chrono::duration<double>(1.0 / rate);
    const auto start = Clock::now();
    auto last = start;
    auto next = start + std::chrono::duration_cast<Clock::duration>(interval);
    for (int frame = 0; !Application::hasQuit(); ++frame) {
        double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        // Tested before the sleep, so RunFrames(0) runs no frame and RunFrames(3) stops when frame
        // reaches 3.
        if (stop(frame, elapsed)) return;
        std::this_thread::sleep_until(next);
        auto now = Clock::now();
        double real = std::chrono::duration<double>(now - last).count();
        // After a stall of 0.5 s the frame gets a delta of about 0.333 s, while the full 0.5 s is
        // passed on as the real time.
        double delta = std::min(real, 1.0 / 3.0);
        last = now;
        next += std::chrono::duration_cast<Clock::duration>(interval);
        if (next < now) next = now;  // fell behind: do not try to catch up in a burst
        Loop::Step(static_cast<float>(delta), real);
    }
}
}  // namespace

void Loop::RunFrames(int frames) {
    RunReal([frames](int frame, double) { return frame >= frames; });
}

void Loop::RunFor(double seconds) {
    RunReal([seconds](int, double elapsed) { return elapsed >= seconds; });
}

bool Loop::RunUntil(const std::function<bool()>& done, double timeoutSeconds) {
    bool held = false;
    RunReal([&](int, double elapsed) {
        // Asked before the timeout is looked at, so a condition that holds right at the deadline
        // still returns true.
        held = done();
        return held || elapsed >= timeoutSeconds;
    });
    return held;
}

uint64_t Loop::AddHook(FramePoint point, std::function<void()> hook) {
    auto& s = World::S();
    uint64_t id = s.nextHookId++;
    s.hooks.push_back(std::make_shared<World::Hook>(World::Hook{id, point, std::move(hook), true}));
    return id;
}

void Loop::RemoveHook(uint64_t id) {
    auto& hooks = World::S().hooks;
    for (auto it = hooks.begin(); it != hooks.end(); ++it) {
        // The entry is shared, so a holder that outlives the erase can see from alive that the
        // hook was removed. An unknown id changes nothing.
        if ((*it)->id == id) {
            (*it)->alive = false;
            hooks.erase(it);
            return;
        }
    }
}

bool Loop::InFrame() { return World::S().inFrame; }

}  // namespace engine
