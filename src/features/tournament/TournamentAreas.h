#pragma once
// The tournament feature's areas, each registering what is not registered yet.
namespace qx::features::tournament {

// Everything below, in order.
void RegisterAll();

namespace contest {
// The cross-server contest: its manager (response 374, as the dispatch target
// ILegendOfEmpireManager), the registration stage 68094 with its panels and cards, and the
// finals 68098 on the kings' fight's stage panels.
void Register();
}  // namespace contest

namespace kingsfight {
// The kings' fight screen 69078 with its stage buttons, the seven stage panels (ConstDict 24104)
// the contest finals share, the match details 6907809 and the stage awards 6907807.
void Register();
}  // namespace kingsfight

namespace rankings {
// The leaderboards 60203 with their type tabs 6020301, rows and the worship panel 60204; the
// general ranking 60205; the leaderboard other features open, 68117.
void Register();
}  // namespace rankings

namespace ladder {
// The contest's ladder 60208 with its layer menu, seat cards and the layer overview 6906301.
void Register();
}  // namespace ladder

}  // namespace qx::features::tournament
