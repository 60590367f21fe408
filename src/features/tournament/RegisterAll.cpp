#include "features/tournament/TournamentAreas.h"
#include "features/tournament/contest/LegendOfEmpireManager.h"
#include "features/tournament/contest/LegendOfEmpireView1.h"

namespace qx::features::tournament {

namespace contest {
void Register() {
    RegisterLegendOfEmpireManager();
    RegisterLegendOfEmpireView1();
}
}  // namespace contest

void RegisterAll() { contest::Register(); }

}  // namespace qx::features::tournament
