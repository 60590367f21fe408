#include "features/city/CityAreas.h"
#include "features/city/map/DungeonCityCtrl.h"

namespace qx::features::city {

namespace map {
void Register() { RegisterCityCtrl(); }
}  // namespace map

namespace alliance {
void Register() {}
}  // namespace alliance

namespace levelmap {
void Register() {}
}  // namespace levelmap

void RegisterAll() {
    map::Register();
    alliance::Register();
    levelmap::Register();
}

}  // namespace qx::features::city
