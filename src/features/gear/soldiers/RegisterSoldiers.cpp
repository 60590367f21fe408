/*
 * Registers the soldier training page through its single entry point.
 */
#include "features/gear/GearAreas.h"
#include "features/gear/soldiers/SoliderView.h"

namespace qx::features::gear::soldiers {

void Register() { RegisterSoliderView(); }

}  // namespace qx::features::gear::soldiers
