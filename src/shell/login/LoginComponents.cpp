/*
 * Drives the forms of the login screen: account, quick start, server, registration and password
 * change. Button handlers, registered by name at the end, either ask the screen in UI to load
 * another form or send a request. Whether a login goes out as the game's own request or through
 * the SDK plug-in depends first on the Firebase switch and then on the account kind. The forms
 * share the remembered name and password in QXUserInfo, and the server answer is read back from
 * the screen.
 */
#include "shell/login/LoginComponents.h"

#include "app/QXUserInfo.h"
#include "app/callbacks/QXFirebaseSupport.h"
#include "app/sdk/QXGameSdkPlugin.h"
#include "app/sdk/SDKInfo.h"
#include "app/sdk/SdkConstant.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "framework/XLogger.h"
#include "requests/RequestFactory.h"
#include "shell/login/LoginScreen.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "widgets/EventDelegate.h"
#include "widgets/Markup.h"

namespace qx::shell::login {

namespace {

// These four are the kinds SendLogin passes on as the first argument of the login request.
constexpr int8_t kLogIn = 0;
constexpr int8_t kRegister = 1;
constexpr int8_t kChangePassword = 2;
constexpr int8_t kQuickLogin = 3;
// Belongs to the server request, not to the login kinds, so sharing the number 1 with kRegister is
// no conflict.
constexpr int8_t kEnterServer = 1;

int32_t AccountKind() { return SDKInfo::Instance().LoginType(); }

// A field the template does not bind reads as an empty string, so the requests can be built
// without further checks.
std::string ValueOf(const engine::Ref<widgets::Input>& input) {
    return input ? input->value() : std::string();
}

// Only the password change passes a real newPassword; the other callers fill the place with "0" or
// an empty string.
void SendLogin(int8_t kind, const std::string& user, const std::string& password,
               const std::string& newPassword) {
    RequestFactory::GetLoginRequest(kind, user, password, newPassword);
}

}  // namespace

// ---------------------------------------------------------------- base

void LoginComponent::NextComponent(int32_t id) {
    // Without a screen the request is dropped.
    if (UI) UI->LoadComponent(id);
}

void LoginComponent::OnAccount() { NextComponent(LoginComponents::Account); }

// Destroys the whole game object, and with it the other components on it.
void LoginComponent::DestroySelf() { engine::Destroy(engine::Ref<engine::Object>(&gameObject())); }

// ---------------------------------------------------------------- account form

void StartGameScript::VisitFields(engine::FieldVisitor& v) {
    LoginComponent::VisitFields(v);
    v.Field("inputUserName", inputUserName);
    v.Field("inputPassWord", inputPassWord);
    v.Field("labelEnter", labelEnter);
}

void StartGameScript::_OnStart() {
    LoginComponent::_OnStart();
    // The fields are filled before the listeners are added, so a change raised by this filling
    // finds none of them. OnReset fills them again with the listeners in place.
    GetUser();
    engine::Ref<StartGameScript> self(this);
    if (inputUserName)
        inputUserName->changeListeners.Add([self] {
            if (self) self->OnInputChanged(true);
        });
    if (inputPassWord)
        inputPassWord->changeListeners.Add([self] {
            if (self) self->OnInputChanged(false);
        });
}

void StartGameScript::GetUser() {
    auto fill = [this] {
        if (inputUserName) inputUserName->set_value(QXUserInfo::UserName());
        if (inputPassWord) inputPassWord->set_value(QXUserInfo::Password());
    };
    // With Firebase login on, its method alone decides and the account kind below is not looked
    // at, even for a method without a case here.
    if (QXFirebaseSupport::IsEnableFirebaseLogin()) {
        switch (QXFirebaseSupport::Method()) {
            case QXFirebaseSupport::ELoginMethod::Self:
                fill();
                break;
            case QXFirebaseSupport::ELoginMethod::Firebase:
                QXUserInfo::SetHasOldAccount(true);
                QXGameSdkPlugin::login(SdkConstant::LoginType_QuickSdk);
                break;
            default:
                break;
        }
        return;
    }
    switch (AccountKind()) {
        case SdkConstant::LoginType_Sdk:
            // OnBackView reads this flag later when it picks the form to return to.
            QXUserInfo::SetHasOldAccount(true);
            break;
        // Opening the form already starts the SDK login here; the player does not have to press
        // anything.
        case SdkConstant::LoginType_QuickSdk:
            QXUserInfo::SetHasOldAccount(true);
            QXGameSdkPlugin::login(SdkConstant::LoginType_QuickSdk);
            break;
        case SdkConstant::LoginType_Self:
            fill();
            break;
        default:
            break;
    }
}

void StartGameScript::OnInputChanged(bool isName) {
    const auto& input = isName ? inputUserName : inputPassWord;
    if (!input) return;
    const std::string text = input->value();
    // The parent of the label is switched on with the first text entered, and clearing the field
    // does not hide it again.
    if (!text.empty() && labelEnter && labelEnter->transform().parent())
        labelEnter->transform().parent()->gameObject().SetActive(true);
    const std::string remembered = isName ? QXUserInfo::UserName() : QXUserInfo::Password();
    // isLogin means the text differs from the remembered one. With "user1" remembered, typing
    // "user12" sets it and shows the kDiffers text; going back to "user1" clears it and shows
    // kSame. OnLogin uses the flag to choose its path.
    isLogin = text != remembered;
    if (labelEnter) labelEnter->set_text(ConstDict::Instance().Get(isLogin ? kDiffers : kSame));
}

void StartGameScript::OnLogin() {
    // Unchanged input means the remembered account, which may enter the known server directly.
    // Changed input has to log in with the new values first.
    if (!isLogin) {
        OnToGame();
        return;
    }
    const std::string user = ValueOf(inputUserName);
    const std::string password = ValueOf(inputPassWord);
    if (QXFirebaseSupport::IsEnableFirebaseLogin()) {
        if (QXFirebaseSupport::Method() != QXFirebaseSupport::ELoginMethod::Self)
            QXGameSdkPlugin::login(SdkConstant::LoginType_QuickSdk);
        else
            SendLogin(kLogIn, user, password, "0");
        return;
    }
    // Only the game's own accounts use the typed name and password; for the other kinds the
    // plug-in runs its own login.
    if (AccountKind() == SdkConstant::LoginType_Self)
        SendLogin(kLogIn, user, password, "0");
    else
        QXGameSdkPlugin::login(SdkConstant::LoginType_QuickSdk);
}

void StartGameScript::OnToGame() {
    const auto server = UI ? UI->SResponse() : nullptr;
    // A known server with a state above 0 is entered at once. With no answer yet, or a state of 0
    // or less, a login is sent instead.
    if (server && server->get_State() > 0) {
        RequestFactory::SendServerRequest(kEnterServer, server->get_Server_id(), 0);
        return;
    }
    SendLogin(kLogIn, ValueOf(inputUserName), ValueOf(inputPassWord), "0");
}

void StartGameScript::OnToRegristration() { NextComponent(LoginComponents::Registration); }

void StartGameScript::OnToModifyPassword() { NextComponent(LoginComponents::ModifyPassword); }

void StartGameScript::OnBackView() {
    // Both conditions are needed for the server form; an own account without the old-account flag
    // goes back to the entry form.
    if (AccountKind() == SdkConstant::LoginType_Self && QXUserInfo::HasOldAccount())
        NextComponent(LoginComponents::SelfServer);
    else
        NextComponent(LoginComponents::SelfEntry);
}

void StartGameScript::OnReset() { GetUser(); }

// ---------------------------------------------------------------- quick start

bool FastGameScript::TokenUsable(const std::string& storedAt, LoginClock::time_point now) {
    // A missing time passes, unlike one that is present but cannot be read, which is refused
    // below.
    if (storedAt.empty()) return true;
    const auto at = ParseTokenTime(storedAt);
    // A time that does not read is no proof of a fresh token.
    if (!at) return false;
    // Both steps round down: 47 hours count as 1 day and 48 as 2. A token therefore lasts through
    // the whole of day kTokenDays and is refused from (kTokenDays + 1) * 24 hours on.
    const auto days = std::chrono::duration_cast<std::chrono::hours>(now - *at).count() / 24;
    return days <= kTokenDays;
}

void FastGameScript::_OnStart() {
    LoginComponent::_OnStart();
    // This publisher logs in again with the stored id and token. If either is missing or the token
    // is too old, nothing is sent and the form waits for a button.
    if (SDKInfo::IsYSDKPublisher()) {
        const std::string openId = QXUserInfo::SdkLoginValue(QXUserInfo::YSDK_OpenId);
        const std::string token = QXUserInfo::SdkLoginValue(QXUserInfo::YSDK_Token);
        const std::string time = QXUserInfo::SdkLoginValue(QXUserInfo::YSDK_TokenTime);
        if (openId.empty() || token.empty()) return;
        if (!TokenUsable(time, LoginClock::now())) return;
        QXGameSdkPlugin::login(SdkConstant::LoginType_YSDK_Refresh);
        SendLogin(kLogIn, openId, token, "");
        return;
    }
    if (AccountKind() == SdkConstant::LoginType_QuickSdk) {
        // The button is locked before the automatic start, so a press in the first moments does
        // not begin a second login.
        DisableStartButton();
        OnStart();
    }
}

void FastGameScript::DisableStartButton() {
    auto trigger = gameObject().GetComponentInChildren<QXUIEventTrigger>();
    if (!trigger) return;
    trigger->SetState(QXUITriggerState::ShowButDisable);
    // The lock ends by time alone, whatever became of the login. The trigger may be destroyed
    // during the wait, so it is checked again.
    StartRoutineWaitForSeconds(kStartLockSeconds, [trigger] {
        if (trigger) trigger->SetState(QXUITriggerState::Normal);
    });
}

void FastGameScript::OnStart() {
    // The screen can hold back the start; without a screen there is no such check.
    if (UI && !UI->IsCanLogin()) return;
    if (QXFirebaseSupport::IsEnableFirebaseLogin()) {
        QXFirebaseSupport::FastLogin();
        return;
    }
    if (AccountKind() == SdkConstant::LoginType_Self)
        SendLogin(kQuickLogin, "0", "0", "0");
    else
        QXGameSdkPlugin::login(SdkConstant::LoginType_QuickSdk);
}

void FastGameScript::OnLogin(int32_t functionId) {
    if (UI) UI->OnLoginFunc(functionId);
}

void FastGameScript::OnStartQQ() { QXGameSdkPlugin::login(SdkConstant::LoginType_QQ); }

void FastGameScript::OnStartWX() { QXGameSdkPlugin::login(SdkConstant::LoginType_WX); }

// ---------------------------------------------------------------- server

void ServerScript::VisitFields(engine::FieldVisitor& v) {
    LoginComponent::VisitFields(v);
    v.Field("serverName", serverName);
    v.Field("labelTip", labelTip);
}

void ServerScript::_OnStart() {
    LoginComponent::_OnStart();
    // If the screen already has a server answer, it is shown directly. Otherwise a login with the
    // remembered account is sent, and this form shows no server until SResponse is called.
    if (UI && UI->SResponse()) {
        XLogger::Log("ServerScript::Start::1");
        SResponse(UI->SResponse());
        return;
    }
    XLogger::Log("ServerScript::Start::3");
    SendLogin(kLogIn, QXUserInfo::UserName(), QXUserInfo::Password(), "0");
}

void ServerScript::SResponse(std::shared_ptr<msg::ServerResponse> server) {
    // The answer is stored even when null, which clears the earlier one but leaves the labels as
    // they were. OnToGame hands on whatever is stored here.
    sResponse = std::move(server);
    if (!sResponse) return;
    if (serverName) {
        // The name comes from the server, so it is escaped to show its characters as text instead
        // of having them read as label markup.
        serverName->set_text(
            widgets::EscapeMarkup(sResponse->get_Server_name().value_or(std::string())));
        // White for a state above 0, grey for the rest; StartGameScript::OnToGame draws the line
        // at the same value.
        serverName->set_color(sResponse->get_State() > 0 ? engine::Color{1, 1, 1, 1}
                                                         : engine::Color{0.5f, 0.5f, 0.5f, 1});
    }
    if (labelTip) labelTip->gameObject().SetActive(true);
}

void ServerScript::OnToServerList() { NextComponent(LoginComponents::ServerList); }

void ServerScript::OnToGame() {
    if (UI) UI->GotoGame(sResponse);
}

// ---------------------------------------------------------------- registration, password

void RegristrationScript::VisitFields(engine::FieldVisitor& v) {
    LoginComponent::VisitFields(v);
    v.Field("inputUserName", inputUserName);
    v.Field("inputPassWord", inputPassWord);
}

void RegristrationScript::OnRegistration() {
    SendLogin(kRegister, ValueOf(inputUserName), ValueOf(inputPassWord), "0");
}

void RegristrationScript::OnBackView() {
    if (UI) UI->ToRecommendedServer();
}

void ModifyPasswordScript::VisitFields(engine::FieldVisitor& v) {
    LoginComponent::VisitFields(v);
    v.Field("inputUserName", inputUserName);
    v.Field("inputPassWord1", inputPassWord1);
    v.Field("inputPassWord2", inputPassWord2);
}

void ModifyPasswordScript::_OnStart() {
    LoginComponent::_OnStart();
    // Only the name is filled in; the player has to type both passwords.
    if (inputUserName) inputUserName->set_value(QXUserInfo::UserName());
}

void ModifyPasswordScript::OnModifyPassword() {
    // The first password field goes out as the current password and the second as the new one.
    SendLogin(kChangePassword, ValueOf(inputUserName), ValueOf(inputPassWord1),
              ValueOf(inputPassWord2));
}

void ModifyPasswordScript::OnBackView() {
    if (UI) UI->ToRecommendedServer();
}

// ---------------------------------------------------------------- registration

void RegisterLoginComponents() {
    using D = QXTriggerDelegate;
    engine::ComponentTypes::Register<StartGameScript>("StartGameScript");
    engine::ComponentTypes::Register<FastGameScript>("FastGameScript");
    engine::ComponentTypes::Register<ServerScript>("ServerScript");
    engine::ComponentTypes::Register<RegristrationScript>("RegristrationScript");
    engine::ComponentTypes::Register<ModifyPasswordScript>("ModifyPasswordScript");
    // These handlers are registered once, for the base class that the forms derive from.
    D::Register<LoginComponent>("NextComponent", &LoginComponent::NextComponent);
    D::Register<LoginComponent>("OnAccount", &LoginComponent::OnAccount);
    D::Register<LoginComponent>("DestroySelf", &LoginComponent::DestroySelf);
    // OnLogin, OnToGame and OnBackView occur in more than one class, so the template argument
    // matters: it ties the name to the right form.
    D::Register<StartGameScript>("OnLogin", &StartGameScript::OnLogin);
    D::Register<StartGameScript>("OnToGame", &StartGameScript::OnToGame);
    D::Register<StartGameScript>("OnToRegristration", &StartGameScript::OnToRegristration);
    D::Register<StartGameScript>("OnToModifyPassword", &StartGameScript::OnToModifyPassword);
    D::Register<StartGameScript>("OnBackView", &StartGameScript::OnBackView);
    D::Register<StartGameScript>("OnReset", &StartGameScript::OnReset);
    D::Register<FastGameScript>("OnStart", &FastGameScript::OnStart);
    // Unlike the account form's OnLogin, this one takes a function id and passes it to the screen.
    D::Register<FastGameScript>("OnLogin", &FastGameScript::OnLogin);
    D::Register<FastGameScript>("OnStartQQ", &FastGameScript::OnStartQQ);
    D::Register<FastGameScript>("OnStartWX", &FastGameScript::OnStartWX);
    D::Register<ServerScript>("OnToServerList", &ServerScript::OnToServerList);
    D::Register<ServerScript>("OnToGame", &ServerScript::OnToGame);
    D::Register<RegristrationScript>("OnRegistration", &RegristrationScript::OnRegistration);
    D::Register<RegristrationScript>("OnBackView", &RegristrationScript::OnBackView);
    D::Register<ModifyPasswordScript>("OnModifyPassword", &ModifyPasswordScript::OnModifyPassword);
    D::Register<ModifyPasswordScript>("OnBackView", &ModifyPasswordScript::OnBackView);
}

}  // namespace qx::shell::login
