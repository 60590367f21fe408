#pragma once
// The dialog form of the user agreement, chosen when the permission version is 1: the permission
// dialog (template 140), queued first while a permission is missing, and the agreement dialog
// (template 141) with its three tick boxes. The views show the logic of app/probes.
#include <cstdint>
#include <functional>
#include <memory>

#include "app/probes/PermissionDialogs.h"
#include "ui/framework/AbstractDialogView.h"

namespace qx::shell {

inline constexpr int32_t PermissionDialogComponent = 140;
inline constexpr int32_t AgreementDialogComponent = 141;

// Whether the agreement is asked for through the dialogs rather than the agreement screen.
bool UsesAgreementDialog();

// Queues the permission dialog when a permission is missing, then the agreement dialog; its
// acceptance writes the agreement preference, saves and runs `onAccepted` (may be empty).
void OpenAgreementDialog(std::function<void()> onAccepted);

class MobilePermissionDialogView : public AbstractDialogView {
  public:
    void _OnInit() override;
    void OnFunction(int32_t code);

  private:
    std::unique_ptr<MobilePermissionDialog> logic_;
};

class UserAgreementDialogView : public AbstractDialogView {
  public:
    // The boxes' starting values, as the template sets them.
    bool agree1 = false, agree2 = false, agree3 = false;

    void _OnInit() override;
    void OnFunction(int32_t code);
    const UserAgreementDialog* Logic() const { return logic_.get(); }

    void VisitFields(engine::FieldVisitor& v) override;

  private:
    void ShowTicks();
    std::unique_ptr<UserAgreementDialog> logic_;
};

void RegisterAgreementDialogs();

}  // namespace qx::shell
