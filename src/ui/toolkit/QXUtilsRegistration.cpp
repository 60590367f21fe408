#include "ui/toolkit/QXUtilsRegistration.h"

#include "ui/framework/TipsCtrl.h"
#include "ui/toolkit/QXBounds.h"
#include "ui/toolkit/QXClip.h"
#include "ui/toolkit/QXLayout.h"
#include "ui/toolkit/QXMaterial.h"
#include "ui/toolkit/QXUtils.h"

namespace qx {

void RegisterToolkitUtilities() {
    RegisterToolkitUtilityComponents();
    RegisterToolkitLayoutComponents();
    RegisterToolkitMaterialComponents();
    RegisterToolkitClipComponents();
    RegisterToolkitBoundsComponents();
    RegisterTipComponents();
}

}  // namespace qx
