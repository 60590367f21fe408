#pragma once
// One registration per area of the battle presentation; RegisterBattlePresentation calls them in
// this order. Each one registers what is not registered yet, so calling it again changes nothing.

namespace qx::battle::presentation {

namespace field {
// The battle field controller, action play-back, the camera, role classes, cells and role loader.
void Register();
}  // namespace field

namespace machines {
// The machine-action binding table and the game's own machine actions.
void Register();
}  // namespace machines

namespace effects {
// Projectiles, scene effects and plane strikes, with their component types and operations.
void Register();
}  // namespace effects

}  // namespace qx::battle::presentation
