#pragma once

// Engine-internal: how the frame loop moves time.
namespace engine::detail {
void BeginFrame(double unscaledDelta);
// Consumes one fixed step from the accumulated game time; false when none is due.
bool NextFixedStep();
void SetInFixedStep(bool inFixed);
}  // namespace engine::detail
