/*
 * Registers the technique view, then puts one shared service object behind both technique manager
 * interfaces.
 */
#include <memory>

#include "features/gear/GearAreas.h"
#include "features/gear/techniques/TechniqueManager.h"
#include "features/gear/techniques/TechniqueView.h"
#include "framework/QXServices.h"

namespace qx::features::gear::techniques {

void Register() {
    RegisterTechniqueView();
    auto& services = QXServices::Instance();
    // The first interface stands for both: once it is registered, a repeat call keeps the existing
    // service object.
    if (services.GetService<qx::ITechniqueManager>()) return;
    auto cache = std::make_shared<TechniqueServices>();
    services.Regist<qx::ITechniqueManager>(std::static_pointer_cast<qx::ITechniqueManager>(cache));
    services.Regist<dispatch::ITechniqueManager>(
        std::static_pointer_cast<dispatch::ITechniqueManager>(cache));
}

}  // namespace qx::features::gear::techniques
