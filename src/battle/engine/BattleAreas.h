#pragma once
// One registration per area of the battle engine; RegisterBattleEngine calls them in this order.
// Each one registers what is not registered yet, so calling it again changes nothing.

namespace qx::battle {

namespace tables {
// The battle configuration tables, their managers and the runtime action pools.
void Register();
}  // namespace tables

namespace loader {
// The fight loader, the battle grid and world root, camera presets, formations, action events.
void Register();
}  // namespace loader

namespace role {
// The battle roles and their runtime data, effects, skill objects and buffers.
void Register();
}  // namespace role

namespace effect {
// Battle effects, skill objects and the animation-end receiver.
void Register();
}  // namespace effect

}  // namespace qx::battle
