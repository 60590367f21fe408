#include "framework/QXServices.h"
#include "shell/ShellAreas.h"
#include "shell/login/LoadingServices.h"
#include "shell/login/StartupNotices.h"

namespace qx::shell::loading {

void Register() {
    RegisterLoadLevelComponents();
    RegisterStartupNotices();
    auto& services = QXServices::Instance();
    auto overlay = LoadingOverlayService::Shared();
    if (!services.GetService<IAppLoadingOverlay>()) {
        services.Regist<IAppLoadingOverlay>(std::static_pointer_cast<IAppLoadingOverlay>(overlay));
        services.Regist<ISceneLoadingState>(std::static_pointer_cast<ISceneLoadingState>(overlay));
    }
    ConnectMonitorManager::SetOverlay(overlay);
}

}  // namespace qx::shell::loading
