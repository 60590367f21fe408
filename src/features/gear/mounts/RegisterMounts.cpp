/*
 * Passes the mounts area's Register call straight on to RegisterMountView.
 */
#include "features/gear/GearAreas.h"
#include "features/gear/mounts/MountView.h"

namespace qx::features::gear::mounts {

void Register() { RegisterMountView(); }

}  // namespace qx::features::gear::mounts
