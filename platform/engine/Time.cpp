/*
 * Keeps the game's clocks in one shared state that the Time accessors read and the frame loop
 * moves through the detail functions. BeginFrame advances the scaled, unscaled and real clocks and
 * banks scaled time; NextFixedStep then spends that bank one step at a time until it returns
 * false. SetInFixedStep switches deltaTime and time over to the fixed clock.
 */
#include "engine/Time.h"

#include <algorithm>

#include "base/Exception.h"
#include "base/StaticReset.h"
#include "engine/TimeControl.h"

namespace engine {
namespace {
struct TimeState {
    double delta = 0, unscaledDelta = 0;
    double time = 0, unscaledTime = 0;
    double scale = 1;
    int frames = 0;
    double fixedStep = 0.02;
    double fixedTime = 0;
    double fixedAccumulator = 0;
    bool inFixed = false;
    double realtime = 0;
    std::function<double()> realtimeSource;
    int targetFrameRate = -1;
};
TimeState& T() {
    // Built on first use, so calls during static initialisation of other files find it ready.
    static TimeState t;
    return t;
}
// Replaces the whole state, which also drops the realtime source and the target frame rate.
qx::StaticResetRegistration resetTime([] { T() = TimeState{}; });
}  // namespace

float Time::deltaTime() { return static_cast<float>(T().inFixed ? T().fixedStep : T().delta); }
float Time::unscaledDeltaTime() { return static_cast<float>(T().unscaledDelta); }
float Time::time() { return static_cast<float>(T().inFixed ? T().fixedTime : T().time); }
double Time::timeAsDouble() { return T().inFixed ? T().fixedTime : T().time; }
float Time::unscaledTime() { return static_cast<float>(T().unscaledTime); }
double Time::unscaledTimeAsDouble() { return T().unscaledTime; }
float Time::timeScale() { return static_cast<float>(T().scale); }
void Time::set_timeScale(float scale) {
    // Written as a negation so that NaN is refused too.
    if (!(scale >= 0))
        throw qx::ArgumentOutOfRangeException("Time scale must not be negative.", "timeScale");
    T().scale = scale;
}
int Time::frameCount() { return T().frames; }
float Time::fixedDeltaTime() { return static_cast<float>(T().fixedStep); }
void Time::set_fixedDeltaTime(float step) {
    // A step of zero would make NextFixedStep return true forever.
    if (!(step > 0))
        throw qx::ArgumentOutOfRangeException("The fixed step must be positive.", "fixedDeltaTime");
    T().fixedStep = step;
}
float Time::fixedTime() { return static_cast<float>(T().fixedTime); }
double Time::realtimeSinceStartupAsDouble() {
    return T().realtimeSource ? T().realtimeSource() : T().realtime;
}
float Time::realtimeSinceStartup() { return static_cast<float>(realtimeSinceStartupAsDouble()); }
// An empty function brings back the accumulated real time.
void Time::SetRealtimeSource(std::function<double()> source) {
    T().realtimeSource = std::move(source);
}
int Time::targetFrameRate() { return T().targetFrameRate; }
void Time::set_targetFrameRate(int rate) { T().targetFrameRate = rate; }

namespace detail {
void BeginFrame(double unscaledDelta, double realDelta) {
    auto& t = T();
    // Negative or NaN deltas count as zero, so no clock runs backwards.
    if (!(unscaledDelta >= 0)) unscaledDelta = 0;
    if (!(realDelta >= 0)) realDelta = 0;
    t.frames += 1;
    t.unscaledDelta = unscaledDelta;
    // A scale set during a frame takes effect from the next one.
    t.delta = unscaledDelta * t.scale;
    t.time += t.delta;
    t.unscaledTime += unscaledDelta;
    t.realtime += realDelta;
    // At most a third of a second of fixed steps per frame, however long the frame was.
    t.fixedAccumulator += std::min(t.delta, 1.0 / 3.0);
}

bool NextFixedStep() {
    auto& t = T();
    // The tolerance keeps rounding from delaying a step that is due. A 1 second frame banks 1/3,
    // which at 0.02 gives 16 steps and leaves about 0.0133 for later frames.
    if (t.fixedAccumulator + 1e-9 < t.fixedStep) return false;
    t.fixedAccumulator -= t.fixedStep;
    // The tolerance can leave a tiny negative rest.
    if (t.fixedAccumulator < 0) t.fixedAccumulator = 0;
    t.fixedTime += t.fixedStep;
    return true;
}

void SetInFixedStep(bool inFixed) { T().inFixed = inFixed; }
}  // namespace detail

}  // namespace engine
