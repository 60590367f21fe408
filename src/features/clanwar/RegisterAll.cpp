#include "features/clanwar/ClanwarAreas.h"
#include "features/clanwar/battle/ClanFightBattleView.h"
#include "features/clanwar/map/ClanFightMapItem.h"
#include "features/clanwar/map/ClanFightMapView.h"
#include "features/clanwar/map/ClanFightPointMenu.h"

namespace qx::features::clanwar {

namespace map {
void Register() {
    RegisterMapItem();
    RegisterPointMenu();
    RegisterMapView();
}
}  // namespace map

namespace fight {
void Register() { RegisterBattleView(); }
}  // namespace fight

void RegisterAll() {
    controller::Register();
    map::Register();
    fight::Register();
}

}  // namespace qx::features::clanwar
