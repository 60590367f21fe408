#include "ui/framework/RegisterUI.h"

#include "ui/framework/QXSceneViewer.h"
#include "ui/framework/RegisterElementTable.h"
#include "ui/framework/RegisterTriggers.h"
#include "ui/toolkit/QXBounds.h"
#include "ui/toolkit/QXClip.h"
#include "ui/toolkit/QXLayout.h"
#include "ui/toolkit/QXMaterial.h"
#include "ui/toolkit/QXUtils.h"
#include "ui/toolkit/tween/nTweenSequence.h"
#include "widgets/TweenKinds.h"
#include "widgets/Widget.h"

namespace qx {

void RegisterUIComponents() {
    widgets::RegisterComponents();
    widgets::RegisterTweenComponents();
    RegisterElementTable();
    RegisterTriggers();
    RegisterSceneViewerComponents();
    RegisterTweenSequenceComponents();
    RegisterToolkitUtilityComponents();
    RegisterToolkitLayoutComponents();
    RegisterToolkitClipComponents();
    RegisterToolkitMaterialComponents();
    RegisterToolkitBoundsComponents();
}

void RegisterUIServices() { RegisterWidgetLooksService(); }

}  // namespace qx
