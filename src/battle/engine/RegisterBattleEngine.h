#pragma once

namespace qx::battle {

// Registers the battle engine's components and services; calling it again changes nothing.
void RegisterBattleEngine();

}  // namespace qx::battle
