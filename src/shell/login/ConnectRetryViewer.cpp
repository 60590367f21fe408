/*
 * Brings the connection retry screen to the front and hooks its button handler up by name. When
 * the screen comes forward it marks itself top viewer, shows itself, then takes the focus.
 */
#include "shell/login/ConnectRetryViewer.h"

#include "engine/ComponentTypes.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "widgets/EventDelegate.h"

namespace qx {

void ConnectRetryViewer::_OnForceground(bool topViewerIsfullScreen) {
    (void)topViewerIsfullScreen;
    // While the application quits, the screen's state is left untouched.
    if (QXBaseBehaviour::ApplicationIsQuitting()) return;
    IsTopViewer = true;
    SetVisiable(true);
    _SetFocus(true);
}

void RegisterConnectRetryViewer() {
    engine::ComponentTypes::RegisterOnce<ConnectRetryViewer>("ConnectRetryViewer");
    QXTriggerDelegate::Register<ConnectRetryViewer>("UnLockNet", &ConnectRetryViewer::UnLockNet);
    widgets::EventDelegate::Register<ConnectRetryViewer>("UnLockNet",
                                                         &ConnectRetryViewer::UnLockNet);
}

}  // namespace qx
