/*
 * Stands in for the engine's clock so that a test can advance scheduled work one frame at a time.
 * It installs itself on construction and must outlive its use by the scheduler.
 */
#pragma once

#include "rx/MainThreadScheduler.h"

namespace qx::testing {

// Drives the main-thread scheduler frame by frame with a fixed delta, in the engine's order of
// frame points.
struct ManualFrames : rx::IFrameClock {
    double game = 0, real = 0;
    int64_t frames = 0;
    float delta = 0.1f;
    float timeScale = 1;
    ManualFrames() { rx::MainThreadScheduler::SetClock(this); }
    ~ManualFrames() override {
        // Clears the clock only if it is still this one, so a clock installed later stays.
        if (rx::MainThreadScheduler::GetClock() == this) rx::MainThreadScheduler::SetClock(nullptr);
    }
    double GameTime() const override { return game; }
    double RealTime() const override { return real; }
    int64_t FrameCount() const override { return frames; }
    float DeltaTime() const override { return delta * timeScale; }
    float FixedDeltaTime() const override { return 0.02f; }
    void Frame() {
        // Times advance before the pumps, so callbacks see the new frame's values. With timeScale
        // 2, game gains 0.2 and real 0.1.
        ++frames;
        game += static_cast<double>(delta) * timeScale;
        real += delta;
        rx::MainThreadScheduler::Pump(rx::FramePoint::FixedStep);
        rx::MainThreadScheduler::Pump(rx::FramePoint::UpdatePass);
        rx::MainThreadScheduler::Pump(rx::FramePoint::LateUpdate);
        rx::MainThreadScheduler::Pump(rx::FramePoint::EndOfFrame);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
};

}  // namespace qx::testing
