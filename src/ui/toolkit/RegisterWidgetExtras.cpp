#include "ui/toolkit/RegisterWidgetExtras.h"

#include "engine/ComponentTypes.h"
#include "ui/toolkit/QXNewTagView.h"
#include "ui/toolkit/QXSmallWidgets2.h"
#include "ui/toolkit/tween/UIUVAnimation.h"

namespace qx {

void RegisterWidgetExtras() {
    RegisterSmallWidgets2();
    engine::ComponentTypes::Register<QXNewTagView>("QXNewTagView");
    engine::ComponentTypes::Register<UIUVAnimation>("UIUVAnimation");
}

}  // namespace qx
