#include "features/gear/GearAreas.h"

namespace qx::features::gear {

void RegisterAll() {
    character::Register();
    equipment::Register();
    techniques::Register();
}

}  // namespace qx::features::gear
