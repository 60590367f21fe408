#pragma once
// The roster feature's areas, each registering only what is not registered yet.
namespace qx::features::generals {

// The cards, their layouts and the small widgets inside them.
void RegisterCardArea();
// The roster screen.
void RegisterListArea();
// The detail screen and its pages.
void RegisterDetailArea();
// The godhead screens.
void RegisterGodheadArea();

void RegisterAll();

}  // namespace qx::features::generals
