#pragma once

// Frame driving for tests of modules built on the engine (link qx_engine).

#include <chrono>
#include <functional>
#include <thread>

#include "engine/Loop.h"
#include "engine/Time.h"
#include "testing/Waits.h"

namespace qx::testing {

// Steps frames of `delta` seconds until `done` holds (tested before each frame); returns whether
// it held within `maxFrames`.
inline bool StepUntil(const std::function<bool()>& done, int maxFrames = 1000,
                      float delta = 1.0f / 30) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        engine::Loop::Step(delta);
    }
    return done();
}

// Steps frames of `delta` seconds, each followed by a short pause of real time as between the
// client's frames, until `done` holds or the wait limit passes; returns whether it held. For
// work that other threads answer (a loopback server, the HTTP client's workers).
inline bool FramesUntil(const std::function<bool()>& done, float delta = 1.0f / 30) {
    const auto end = std::chrono::steady_clock::now() + kWaitLimit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return done();
        engine::Loop::Step(delta);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Steps frames of `delta` until at least `seconds` of unscaled time have passed.
inline void StepSeconds(double seconds, float delta = 1.0f / 30) {
    double end = engine::Time::unscaledTimeAsDouble() + seconds - 1e-9;
    while (engine::Time::unscaledTimeAsDouble() < end) engine::Loop::Step(delta);
}

}  // namespace qx::testing
