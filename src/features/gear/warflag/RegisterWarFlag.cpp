/*
 * Passes the war flag area's registration on to RegisterWarFlagView.
 */
#include "features/gear/GearAreas.h"
#include "features/gear/warflag/WarFlagView.h"

namespace qx::features::gear::warflag {

void Register() { RegisterWarFlagView(); }

}  // namespace qx::features::gear::warflag
