#include "features/gear/GearAreas.h"
#include "features/gear/dragonsoul/DragonSoulView.h"

namespace qx::features::gear::dragonsoul {

void Register() { RegisterDragonSoulView(); }

}  // namespace qx::features::gear::dragonsoul
