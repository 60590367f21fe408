#pragma once

namespace qx {

// Component types and handler names of the update dialog, the customer-service form, the
// sub-view container with its contents and the item dialogs.
void RegisterFeatureDialogs();

}  // namespace qx
