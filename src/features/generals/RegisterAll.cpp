#include "features/generals/GeneralsAreas.h"
#include "features/generals/cards/GeneralCardVariants.h"
#include "features/generals/cards/GeneralWidgets.h"
#include "features/generals/list/GeneralListView.h"

namespace qx::features::generals {

void RegisterCardArea() {
    RegisterWidgets();
    RegisterCardVariants();
}

void RegisterListArea() { RegisterGeneralList(); }

void RegisterAll() {
    RegisterCardArea();
    RegisterListArea();
}

}  // namespace qx::features::generals
