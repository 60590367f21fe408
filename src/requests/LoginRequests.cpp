// The session builders with steps of their own: the login (session id, the client's own fields,
// the client-log report), entering a server, and entering the game.
#include <string>
#include <utility>

#include "app/ClientLogHelper.h"
#include "app/QXUserInfo.h"
#include "app/callbacks/QXFirebaseSupport.h"
#include "app/sdk/SDKInfo.h"
#include "data/QXLocalizationMgr.h"
#include "network/NetMgr.h"
#include "protocol/EnterGameRequest.h"
#include "protocol/LoginRequest.h"
#include "protocol/ServerRequest.h"
#include "requests/RequestCore.h"
#include "requests/RequestLanguage.h"
#include "requests/SessionRequests.h"
#include "utility/QXPrefs.h"

namespace qx::RequestFactory {
namespace {
using namespace com::tolvo::messages;

constexpr int8_t kChangePassword = 2;
constexpr int32_t kLoginLogOp = 79;
constexpr int32_t kEnterServerLogOp = 90;
constexpr int8_t kEnterServer = 1;
constexpr int16_t kGeneralVersion = 2;

std::string LoginLanguage() {
    if (auto language = QXServices::Instance().GetService<IRequestLanguage>())
        return language->CurrentLanguage();
    std::string stored = utility::Prefs::GetString(kRequestLanguagePref, std::string());
    if (!stored.empty()) return stored;
    return LanguageName(QXLocalizationMgr::DeviceLanguage());
}

int32_t LoginType() {
    if (QXFirebaseSupport::IsEnableFirebaseLogin()) return QXFirebaseSupport::GetLoginReqType();
    return SDKInfo::Instance().GetLoginReqType();
}
}  // namespace

void GetLoginRequest(int8_t reqType, std::optional<std::string> userName,
                     std::optional<std::string> password, std::optional<std::string> newPassword) {
    // A password change keeps the session it is made in.
    if (reqType != kChangePassword) NetMgr::Instance().SetSessionId(0);
    const SDKInfo& sdk = SDKInfo::Instance();
    // Kept for the report: the texts move into the record.
    const std::string reportedName = userName.value_or(std::string());
    auto record = std::make_shared<LoginRequest>();
    record->set_ReqType(reqType);
    record->set_UserName(std::move(userName));
    record->set_Password(std::move(password));
    record->set_NewPassword(std::move(newPassword));
    record->set_Publisher(std::to_string(sdk.Publisher()));
    record->set_Client_type(std::to_string(sdk.ClientType()));
    record->set_Client_version(sdk.ClientVersion());
    record->set_LoginType(LoginType());
    record->set_Version(SDKInfo::GetClientVersion());
    record->set_PackageName(sdk.PackageName());
    record->set_Language(LoginLanguage());
    const auto kind = static_cast<uint8_t>(reqType);
    if (kind == 0 || kind == 1) {
        // The report names the open user id; no password argument ever reaches it.
        const std::string openId = sdk.OpenUserId();
        ClientLogHelper::SendAccountLog(kLoginLogOp, "ReqType=[" + std::to_string(reqType) +
                                                         "] UserName=[" + reportedName +
                                                         "] OpenId=[" + openId + "]");
    }
    _sendRequest(5, std::move(record));
}

void SendServerRequest(int8_t reqType, int32_t server_id, int32_t user_id) {
    if (reqType == kEnterServer) {
        // The server chosen is the current one before anything answers.
        QXUserInfo::GameServerId() = server_id;
        ClientLogHelper::SendAccountLog(kEnterServerLogOp);
    }
    auto record = std::make_shared<ServerRequest>();
    record->set_ReqType(reqType);
    record->set_Server_id(server_id);
    record->set_User_id(user_id);
    _sendRequest(4, std::move(record));
}

void SendEnterGameRequest() {
    const SDKInfo& sdk = SDKInfo::Instance();
    auto record = std::make_shared<EnterGameRequest>();
    record->set_GeneralVersion(kGeneralVersion);
    record->set_ClientType(sdk.ClientType());
    record->set_Client_version(sdk.ClientVersion());
    _sendRequest(6, std::move(record));
}

}  // namespace qx::RequestFactory
