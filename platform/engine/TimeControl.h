#pragma once

// Engine-internal: how the frame loop moves time.
namespace engine::detail {
// `realDelta` is the real time since the previous frame; the unscaled delta may be capped below it.
void BeginFrame(double unscaledDelta, double realDelta);
// Consumes one fixed step from the accumulated game time; false when none is due.
bool NextFixedStep();
void SetInFixedStep(bool inFixed);
}  // namespace engine::detail
