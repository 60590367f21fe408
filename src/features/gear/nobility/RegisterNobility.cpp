/*
 * Gathers the registration of the designation view, the nobility page and the nobility screen into
 * one call.
 */
#include "features/gear/GearAreas.h"
#include "features/gear/nobility/DesignationView.h"
#include "features/gear/nobility/NobilityScreen.h"
#include "features/gear/nobility/NobilityView.h"

namespace qx::features::gear::nobility {

void Register() {
    RegisterDesignationView();
    RegisterNobilityView();
    RegisterNobilityScreen();
}

}  // namespace qx::features::gear::nobility
