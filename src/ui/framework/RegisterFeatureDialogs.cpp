#include "ui/framework/RegisterFeatureDialogs.h"

#include "ui/framework/AppUpdateDialog.h"
#include "ui/framework/CustomerService.h"

namespace qx {

void RegisterFeatureDialogs() {
    RegisterAppUpdateDialog();
    RegisterCustomerService();
}

}  // namespace qx
