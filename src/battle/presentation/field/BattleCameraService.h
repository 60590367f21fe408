#pragma once
// Serves the engine's battle camera seam from the scene's camera controller, so an action
// datum's camera part reaches the camera that the presentation owns.

namespace qx::battle::presentation::field {

// Registers the service unless a battle camera is registered already.
void RegisterBattleCameraService();

}  // namespace qx::battle::presentation::field
