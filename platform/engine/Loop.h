#pragma once

#include <cstdint>
#include <functional>

namespace engine {

// Where in the frame a hook runs. See docs/engine.md for the whole order.
enum class FramePoint { FixedStep, Update, LateUpdate, EndOfFrame };

// The frame loop. One frame, in order:
//  1. time advances (frame count + 1, deltas, times);
//  2. fixed steps: as many as the accumulated game time holds, at most 1/3 s worth per frame
//     (FixedUpdate of started behaviours in creation order, then FixedStep hooks), each step;
//  3. Start of every behaviour not yet started that is enabled and active (creation order);
//  4. Update of started behaviours (creation order), then the delayed calls by name that are due
//     (Behaviour::Invoke; earliest first), then Update hooks (registration order);
//  5. routine step: next-frame, seconds and predicate waits that are due;
//  6. LateUpdate of behaviours, then LateUpdate hooks;
//  7. destroy point: deferred Destroy requests that are due, in request order;
//  8. end of frame: end-of-frame waits started before this point, then EndOfFrame hooks;
//  9. a requested application quit is carried out.
class Loop {
  public:
    // One frame of `unscaledDelta` seconds (tests).
    static void Step(float unscaledDelta);
    // As Step, with the real time that passed (the real-clock loop caps the frame delta).
    static void Step(float unscaledDelta, double realDelta);
    static void StepFrames(int frames, float unscaledDelta);
    // Frames on the real clock, paced at the target frame rate (30 when unset); each frame's delta
    // is the real time since the previous one, capped at 1/3 s. Stop early when the application
    // quits.
    static void RunFrames(int frames);
    static void RunFor(double seconds);
    // Until `done` holds (tested after each frame) or the timeout; returns whether it held.
    static bool RunUntil(const std::function<bool()>& done, double timeoutSeconds);

    // Hooks for other platform pieces (timers, dispatchers, tweeners). Removing a hook while it
    // runs is safe; a hook added during a pass runs from the next pass.
    static uint64_t AddHook(FramePoint point, std::function<void()> hook);
    static void RemoveHook(uint64_t id);

    static bool InFrame();
};

}  // namespace engine
