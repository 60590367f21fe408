/*
 * Turns button codes into dialog state, closing and answers. Both dialogs close through the base
 * class, which uses the view's callbacks where they are bound.
 */
#include "app/probes/PermissionDialogs.h"

#include "app/probes/QXPermissionCtrl.h"
#include "app/sdk/QXGameSdkPlugin.h"
#include "framework/QXTickHelper.h"

namespace qx {

void PermissionDialogBase::OnClose() {
    closed_ = true;
    if (onClose) onClose();
}

void PermissionDialogBase::OnCloseWith(std::function<void()> onEnd) {
    closed_ = true;
    if (onCloseWith) {
        onCloseWith(std::move(onEnd));
        return;
    }
    // Without a view there is no animation to wait for, so the end is reported at once.
    if (onEnd) onEnd();
}

void MobilePermissionDialog::OnFunction(int32_t code) {
    if (code != ConfirmButton) return;
    OnClose();
    // Not bound to the dialog, which is already closed when the request runs.
    QXTickHelper::WaitforNoBind(
        QXTickHelper::Action(&QXPermissionCtrl::RequestUserAuthorizedPermission),
        RequestDelayFrames, FramePoint::EndOfFrame);
    Answered(true);
}

void UserAgreementDialog::_OnAwake() {
    for (int i = 0; i < 3; ++i) Show(i);
}

void UserAgreementDialog::OnFunction(int32_t code) {
    if (code >= FirstBoxButton && code < FirstBoxButton + 3) {
        // Code 101, for example, flips index 1, the second box.
        int index = code - FirstBoxButton;
        agree_[index] = !agree_[index];
        Show(index);
        return;
    }
    // The first two boxes are required; the third only decides whether push messages are enabled.
    if (code != ConfirmButton || !agree_[0] || !agree_[1]) return;
    QXGameSdkPlugin::SetPushEnable(agree_[2]);
    // The animation may outlive the dialog: its end holds the callback itself.
    OnCloseWith([answer = answer()] {
        if (answer) answer(true);
    });
}

}  // namespace qx
