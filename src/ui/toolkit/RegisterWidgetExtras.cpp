#include "ui/toolkit/RegisterWidgetExtras.h"

#include "ui/toolkit/QXSmallWidgets2.h"

namespace qx {

void RegisterWidgetExtras() { RegisterSmallWidgets2(); }

}  // namespace qx
