#pragma once
// The city feature's areas, each registering what is not registered yet.
namespace qx::features::city {

// Everything below, in order.
void RegisterAll();

namespace map {
// The city controller (IDungeonCityCtrl), the city map screen 68010 with its items and region
// panels.
void Register();
}  // namespace map

namespace alliance {
// The alliance manager (IAllyManager, response 322), its screens and dialogs.
void Register();
}  // namespace alliance

namespace pages {
// The region pages: the alliance message board.
void Register();
}  // namespace pages

namespace levelmap {
// The level map 68040 and its level points.
void Register();
}  // namespace levelmap

namespace activities {
// The city's group activities: the barbarian camp and story dialog, the bandits' marker and
// screen.
void Register();
}  // namespace activities

}  // namespace qx::features::city
