/*
 * Four hooks in the engine's loop each forward one frame point to MainThreadScheduler::Pump, and a
 * clock object answers the scheduler's time questions from the engine. Both live in one
 * function-local static, made on first use. A static reset takes the hooks and the clock out
 * again, and the next call to EnsureEngineBinding puts them back.
 */
#include "rx/EngineBinding.h"

#include <cstdint>
#include <vector>

#include "base/StaticReset.h"
#include "engine/Application.h"
#include "engine/Loop.h"
#include "engine/Time.h"
#include "rx/MainThreadScheduler.h"

namespace rx {
namespace {

struct EngineClock : IFrameClock {
    double GameTime() const override { return engine::Time::timeAsDouble(); }
    double RealTime() const override { return engine::Time::realtimeSinceStartupAsDouble(); }
    int64_t FrameCount() const override { return engine::Time::frameCount(); }
    float DeltaTime() const override { return engine::Time::deltaTime(); }
    float FixedDeltaTime() const override { return engine::Time::fixedDeltaTime(); }
};

struct Binding {
    EngineClock clock;
    std::vector<uint64_t> hooks;
    Binding() {
        qx::RegisterStaticReset([this] { Remove(); });
    }
    void Remove() {
        for (auto id : hooks) engine::Loop::RemoveHook(id);
        hooks.clear();
        // A clock set by someone else is left in place; only this binding's own is withdrawn.
        if (MainThreadScheduler::GetClock() == &clock) MainThreadScheduler::SetClock(nullptr);
    }
};

Binding& binding() {
    static Binding b;
    return b;
}

}  // namespace

void EnsureEngineBinding() {
    // The scheduler calls this each time it adds a source or reads the time, so a clock already
    // set has to end it early.
    if (MainThreadScheduler::GetClock()) return;
    auto& b = binding();
    // Hooks can outlive the clock when only the clock was set back to null. Removing them first
    // keeps each point from being pumped twice in a frame.
    b.Remove();
    MainThreadScheduler::SetClock(&b.clock);
    // The update pass runs with the engine's Update hooks (after the behaviours' Update).
    // A quit asked during the frame is carried out after its end: each point first lets the
    // dispatcher stop for it.
    auto pump = [](FramePoint point) {
        // If the quit is agreed to, the Pump that follows returns at once; if it is refused, the
        // pass runs as usual.
        return [point] {
            if (engine::Application::isQuitting()) MainThreadScheduler::OnApplicationQuit();
            MainThreadScheduler::Pump(point);
        };
    };
    b.hooks.push_back(
        engine::Loop::AddHook(engine::FramePoint::FixedStep, pump(FramePoint::FixedStep)));
    b.hooks.push_back(
        engine::Loop::AddHook(engine::FramePoint::Update, pump(FramePoint::UpdatePass)));
    b.hooks.push_back(
        engine::Loop::AddHook(engine::FramePoint::LateUpdate, pump(FramePoint::LateUpdate)));
    b.hooks.push_back(
        engine::Loop::AddHook(engine::FramePoint::EndOfFrame, pump(FramePoint::EndOfFrame)));
}

}  // namespace rx
