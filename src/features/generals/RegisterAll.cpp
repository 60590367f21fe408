/*
 * Registers the pieces of the generals feature by calling one registration function for each,
 * gathered into four area functions. RegisterAll runs the areas in the order cards, list, detail,
 * godhead. An area can also be called alone, since none takes an argument or returns a value. The
 * registration functions are declared in the included headers, so this code keeps no state and has
 * no result to report. A new page becomes part of RegisterAll once its header is included and its
 * call stands in one of the areas.
 */
#include "features/generals/GeneralsAreas.h"
#include "features/generals/biography/GeneralBiographyView.h"
#include "features/generals/cards/GeneralCardVariants.h"
#include "features/generals/cards/GeneralWidgets.h"
#include "features/generals/detail/GeneralInfomationView.h"
#include "features/generals/dialogs/GeneralUpgreadeDialog.h"
#include "features/generals/godhead/GeneralGodheadPage.h"
#include "features/generals/godhead/GodheadBagPanel.h"
#include "features/generals/godhead/GodheadEvaluationPanel.h"
#include "features/generals/godhead/GodheadForgePanel.h"
#include "features/generals/godhead/GodheadOpertaionView.h"
#include "features/generals/godhead/GodheadRecyclePanel.h"
#include "features/generals/godhead/GodheadShowPanel.h"
#include "features/generals/godhead/GodheadWeaponView.h"
#include "features/generals/list/GeneralListView.h"
#include "features/generals/notown/GeneralNotOwnView.h"
#include "features/generals/pages/ExpBooks.h"
#include "features/generals/pages/GeneralAbilityChain.h"
#include "features/generals/pages/GeneralAbilityPage.h"
#include "features/generals/pages/GeneralAwakenItems.h"
#include "features/generals/pages/GeneralAwakenPage.h"
#include "features/generals/pages/GeneralCombinePanel.h"
#include "features/generals/pages/GeneralConsumePanel.h"
#include "features/generals/pages/GeneralEquipComponent.h"
#include "features/generals/pages/GeneralEquipmentPage.h"
#include "features/generals/pages/GeneralFetterPage.h"
#include "features/generals/pages/GeneralFindPage.h"
#include "features/generals/pages/GeneralHexagramPage.h"
#include "features/generals/pages/GeneralMasteryPage.h"
#include "features/generals/pages/GeneralMedalPage.h"
#include "features/generals/pages/GeneralOfficialPage.h"
#include "features/generals/pages/GeneralSkillItems.h"
#include "features/generals/pages/GeneralSkillReviewPage.h"
#include "features/generals/pages/GeneralStarPage.h"
#include "features/generals/pages/GeneralUpgradePage.h"
#include "features/generals/pages/SkillUpgradeTipSeam.h"
#include "features/generals/prestige/PlayerPrestige.h"
#include "features/generals/results/GeneralWeaponInfoView.h"
#include "features/generals/results/GeneralWeaponUpgradeView.h"
#include "features/generals/role/GeneralRoleCreator.h"
#include "features/generals/swap/GeneralSwapView.h"
#include "features/generals/widgets/GeneralSmallWidgets.h"
#include "features/generals/widgets/LoopGeneralItem.h"
#include "features/generals/widgets/OfficialRankItems.h"

namespace qx::features::generals {

void RegisterCardArea() {
    RegisterWidgets();
    RegisterCardVariants();
    RegisterSmallWidgets();
    RegisterOfficialRankItems();
    RegisterLoopGeneralItem();
}

// Prestige has no area of its own and goes in with the roster, so a caller that needs it has to
// run this area or RegisterAll.
void RegisterListArea() {
    RegisterGeneralList();
    RegisterPrestige();
}

void RegisterDetailArea() {
    RegisterGeneralDetail();
    // This function sits in the nested books namespace, hence the qualifier.
    books::RegisterSpendEffects();
    RegisterUpgradePage();
    RegisterUpgreadeDialog();
    RegisterSwapView();
    RegisterRoleCreator();
    RegisterEquipmentPage();
    RegisterFindPage();
    RegisterFetterPage();
    RegisterNotOwnView();
    RegisterWeaponUpgradeView();
    RegisterWeaponInfoView();
    RegisterAbilityPage();
    RegisterConsumePanel();
    RegisterOfficialPage();
    RegisterSkillItems();
    RegisterSkillReviewPage();
    RegisterAbilityChain();
    RegisterEquipComponent();
    RegisterCombinePanel();
    RegisterMasteryPage();
    RegisterMedalPage();
    RegisterAwakenItems();
    RegisterStarPage();
    RegisterSkillUpgradeTipSeam();
    // This godhead page belongs to the detail area: running RegisterGodheadArea alone does not
    // register it.
    RegisterGeneralGodheadPage();
    RegisterHexagramPage();
    RegisterAwakenPage();
    // Registers the biography screen together with its left and right row types and their button
    // handlers.
    RegisterBiography();
}

void RegisterGodheadArea() {
    RegisterGodheadOpertaionView();
    RegisterGodheadBag();
    RegisterGodheadShow();
    RegisterGodheadEvaluation();
    RegisterGodheadForge();
    RegisterGodheadRecycle();
    RegisterGodheadWeaponView();
}

// The areas run one after another, so when this returns all four have been gone through.
void RegisterAll() {
    RegisterCardArea();
    RegisterListArea();
    RegisterDetailArea();
    RegisterGodheadArea();
}

}  // namespace qx::features::generals
