#pragma once

#include <functional>

namespace engine {

// Frame time. Values change at the start of each frame; inside the fixed steps deltaTime reads
// the fixed step length. Everything returns to zero (time scale 1) when statics are reset.
class Time {
  public:
    static float deltaTime();  // scaled
    static float unscaledDeltaTime();
    static float time();  // scaled time since start
    static double timeAsDouble();
    static float unscaledTime();
    static double unscaledTimeAsDouble();
    static float timeScale();
    // 0 freezes game time; negative values are refused (qx::ArgumentOutOfRangeException).
    static void set_timeScale(float scale);
    static int frameCount();        // frames begun so far
    static float fixedDeltaTime();  // 0.02 by default
    static void set_fixedDeltaTime(float step);
    static float fixedTime();
    // Real seconds of the frames so far (the given deltas in tests, the uncapped real time in
    // the real-clock loop), unless a source is set.
    static float realtimeSinceStartup();
    static double realtimeSinceStartupAsDouble();
    static void SetRealtimeSource(std::function<double()> source);
    static int targetFrameRate();  // stored only; the real-clock loop paces itself by it
    static void set_targetFrameRate(int rate);
};

}  // namespace engine
