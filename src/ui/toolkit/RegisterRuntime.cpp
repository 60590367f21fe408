#include "ui/toolkit/RegisterRuntime.h"

#include "engine/ComponentTypes.h"
#include "ui/toolkit/language/TemplateLocaliztionUITexture.h"
#include "ui/toolkit/utils/QXRuntimeTracker.h"

namespace qx {

void RegisterRuntimeComponents() {
    engine::ComponentTypes::Register<QXRuntimeTracker>("QXRuntimeTracker");
    engine::ComponentTypes::Register<QXFixShader>("QXFixShader");
    engine::ComponentTypes::Register<TemplateLocaliztionUITexture>("TemplateLocaliztionUITexture");
}

}  // namespace qx
