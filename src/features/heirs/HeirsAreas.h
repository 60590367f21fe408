#pragma once
// The heirs feature's areas, each registering what is not registered yet.
namespace qx::features::heirs {

// Everything below, in order.
void RegisterAll();

namespace children {
// The children's manager (IChildrenManger: asks for the children's data at game entry), the
// children list 60911 with its cards and the attribute summary 6091101, the heir screen 97301
// with its left panel 6091202 and its right panels (basic 97311, total 97312), the cultivation
// panel and its ability slots, the all-abilities screen 6091301, the suit panel 97313 with the
// suit bag 97314 and the piece detail 60019, the child fight result 60915.
void Register();
}  // namespace children

namespace harem {
// The harem entry 97302 (the main city's harem button opens it) with its activity items, the
// consorts (list, screen, favour), their events 60903/60904 and children carousel 6090203.
void Register();
}  // namespace harem

namespace hunt {
// The bandit hunt 97310 with its task rows, the challenge 69017 and quick challenge 69018
// screens, and the task dispatch 69019 with its child items.
void Register();
}  // namespace hunt

namespace board {
// The military-flag board 97315 with its pieces, the event and information dialogs 69024/69028,
// the fight preview 69023, the heir team 69022, the boss list 69026, the prop tasks 69025 and
// the card draw 69027; the heirs' suit battles 97316.
void Register();
}  // namespace board

}  // namespace qx::features::heirs
