#include "features/gear/GearAreas.h"
#include "features/gear/nobility/DesignationView.h"

namespace qx::features::gear::nobility {

void Register() { RegisterDesignationView(); }

}  // namespace qx::features::gear::nobility
