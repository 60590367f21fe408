/*
 * Gathers the registration calls of the tournament feature into one Register function per area and
 * one entry point that runs the areas in turn. The functions keep no state and return nothing, so
 * a caller learns nothing about the outcome from them. Nothing here discovers types by itself: a
 * new screen or panel of an area takes effect through a call added to that area's function.
 */
#include "features/tournament/TournamentAreas.h"
#include "features/tournament/contest/LegendOfEmpireManager.h"
#include "features/tournament/contest/LegendOfEmpireRanks.h"
#include "features/tournament/contest/LegendOfEmpireView1.h"
#include "features/tournament/contest/LegendOfEmpireView2.h"
#include "features/tournament/contest/LegendOfEmpireView3.h"
#include "features/tournament/kingsfight/BattleKingDetails.h"
#include "features/tournament/kingsfight/BattleKingPanels.h"
#include "features/tournament/kingsfight/BattleKingView.h"
#include "features/tournament/ladder/LegendOfEmpireGradingPanels.h"
#include "features/tournament/ladder/LegendOfEmpireGradingResultPanel.h"
#include "features/tournament/ladder/LegendOfEmpireGradingView.h"
#include "features/tournament/rankings/CompetitionView.h"
#include "features/tournament/rankings/ExpenditureRankView.h"
#include "features/tournament/rankings/GeneralRankingView.h"
#include "features/tournament/rankings/RankViewV2.h"
#include "features/tournament/rankings/RankingView.h"

namespace qx::features::tournament {

namespace contest {
void Register() {
    // Two kinds of registration meet here: the manager goes into QXServices as a service, while
    // the ranks call registers component types and their trigger handlers.
    RegisterLegendOfEmpireManager();
    RegisterLegendOfEmpireView1();
    RegisterLegendOfEmpireRanks();
    RegisterLegendOfEmpireView2();
    RegisterLegendOfEmpireView3();
}
}  // namespace contest

namespace kingsfight {
void Register() {
    RegisterBattleKingPanels();
    RegisterBattleKingDetails();
    RegisterBattleKingView();
}
}  // namespace kingsfight

namespace rankings {
void Register() {
    RegisterRankingView();
    RegisterGeneralRankingView();
    RegisterRankViewV2();
    RegisterCompetitionView();
    RegisterExpenditureRankView();
}
}  // namespace rankings

namespace ladder {
void Register() {
    RegisterLegendOfEmpireGradingPanels();
    RegisterLegendOfEmpireGradingResultPanel();
    RegisterLegendOfEmpireGradingView();
}
}  // namespace ladder

// The areas share the function name Register, so the namespace alone picks which one runs.
void RegisterAll() {
    contest::Register();
    kingsfight::Register();
    rankings::Register();
    ladder::Register();
}

}  // namespace qx::features::tournament
