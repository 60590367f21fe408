#pragma once

namespace qx::battle {

// Registers the battle's own machine actions and the role operations machines call by name.
void RegisterMachineActions();

}  // namespace qx::battle
