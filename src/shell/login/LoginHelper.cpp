/*
 * Settles which login server the client talks to, and switches it when another is picked. On awake
 * the address comes from the preferences or, failing that, from the first login address of the URL
 * data; it is shown in the list and handed to Apply. Apply serves both the awake and a pick: it
 * stores the text, parses it with Split and reconnects. A pick, and a confirmed clearing of the
 * account, end in a relogin through GameMgr.
 */
#include "shell/login/LoginHelper.h"

#include <charconv>

#include "app/GameMgr.h"
#include "app/QXUserInfo.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "framework/QXLoader.h"
#include "framework/SceneExtensions.h"
#include "framework/XLogger.h"
#include "netrecords/QXAddress.h"
#include "netrecords/QXURL.h"
#include "network/SocketClient.h"
#include "network/URLMgr.h"
#include "protocol/ConfirmmationResponse.h"
#include "shell/login/LoginScreen.h"
#include "shell/login/LoginTimes.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "utility/QXPrefs.h"
#include "widgets/EventDelegate.h"
#include "widgets/Markup.h"

namespace qx::shell::login {

namespace msg = com::tolvo::messages;

void LoginHelper::Load(engine::Ref<engine::Transform> root) {
    auto onLoaded = [root](engine::Ref<engine::GameObject> go, bool error) {
        if (!go || error) return;
        TransformExtension::Default(engine::Ref<engine::Transform>(&go->transform()), root);
    };
    try {
        QXLoader::Load<engine::GameObject>(TemplateId, QXLResType::TemplateUIComponent,
                                           QXLoader::OnLoaded<engine::GameObject>(onLoaded), {},
                                           QXLoader::DefaultPrority);
    } catch (const std::exception& e) {
        XLogger::LogException(e);
    }
}

// Needs exactly one colon, a host and a port from 1 to 65535. "host:8080" gives {"host", 8080};
// "host", ":8080" and "a:b:80" give none.
std::optional<std::pair<std::string, int32_t>> LoginHelper::Split(const std::string& address) {
    const auto colon = address.find(':');
    if (colon == std::string::npos || address.find(':', colon + 1) != std::string::npos)
        return std::nullopt;
    const std::string host = address.substr(0, colon);
    const std::string port = address.substr(colon + 1);
    int32_t value = 0;
    auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
    // from_chars stops at the first character that is no digit, so "80x" reads as 80 and only the
    // check on end turns it down. An empty port fails through ec, as does a number too large for
    // int32_t.
    if (host.empty() || ec != std::errc() || end != port.data() + port.size() || value <= 0 ||
        value > 65535)
        return std::nullopt;
    return std::make_pair(host, value);
}

void LoginHelper::VisitFields(engine::FieldVisitor& v) {
    QXBehaviour::VisitFields(v);
    v.Field("popList", popList);
    v.Field("label", label);
}

void LoginHelper::_OnAwake() {
    std::string address = utility::Prefs::GetString(PP_URLPopList);
    if (address.empty()) {
        try {
            auto login = URLMgr::Instance().LoginURL();
            if (login && login->get_Address() && !login->get_Address()->empty()) {
                const auto& first = login->get_Address()->front();
                if (first) {
                    address = first->get_Ip().value_or(std::string());
                    // A port of 0 adds nothing. An Ip without a colon then fails in Split, so
                    // Apply stores it but opens no connection.
                    if (first->get_Port() != 0) address += ":" + std::to_string(first->get_Port());
                }
            }
        } catch (const std::exception& e) {
            XLogger::LogException(e);
        }
    }
    if (address.empty()) return;
    if (popList) {
        // A throw-away value first, so the address counts as a fresh selection; neither is a
        // pick of the player's, so the list's handlers do not hear them.
        auto delegates = std::move(popList->onChange);
        // A moved-from container has no promised content, so it is emptied explicitly before
        // set_value can call what might be left in it.
        popList->onChange.clear();
        auto listeners = std::move(popList->listeners);
        popList->listeners = widgets::CallbackList();
        popList->set_value("Temp" + FormatLoginTime(LoginClock::now()));
        popList->set_value(address);
        popList->onChange = std::move(delegates);
        popList->listeners = std::move(listeners);
    }
    // Escaping makes the label show the address literally instead of reading parts of it as
    // markup.
    if (label) label->set_text(widgets::EscapeMarkup(address));
    Apply(address);
}

void LoginHelper::Apply(const std::string& address) {
    // Stored before it is parsed: an address that Split refuses is still remembered, while the
    // present connection is left alone.
    utility::Prefs::SetString(PP_URLPopList, address);
    utility::Prefs::Save();
    const auto parts = Split(address);
    if (!parts) return;
    SocketClient::instance().Disconnect();
    GameMgr::ConnectToLoginServer(parts->first, parts->second);
}

void LoginHelper::OnPopList() {
    if (!popList) return;
    // The switch of server comes first, so the relogin starts after the old connection has been
    // dropped.
    Apply(popList->value());
    if (GameMgr::HasInstance()) GameMgr::Instance()->Relogin(false);
}

void LoginHelper::OnClear() {
    engine::Ref<LoginHelper> self(this);
    auto ask = std::make_shared<msg::ConfirmmationResponse>(
        0, 0, ConstDict::Instance().Get(kClearConfirmText), false);
    DialogMgr::Instance().OpenConfirmmationDialog(ask, [self](bool ok) {
        if (!ok) return;
        ClearAccountOfAddress();
        if (GameMgr::HasInstance()) GameMgr::Instance()->Relogin(false);
    });
}

void LoginHelper::ClearAccountOfAddress() {
    QXUserInfo::Reset();
    QXUserInfo::SetSdkLoginValue(QXUserInfo::YSDK_OpenId, "");
    QXUserInfo::SetSdkLoginValue(QXUserInfo::YSDK_Token, "");
    QXUserInfo::SetSdkLoginValue(QXUserInfo::YSDK_TokenTime, "");
    utility::Prefs::SetString(QXUserInfo::PP_UserName, "");
    // LoginCoreUI::OnLogined measures its announcement throttle from this time, so the throttle is
    // reset together with the account.
    utility::Prefs::SetString(LoginCoreUI::PP_Logined_Time, "");
    utility::Prefs::Save();
}

void RegisterLoginHelper() {
    engine::ComponentTypes::Register<LoginHelper>("LoginHelper");
    widgets::EventDelegate::Register<LoginHelper>("OnPopList", &LoginHelper::OnPopList);
    QXTriggerDelegate::Register<LoginHelper>("OnClear", &LoginHelper::OnClear);
    QXTriggerDelegate::Register<LoginHelper>("OnRepair", &LoginHelper::OnRepair);
}

}  // namespace qx::shell::login
