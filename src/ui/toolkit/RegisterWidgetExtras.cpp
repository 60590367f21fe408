#include "ui/toolkit/RegisterWidgetExtras.h"

#include "engine/ComponentTypes.h"
#include "ui/toolkit/QXNewTagView.h"
#include "ui/toolkit/QXSmallWidgets2.h"

namespace qx {

void RegisterWidgetExtras() {
    RegisterSmallWidgets2();
    engine::ComponentTypes::Register<QXNewTagView>("QXNewTagView");
}

}  // namespace qx
