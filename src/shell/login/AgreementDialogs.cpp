/*
 * Queues the agreement dialogs and joins their views to the logic objects that decide what a click
 * does. Each view creates its logic in _OnInit, Bind routes closing and the answer back through
 * the view, and OnFunction forwards button codes until the logic is closed. The agreement view
 * also redraws its tick marks from the logic after each click.
 */
#include "shell/login/AgreementDialogs.h"

#include "app/probes/QXPermissionCtrl.h"
#include "engine/ComponentTypes.h"
#include "framework/XLogger.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "utility/QXPrefs.h"

namespace qx::shell {

bool UsesAgreementDialog() { return QXPermissionCtrl::PermissionVersion() == 1; }

void OpenAgreementDialog(std::function<void()> onAccepted) {
    auto& dialogs = DialogMgr::Instance();
    // Both go to the queue at once: the permission prompt shows first, the agreement after it.
    if (!QXPermissionCtrl::HasUserAuthorizedPermission())
        dialogs.MobilePermissionDialog(PermissionDialogComponent, nullptr);
    dialogs.ApplicationAgreementDialog(
        AgreementDialogComponent, [onAccepted = std::move(onAccepted)](bool accepted) {
            // A refusal writes nothing and does not run onAccepted, so the preference stays as it
            // was.
            if (!accepted) return;
            utility::Prefs::SetInt(QXPermissionCtrl::UserAgreementPrefsKey(), 1);
            // Saved before the callback, so the acceptance is already stored whatever onAccepted
            // goes on to do.
            utility::Prefs::Save();
            XLogger::Log("The user agreement was accepted");
            if (onAccepted) onAccepted();
        });
}

namespace {

// The logic closes through the view, which plays the closing and leaves the host.
template <class View>
void Bind(View& view, PermissionDialogBase& logic) {
    engine::Ref<View> self(&view);
    logic.onClose = [self] {
        if (self) self->AbstractDialogView::OnClose();
    };
    logic.onCloseWith = [self](std::function<void()> onEnd) {
        if (self) {
            self->AbstractDialogView::OnCloseWith(std::move(onEnd));
        } else if (onEnd) {
            // With no view left to play the closing, the continuation runs directly, so whatever
            // waits on it still happens.
            onEnd();
        }
    };
    // A dialog queued without a callback, as the permission dialog is, gets no answer handler.
    if (const auto& item = view.Data(); item && item->callback) {
        auto callback = item->callback;
        logic.SetAnswer([callback](bool value) { callback(value); });
    }
}

}  // namespace

void MobilePermissionDialogView::_OnInit() {
    AbstractDialogView::_OnInit();
    logic_ = std::make_unique<MobilePermissionDialog>();
    Bind(*this, *logic_);
}

void MobilePermissionDialogView::OnFunction(int32_t code) {
    // Clicks that arrive during the closing animation are ignored.
    if (logic_ && !logic_->closed()) logic_->OnFunction(code);
}

void UserAgreementDialogView::_OnInit() {
    AbstractDialogView::_OnInit();
    logic_ = std::make_unique<UserAgreementDialog>(agree1, agree2, agree3);
    Bind(*this, *logic_);
    // Follows Bind, so the callbacks are in place when the logic wakes; ShowTicks then draws the
    // starting state.
    logic_->_OnAwake();
    ShowTicks();
}

void UserAgreementDialogView::OnFunction(int32_t code) {
    if (!logic_ || logic_->closed()) return;
    logic_->OnFunction(code);
    ShowTicks();
}

void UserAgreementDialogView::ShowTicks() {
    auto table = RefData();
    if (!table || !logic_) return;
    // Elements 1 to 3 of the template's reference data are the tick marks, numbered as
    // ElementShown expects them.
    for (int element = 1; element <= 3; ++element)
        QXRefDataExtension::SetVisiable(*table, element, logic_->ElementShown(element));
}

// Exposes the starting values by name so that the template can fill them; _OnInit passes them to
// the logic.
void UserAgreementDialogView::VisitFields(engine::FieldVisitor& v) {
    AbstractDialogView::VisitFields(v);
    v.Field("agree1", agree1);
    v.Field("agree2", agree2);
    v.Field("agree3", agree3);
}

// These names and handlers have to be registered before a template that uses them is opened.
void RegisterAgreementDialogs() {
    engine::ComponentTypes::RegisterOnce<MobilePermissionDialogView>("MobilePermissionDialog");
    engine::ComponentTypes::RegisterOnce<UserAgreementDialogView>("UserAgreementDialog");
    QXTriggerDelegate::Register<MobilePermissionDialogView>(
        "OnFunction", &MobilePermissionDialogView::OnFunction);
    QXTriggerDelegate::Register<UserAgreementDialogView>("OnFunction",
                                                         &UserAgreementDialogView::OnFunction);
}

}  // namespace qx::shell
