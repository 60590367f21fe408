#pragma once
// The clan-war feature's areas, each registering what is not registered yet.
namespace qx::features::clanwar {

// Everything below, in order.
void RegisterAll();

namespace controller {
// The clan-war controller (the mirror of response 353 while the war map is open).
void Register();
}  // namespace controller

namespace map {
// The war map (68070), its point items and the point menu.
void Register();
}  // namespace map

namespace fight {
// The battle screen (68071) of a point or a dungeon instance, and the troop models.
void Register();
}  // namespace fight

namespace troops {
// The formation screen (68074) and the force donation (6807001).
void Register();
}  // namespace troops

namespace court {
// The kings' vote, the points' leaders, the ranking and the fiefs with their officials.
void Register();
}  // namespace court

namespace dungeon {
// The clan copy dungeon: its main screen (68090) and an instance's room (68091).
void Register();
}  // namespace dungeon

}  // namespace qx::features::clanwar
