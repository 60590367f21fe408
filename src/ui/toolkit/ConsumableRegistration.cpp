/*
 * Gathers the registrations of the obtain guide, the counter bar and the cost cells in one call.
 */
#include "ui/toolkit/ConsumableRegistration.h"

#include "ui/toolkit/ConsumableItem.h"
#include "ui/toolkit/ConsumableTemplateContrl.h"
#include "ui/toolkit/ObtainGuide.h"

namespace qx {

void RegisterConsumableComponents() {
    RegisterObtainGuideComponents();
    RegisterConsumableBarComponents();
    RegisterConsumableCellComponents();
}

}  // namespace qx
