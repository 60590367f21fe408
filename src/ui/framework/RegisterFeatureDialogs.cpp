/*
 * Gathers the registration calls of four dialog groups behind one function, so its caller needs
 * none of their headers.
 */
#include "ui/framework/RegisterFeatureDialogs.h"

#include "ui/framework/AppUpdateDialog.h"
#include "ui/framework/CommonDialogsItem.h"
#include "ui/framework/CustomerService.h"
#include "ui/framework/SubView.h"

namespace qx {

void RegisterFeatureDialogs() {
    RegisterAppUpdateDialog();
    RegisterCustomerService();
    RegisterSubViews();
    RegisterItemDialogs();
}

}  // namespace qx
