/*
 * Registers the clan-war feature area by area: RegisterAll calls the Register of each area, and
 * those below call one function for each screen, item or panel. No state is kept and nothing is
 * passed between the calls, so a new screen joins by including its header and adding its function
 * to its area.
 */
#include "features/clanwar/ClanwarAreas.h"
#include "features/clanwar/battle/ClanFightBattleResultView.h"
#include "features/clanwar/battle/ClanFightBattleView.h"
#include "features/clanwar/battle/ClanFightFlagItem.h"
#include "features/clanwar/battle/ClanFightSoliders.h"
#include "features/clanwar/court/ClanFightKingsView.h"
#include "features/clanwar/court/ClanFightLeaderView.h"
#include "features/clanwar/court/ClanFightRankListView.h"
#include "features/clanwar/court/FiefView.h"
#include "features/clanwar/court/StrongholdOfficers.h"
#include "features/clanwar/dungeon/DuplicateLists.h"
#include "features/clanwar/dungeon/DuplicateViews.h"
#include "features/clanwar/map/ClanFightAllianceView.h"
#include "features/clanwar/map/ClanFightClanAwardView.h"
#include "features/clanwar/map/ClanFightClanView.h"
#include "features/clanwar/map/ClanFightFFAwardView.h"
#include "features/clanwar/map/ClanFightHelpTag.h"
#include "features/clanwar/map/ClanFightMapItem.h"
#include "features/clanwar/map/ClanFightMapView.h"
#include "features/clanwar/map/ClanFightPlayerAvata.h"
#include "features/clanwar/map/ClanFightPointMenu.h"
#include "features/clanwar/troops/ClanFightBattleArray.h"
#include "features/clanwar/troops/ClanFightEventListView.h"
#include "features/clanwar/troops/ClanFightGarrisonPages.h"
#include "features/clanwar/troops/ClanFightTroopListView.h"
#include "features/clanwar/troops/ClanFightTroopsListPanel.h"
#include "features/clanwar/troops/DonateForcesView.h"

namespace qx::features::clanwar {

namespace map {
// The areas all use the name Register and are told apart by namespace. The unqualified calls are
// looked up in the area's own namespace first, then in the enclosing ones. The map view comes
// last, after the items and the menu.
void Register() {
    RegisterHelpTag();
    RegisterFFAward();
    RegisterAlliance();
    RegisterClanView();
    RegisterClanAwards();
    RegisterMapItem();
    RegisterAvata();
    RegisterPointMenu();
    RegisterMapView();
}
}  // namespace map

namespace fight {
void Register() {
    RegisterSoliders();
    RegisterBattleView();
    RegisterBattleResult();
    RegisterFlagItem();
}
}  // namespace fight

namespace troops {
void Register() {
    RegisterDonation();
    RegisterFormation();
    RegisterEventList();
    RegisterTroopList();
    RegisterGarrisonPages();
    RegisterTroopsPanel();
}
}  // namespace troops

namespace court {
void Register() {
    RegisterKings();
    RegisterLeaders();
    RegisterRanks();
    RegisterFiefs();
    RegisterOfficers();
}
}  // namespace court

namespace dungeon {
void Register() {
    RegisterDuplicate();
    RegisterDuplicateLists();
}
}  // namespace dungeon

// Keeps the order in which the header declares the areas, with the controller before the screens.
// An area that is declared but not added here would still compile, yet RegisterAll would not reach
// it. Repeated calls are not checked here; skipping what is already registered is left to the
// called functions.
void RegisterAll() {
    controller::Register();
    map::Register();
    fight::Register();
    troops::Register();
    court::Register();
    dungeon::Register();
}

}  // namespace qx::features::clanwar
