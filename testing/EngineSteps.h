#pragma once

// Frame driving for tests of modules built on the engine (link qx_engine).

#include <functional>

#include "engine/Loop.h"
#include "engine/Time.h"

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

// Steps frames of `delta` until at least `seconds` of unscaled time have passed.
inline void StepSeconds(double seconds, float delta = 1.0f / 30) {
    double end = engine::Time::unscaledTimeAsDouble() + seconds - 1e-9;
    while (engine::Time::unscaledTimeAsDouble() < end) engine::Loop::Step(delta);
}

}  // namespace qx::testing
