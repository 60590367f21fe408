#include "ui/framework/RegisterFeatureDialogs.h"

#include "ui/framework/AppUpdateDialog.h"

namespace qx {

void RegisterFeatureDialogs() { RegisterAppUpdateDialog(); }

}  // namespace qx
