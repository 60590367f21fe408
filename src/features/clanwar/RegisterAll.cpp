#include "features/clanwar/ClanwarAreas.h"

namespace qx::features::clanwar {

void RegisterAll() { controller::Register(); }

}  // namespace qx::features::clanwar
