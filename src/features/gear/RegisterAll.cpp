#include "features/gear/GearAreas.h"

namespace qx::features::gear {

void RegisterAll() {
    equipment::Register();
    techniques::Register();
}

}  // namespace qx::features::gear
