/*
 * Runs the city feature's registration as two levels of plain calls: RegisterAll goes through the
 * five areas, and an area's Register goes through the functions that its own headers declare.
 * Nothing is returned or kept here, so whether something is already registered must be settled
 * inside the called functions.
 */
#include "features/city/CityAreas.h"
#include "features/city/activities/AlliedForcesCrusade.h"
#include "features/city/activities/BarbarianInvade.h"
#include "features/city/activities/Barbecue.h"
#include "features/city/activities/ExterminateBandit.h"
#include "features/city/alliance/AdvanceAllyView.h"
#include "features/city/alliance/AllyManager.h"
#include "features/city/alliance/AllyViews.h"
#include "features/city/alliance/DialogView.h"
#include "features/city/alliance/FindPlayerView.h"
#include "features/city/levelmap/MainLevelView.h"
#include "features/city/map/CarAnimationMove.h"
#include "features/city/map/DungeonCityBuildingItem.h"
#include "features/city/map/DungeonCityBuildingView.h"
#include "features/city/map/DungeonCityCtrl.h"
#include "features/city/map/DungeonCityDungeonItem.h"
#include "features/city/map/DungeonCityLevelItem.h"
#include "features/city/map/DungeonCitySpPosition.h"
#include "features/city/map/DungeonCityView.h"
#include "features/city/map/MultipleCityComponents.h"
#include "features/city/pages/DungeonCityListItems.h"
#include "features/city/pages/DungeonCityMessageBoardView.h"
#include "features/city/pages/DungeonCitySupremacyView.h"
#include "features/city/pages/DungeonCityTradeView.h"

namespace qx::features::city {

namespace map {
void Register() {
    RegisterCityCtrl();
    RegisterBuildingItem();
    RegisterBuildingView();
    RegisterDungeonItem();
    RegisterLevelItems();
    RegisterPanels();
    RegisterCaravans();
    RegisterCityView();
    RegisterSpPosition();
}
}  // namespace map

namespace alliance {
// The areas' entry points share the name Register and are told apart by namespace alone, so a call
// from outside an area needs the qualifier, as in RegisterAll.
void Register() {
    RegisterAllyManager();
    RegisterFindPlayer();
    RegisterDialogView();
    RegisterAdvanceAllyView();
    RegisterAllyViews();
}
}  // namespace alliance

namespace pages {
void Register() {
    RegisterMessageBoard();
    RegisterTradeView();
    RegisterListItems();
    RegisterSupremacy();
}
}  // namespace pages

namespace levelmap {
void Register() { RegisterLevelMap(); }
}  // namespace levelmap

namespace activities {
// RegisterCrusade, for one, names its components through RegisterOnce before it binds their
// trigger handlers.
void Register() {
    RegisterBarbarians();
    RegisterBandits();
    RegisterCrusade();
    RegisterBarbecue();
}
}  // namespace activities

// The areas run one after another in the order of CityAreas.h. A new area needs its call here as
// well as its declaration there, or nothing in this function reaches it.
void RegisterAll() {
    map::Register();
    alliance::Register();
    pages::Register();
    levelmap::Register();
    activities::Register();
}

}  // namespace qx::features::city
