#pragma once

namespace rx {

// Drives the main-thread scheduler from the engine's frame loop and reads the engine's clock.
// Installed on the first use of the scheduler when no other clock was set.
void EnsureEngineBinding();

}  // namespace rx
