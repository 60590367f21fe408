/*
 * Keeps one list of required permissions for the process and answers from it whether the privacy
 * dialog is needed. Permissions() builds that list lazily, and the check, the extension and the
 * request all go through it. Acceptance of the agreement is read from the preferences under a key
 * that carries the agreement version.
 */
#include "app/probes/QXPermissionCtrl.h"

#include <algorithm>

#include "app/QXGameInfo.h"
#include "app/sdk/QXGameSdkPlugin.h"
#include "base/Format.h"
#include "base/StaticReset.h"
#include "data/ConstDict.h"
#include "device/Permissions.h"
#include "framework/QXServices.h"
#include "utility/QXPrefs.h"

namespace qx {

namespace {
struct State {
    // Held by pointer because Permissions() hands it out. A static reset puts a new list here,
    // while earlier holders keep the old one.
    std::shared_ptr<std::vector<std::string>> permissions =
        std::make_shared<std::vector<std::string>>();
    int32_t permissionVersion = 0;
};
State& state() {
    static State s;
    return s;
}
StaticResetRegistration resetState([] { state() = State{}; });

bool Holds(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}
}  // namespace

const std::vector<std::string>& QXPermissionCtrl::DefaultPermissions() {
    static const std::vector<std::string> defaults{"android.permission.READ_EXTERNAL_STORAGE",
                                                   "android.permission.WRITE_EXTERNAL_STORAGE"};
    return defaults;
}

std::string QXPermissionCtrl::UserAgreementPrefsKey() {
    auto dict = QXServices::Instance().GetService<IConstData>();
    int32_t version = dict ? dict->GetI32(AgreementVersionConst, 0) : 0;
    // The version is part of the key, so raising it from 3 to 4 makes the stored acceptance under
    // "PP_UserAgreement_3" irrelevant and the agreement is asked for again.
    return Format(UserAgreementKeyFormat, version);
}

std::shared_ptr<std::vector<std::string>> QXPermissionCtrl::Permissions() {
    auto& list = *state().permissions;
    auto extra = QXGameInfo::ExtPermissions();
    const bool hasExtra = extra && !extra->empty();
    // A list that still has the size of the defaults is rebuilt once publisher extras are there,
    // since they may arrive after the first call. A longer list is left alone, which keeps the
    // names from AddExtendPermission. The rebuild happens in place, so holders of the pointer see
    // it.
    if (list.empty() || (list.size() == DefaultPermissions().size() && hasExtra)) {
        list.clear();
        list = DefaultPermissions();
        if (hasExtra)
            for (const auto& name : *extra)
                if (!Holds(list, name)) list.push_back(name);
    }
    return state().permissions;
}

bool QXPermissionCtrl::HasUserAuthorizedPermission() {
    auto list = Permissions();
    for (const auto& name : *list)
        if (!device::Permissions::Check(name)) return false;
    return true;
}

bool QXPermissionCtrl::IsNeedPrivancy() {
    return !HasUserAuthorizedPermission() ||
           utility::Prefs::GetInt(UserAgreementPrefsKey(), 0) == 0;
}

void QXPermissionCtrl::AddExtendPermission(const std::vector<std::string>& extends) {
    auto list = Permissions();
    for (const auto& name : extends)
        if (!Holds(*list, name)) list->push_back(name);
}

void QXPermissionCtrl::RequestUserAuthorizedPermission() {
    std::string joined;
    // The state's own pointer keeps the list alive during the loop, not the temporary one returned
    // here. With two names missing the text is "A#B", with one it has no separator.
    for (const auto& name : *Permissions()) {
        if (device::Permissions::Check(name)) continue;
        if (!joined.empty()) joined += "#";
        joined += name;
    }
    QXGameSdkPlugin::RequestPermission(joined);
}

int32_t QXPermissionCtrl::PermissionVersion() { return state().permissionVersion; }
void QXPermissionCtrl::SetPermissionVersion(int32_t value) { state().permissionVersion = value; }

}  // namespace qx
