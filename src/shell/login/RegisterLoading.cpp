/*
 * Registers the loading area's components, then fills in the services the client has not provided
 * itself. One shared overlay object stands behind both overlay interfaces and the connection
 * monitor.
 */
#include "framework/QXServices.h"
#include "shell/ShellAreas.h"
#include "shell/login/ConnectRetryViewer.h"
#include "shell/login/HelpViewer.h"
#include "shell/login/LoadingServices.h"
#include "shell/login/StartupNotices.h"
#include "shell/login/SyncScreen.h"
#include "shell/mainui/WebViewScene.h"

namespace qx::shell::loading {

void Register() {
    RegisterLoadLevelComponents();
    RegisterStartupNotices();
    RegisterSyncScreen();
    RegisterWebViewScene();
    RegisterHelpComponents();
    RegisterConnectRetryViewer();
    auto& services = QXServices::Instance();
    auto overlay = LoadingOverlayService::Shared();
    // A service already present is kept, so clients that bring their own must register it before
    // this runs.
    if (!services.GetService<IAppLoadingOverlay>())
        services.Regist<IAppLoadingOverlay>(std::static_pointer_cast<IAppLoadingOverlay>(overlay));
    // The screen stack's view of the overlay, also where the client shows an overlay of its own.
    if (!services.GetService<ISceneLoadingState>())
        services.Regist<ISceneLoadingState>(std::static_pointer_cast<ISceneLoadingState>(overlay));
    // The monitor gets the shared overlay even when IAppLoadingOverlay is served by another
    // object.
    ConnectMonitorManager::SetOverlay(overlay);
    if (!services.GetService<ISceneHelpViewer>())
        services.Regist<ISceneHelpViewer>(std::make_shared<HelpViewerService>());
}

}  // namespace qx::shell::loading
