#include "app/callbacks/QXFirebaseSupport.h"

#include "app/AppRequests.h"
#include "app/AppSeams.h"
#include "app/ClientLogHelper.h"
#include "app/QXGameInfo.h"
#include "app/QXUserInfo.h"
#include "app/callbacks/CallbackSeams.h"
#include "app/sdk/QXGameSdkPlugin.h"
#include "app/sdk/SDKInfo.h"
#include "app/sdk/SdkConstant.h"
#include "base/StaticReset.h"
#include "framework/QXSettingHelper.h"
#include "network/NetMgr.h"

namespace qx {

bool& QXFirebaseSupport::IsInGame() {
    struct Holder {
        bool value = false;
        Holder() {
            RegisterStaticReset([this] { value = false; });
        }
    };
    static Holder holder;
    return holder.value;
}

bool QXFirebaseSupport::IsEnableFirebaseLogin() {
    if (SDKInfo::IsVerifingSoftware()) return false;
    auto publisher = QXGameInfo::PublisherExtraInfo();
    return publisher && publisher->__isset.isSelfFirebase && publisher->get_IsSelfFirebase();
}

QXFirebaseSupport::ELoginMethod QXFirebaseSupport::Method() {
    return static_cast<ELoginMethod>(
        QXSettingHelper::GetI32(SettingKey, static_cast<int32_t>(ELoginMethod::Null)));
}

void QXFirebaseSupport::SetMethod(ELoginMethod method) {
    QXSettingHelper::SetI32(SettingKey, static_cast<int32_t>(method));
}

void QXFirebaseSupport::FastLogin() {
    if (Method() != ELoginMethod::Self) {
        QXGameSdkPlugin::login(SdkConstant::LoginType_Sdk);
        return;
    }
    ClientLogHelper::SendLog(72, SDKInfo::Instance().Publisher(), QXUserInfo::GameServerId(),
                             SDKInfo::Instance().OpenUserId(), std::nullopt);
    if (auto requests = app::Seam<IAppRequests>("guest login request"))
        requests->GetLoginRequest(IAppRequests::LoginKind_Guest, "0", "0", "0");
}

void QXFirebaseSupport::TryLogin(const std::function<void(int32_t)>& loadComp,
                                 const std::function<void()>& selfLoginMethod) {
    IsInGame() = false;
    switch (Method()) {
        case ELoginMethod::Firebase:
            QXGameSdkPlugin::qucikLogin([loadComp] {
                if (loadComp) loadComp(LoginComponentId);
            });
            return;
        case ELoginMethod::Null:
            if (!QXUserInfo::UserName().empty()) {
                if (loadComp) loadComp(LoginComponentId);
                return;
            }
            [[fallthrough]];
        case ELoginMethod::Self:
            SetMethod(ELoginMethod::Self);
            if (selfLoginMethod) selfLoginMethod();
            return;
        default:
            return;
    }
}

void QXFirebaseSupport::SetUserNamePassword(const std::string& userName,
                                            const std::string& password) {
    if (Method() != ELoginMethod::Self) return;
    QXUserInfo::SetUserName(userName);
    QXUserInfo::SetPassword(password);
}

int32_t QXFirebaseSupport::GetLoginReqType() {
    if (Method() == ELoginMethod::Self) return 1;
    return SDKInfo::Instance().GetLoginReqType();
}

void QXFirebaseSupport::Logout() {
    NetMgr::Instance().SetSessionId(0);
    if (Method() == ELoginMethod::Firebase) QXGameSdkPlugin::login(SdkConstant::LoginType_Logout);
}

void QXFirebaseSupport::OnLogoutCallback() {
    SetMethod(ELoginMethod::Null);
    if (IsInGame()) app::GameControl().Relogin(false);
}

}  // namespace qx
