/*
 * Passes the war drum area's registration on to RegisterWarDrumView.
 */
#include "features/gear/GearAreas.h"
#include "features/gear/wardrum/WarDrumView.h"

namespace qx::features::gear::wardrum {

void Register() { RegisterWarDrumView(); }

}  // namespace qx::features::gear::wardrum
