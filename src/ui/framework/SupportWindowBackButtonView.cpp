/*
 * Switches the three back-button elements of a view's own table on or off when the view wakes,
 * following what the device reports.
 */
#include "ui/framework/SupportWindowBackButtonView.h"

#include "app/QXUserInfo.h"
#include "framework/QXRefDataBaseExtension.h"

namespace qx {

void SupportWindowBackButtonView::_OnAwake() {
    QXRefBehaviour::_OnAwake();
    auto table = RefData();
    if (!table) return;
    const bool left = QXDeviceInfo::IsSupportLeftBackButton();
    QXRefDataBaseExtension::SetVisiableX(*table, WindowBackButton,
                                         QXDeviceInfo::IsSupportWindowBackButton());
    QXRefDataBaseExtension::SetVisiableX(*table, LeftBackButton, left);
    // Exactly one of the left and right buttons is asked for, whatever the window variant does.
    QXRefDataBaseExtension::SetVisiableX(*table, RightBackButton, !left);
}

}  // namespace qx
