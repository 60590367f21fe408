/*
 * Sets up the gear feature by running the Register function of its ten areas one after another,
 * character first.
 */
#include "features/gear/GearAreas.h"

namespace qx::features::gear {

void RegisterAll() {
    character::Register();
    equipment::Register();
    techniques::Register();
    mounts::Register();
    warflag::Register();
    wardrum::Register();
    nobility::Register();
    dragonsoul::Register();
    formation::Register();
    soldiers::Register();
}

}  // namespace qx::features::gear
