/*
 * Forwards each area's Register to the registration functions of its own screens, with RegisterAll
 * running the four areas in turn: embattle, formation, recruit, soldiers. Nothing is kept or
 * returned here, so a screen added to an area takes part in RegisterAll only once its registration
 * function is called from that area's Register.
 */
#include "features/army/ArmyAreas.h"
#include "features/army/embattle/EmbattleGrid.h"
#include "features/army/embattle/EmbattleSimpleView.h"
#include "features/army/embattle/MultiEmbattleView.h"
#include "features/army/formation/BattleArrayPanel.h"
#include "features/army/formation/FormationPanelOpener.h"
#include "features/army/recruit/AlehouseView.h"
#include "features/army/recruit/EntertainView.h"
#include "features/army/recruit/GeneralInteractiveView.h"
#include "features/army/recruit/VisitManager.h"
#include "features/army/recruit/VisitPages.h"
#include "features/army/soldiers/FightingSpiritPage.h"
#include "features/army/soldiers/GeneralPagesDrill.h"
#include "features/army/soldiers/LordViewer.h"
#include "features/army/soldiers/SoliderTypePage.h"

namespace qx::features::army {

namespace embattle {
void Register() {
    // RegisterGrid also registers the general icon by calling RegisterGeneralIcon, so the icon has
    // no call of its own in this list.
    RegisterGrid();
    RegisterMultiEmbattle();
    RegisterSimpleView();
}
}  // namespace embattle

namespace formation {
void Register() {
    RegisterFormationPanel();
    RegisterOpener();
}
}  // namespace formation

namespace recruit {
void Register() {
    RegisterVisitManager();
    RegisterRecruitHost();
    RegisterVisitPages();
    RegisterTavern();
    RegisterBanquet();
}
}  // namespace recruit

namespace soldiers {
void Register() {
    RegisterLordViewer();
    RegisterSoldierTypePage();
    RegisterFightingSpiritPage();
    RegisterGeneralPagesDrill();
}
}  // namespace soldiers

void RegisterAll() {
    embattle::Register();
    formation::Register();
    recruit::Register();
    soldiers::Register();
}

}  // namespace qx::features::army
