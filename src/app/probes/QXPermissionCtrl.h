#pragma once
// Whether the player has granted the device permissions and accepted the user agreement, and
// the request of the missing permissions through the platform SDK.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qx {

class QXPermissionCtrl {
  public:
    static constexpr int32_t AgreementVersionConst = 350;
    static constexpr const char* UserAgreementKeyFormat = "PP_UserAgreement_{0}";
    // The dialog components and their queue priority.
    static constexpr int32_t AgreementDialogComponent = 141;
    static constexpr int32_t DialogPriority = 60;

    static const std::vector<std::string>& DefaultPermissions();

    // "PP_UserAgreement_{0}" with the current agreement version (constant 350, 0 when absent).
    static std::string UserAgreementPrefsKey();
    // The defaults and the publisher's extra permissions; the same list object on every call.
    static std::shared_ptr<std::vector<std::string>> Permissions();
    // A required permission is missing or the current agreement is not accepted.
    static bool IsNeedPrivancy();
    static bool HasUserAuthorizedPermission();
    static void AddExtendPermission(const std::vector<std::string>& extends);
    // Hands the missing permissions, joined by "#", to the SDK (also when none is missing).
    static void RequestUserAuthorizedPermission();
    static int32_t PermissionVersion();
    static void SetPermissionVersion(int32_t value);
};

}  // namespace qx
