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
namespace results {
// The fight result panel, its log and statistics pages, and the bandit fight result page.
void Register();
}  // namespace results
namespace hud {
// The fight HUD, its role widgets, skill buttons and banner, and the roles' floating values.
void Register();
}  // namespace hud

namespace units {
// The unit scripts: tank models, the infantry beside the tanks, the map tank; the soldier figure
// hook of the engine's soldier creation.
void Register();
}  // namespace units

namespace skirmish {
// The guided skirmish scene's behaviours.
void Register();
}  // namespace skirmish

}  // namespace qx::battle::presentation
