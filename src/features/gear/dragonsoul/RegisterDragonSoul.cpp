/*
 * Gathers the registrations of the dragon soul page, its feeding panel and the filter view behind
 * one call to Register.
 */
#include "features/gear/GearAreas.h"
#include "features/gear/dragonsoul/DragonSoulSelectPanel.h"
#include "features/gear/dragonsoul/DragonSoulView.h"
#include "features/gear/dragonsoul/SelectFilterView.h"

namespace qx::features::gear::dragonsoul {

void Register() {
    RegisterDragonSoulView();
    RegisterDragonSoulSelectPanel();
    RegisterSelectFilterView();
}

}  // namespace qx::features::gear::dragonsoul
