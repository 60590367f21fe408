#include "ui/toolkit/ConsumableRegistration.h"

#include "ui/toolkit/ObtainGuide.h"

namespace qx {

void RegisterConsumableComponents() { RegisterObtainGuideComponents(); }

}  // namespace qx
