#pragma once

namespace qx::battle::presentation {

// Registers the battle presentation's components and services, and the battle engine's below
// them; calling it again changes nothing.
void RegisterBattlePresentation();

}  // namespace qx::battle::presentation
