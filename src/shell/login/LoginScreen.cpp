/*
 * Drives the login screen from its background to the request that enters a server. _OnAwake leads
 * to LoadUI, then Init, which opens the announcement if there is one and goes on to OnContinue,
 * where LoginViewScript chooses the login component. LoadComponent keeps one component mounted at
 * a time and drops loads that a newer one has overtaken. When a server record arrives, SResponse
 * passes it to the mounted server component or loads that component. Button events come in through
 * _OnFunction and the registered triggers, and asynchronous callbacks hold a Ref to the screen
 * that they test before use.
 */
#include "shell/login/LoginScreen.h"

#include <chrono>
#include <ctime>

#include "app/AppURLs.h"
#include "app/ClientLogHelper.h"
#include "app/GameMgr.h"
#include "app/PlaySetting.h"
#include "app/QXGameInfo.h"
#include "app/QXUserInfo.h"
#include "app/callbacks/QXFirebaseSupport.h"
#include "app/probes/QXPermissionCtrl.h"
#include "app/sdk/QXGameSdkPlugin.h"
#include "app/sdk/SDKInfo.h"
#include "app/sdk/SdkConstant.h"
#include "base/StaticReset.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "engine/Fields.h"
#include "engine/ParticleSystem.h"
#include "framework/QXLoader.h"
#include "framework/QXRefDataBaseExtension.h"
#include "framework/SceneExtensions.h"
#include "framework/XLogger.h"
#include "network/URLMgr.h"
#include "protocol/ConfirmmationResponse.h"
#include "requests/RequestFactory.h"
#include "shell/login/AgreementDialogs.h"
#include "shell/login/LoginComponents.h"
#include "shell/login/LoginHelper.h"
#include "shell/login/LoginTimes.h"
#include "shell/mainui/SystemSettings.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/SceneMgr.h"
#include "ui/framework/SceneMgrSeams.h"
#include "ui/framework/SceneTemplateManager.h"
#include "utility/QXPrefs.h"
#include "widgets/Label.h"

namespace qx::shell::login {

namespace {

using Ext = QXRefDataBaseExtension;
constexpr int32_t kComponentPriority = 50;
constexpr int32_t kDialogPriority = 60;
constexpr int8_t kDeleteAccountRequest = 6;
constexpr int8_t kEnterServer = 1;

bool IsSelfAccountKind() { return SDKInfo::Instance().LoginType() == SdkConstant::LoginType_Self; }

// Gives an empty Ref both when the table has no such object and when the object carries no label,
// so callers need a single test.
engine::Ref<widgets::Label> LabelAt(IQXRefData& table, int32_t id) {
    auto go = table.GetEngineElementSceneObject(id);
    return go ? go->GetComponent<widgets::Label>() : engine::Ref<widgets::Label>();
}

}  // namespace

// ---------------------------------------------------------------- rows

void LoginCoreUI::SResponse(std::shared_ptr<msg::ServerResponse> record) {
    // The record is kept on the screen even when no server component is mounted to take it.
    sResponse = std::move(record);
    if (auto* server = dynamic_cast<ServerScript*>(currentComp_.Get())) {
        server->SResponse(sResponse);
        return;
    }
    // Only an empty mount, the account form and the quick start give way to the server component.
    // Registration and password change stay, so a record arriving late does not throw away what
    // the player is typing.
    if (!currentComp_ || dynamic_cast<StartGameScript*>(currentComp_.Get()) ||
        dynamic_cast<FastGameScript*>(currentComp_.Get()))
        ToRecommendedServer();
}

dispatch::ILoginComponent* LoginCoreUI::currentComp() {
    return currentComp_ ? static_cast<dispatch::ILoginComponent*>(currentComp_.Get()) : nullptr;
}

void LoginCoreUI::OnLogined() {
    if (!IsShown(kAnnouncement)) return;
    // Without a stored time that parses there is nothing to measure from, and the announcement
    // opens at once.
    const auto stored = ParseLoginTime(utility::Prefs::GetString(PP_Logined_Time));
    if (stored) {
        const auto span = LoginClock::now() - *stored;
        auto& dict = ConstDict::Instance();
        const int32_t days = dict.GetI32DictValue(kAnnouncementThrottle, 1, 0);
        const int32_t seconds = dict.GetI32DictValue(kAnnouncementThrottle, 2, 0);
        // Entry 1 of the throttle counts days and wins when it is at least 1; otherwise entry 2
        // counts seconds. With days = 2, an announcement opened 47 hours ago stays closed and one
        // opened 49 hours ago opens again. The days are spans of 24 hours, not calendar dates.
        if (days >= 1) {
            if (span <= std::chrono::hours(24) * days) return;
        } else if (span <= std::chrono::seconds(seconds)) {
            return;
        }
    }
    OpenAnnouncement(nullptr);
}

// ---------------------------------------------------------------- opening

void LoginCoreUI::LoadLanguagePanel() {
    auto table = RefData();
    if (!table || !table->Exist(kLanguagePanel)) return;
    engine::Ref<LoginCoreUI> self(this);
    auto onLoaded = [self](engine::Ref<engine::GameObject> go, bool error) {
        if (!go || error) return;
        engine::Ref<engine::Transform> mount;
        // The mount is looked up when the load ends, not when it is asked for, since the screen
        // may be gone by then. In that case the loaded object is destroyed, as nothing else would
        // own it.
        if (self)
            if (auto t = self->RefData()) mount = t->GetEngineElementTransform(kLanguagePanel);
        if (!mount) {
            engine::Destroy(engine::Ref<engine::Object>(go));
            return;
        }
        TransformExtension::Default(engine::Ref<engine::Transform>(&go->transform()), mount);
    };
    try {
        QXLoader::Load<engine::GameObject>(LanguagePanelTemplate, QXLResType::TemplateUIComponent,
                                           QXLoader::OnLoaded<engine::GameObject>(onLoaded), {},
                                           kComponentPriority);
    } catch (const std::exception& e) {
        XLogger::LogException(e);
    }
}

// LoadUI has to be reached on each path while the screen lives, because the connection is started
// from there: directly for other scene versions, from the load callback for version 1, and from
// the catch when the load throws.
void LoginCoreUI::_OnAwake() {
    QXSceneViewerNoneResponse::_OnAwake();
    LoadLanguagePanel();
    if (SDKInfo::IsVerifingSoftware()) SetShown(kReviewHidden, false);
    // Other scene versions than 1 are taken as 0: the screen must connect in every case.
    if (QXGameInfo::LoginSceneVersion() != 1) {
        LoadUI();
        return;
    }
    // LocalHour returns a replaceable function. If it has been set to an empty one, hour 12 is
    // used, which selects the day background.
    const int32_t background = BackgroundFor(LocalHour() ? LocalHour()() : 12);
    engine::Ref<LoginCoreUI> self(this);
    auto onLoaded = [self](engine::Ref<engine::GameObject> go, bool error) {
        if (!self) {
            if (go) engine::Destroy(engine::Ref<engine::Object>(go));
            return;
        }
        // Only the dressing of the scene depends on a successful load. A failed background leaves
        // the backdrop as it was and still goes on to LoadUI below.
        if (go && !error) {
            if (auto table = self->RefData())
                if (auto backdrop = table->GetEngineElementSceneObject(kBackdrop)) {
                    if (auto w = backdrop->GetComponent<widgets::Widget>())
                        w->set_color({0, 0, 0, 1});
                    backdrop->SetActive(false);
                }
            TransformExtension::Default(engine::Ref<engine::Transform>(&go->transform()),
                                        engine::Ref<engine::Transform>(&self->transform()));
            // As first sibling the background comes before the screen's other children, so that it
            // lies behind them instead of covering the buttons.
            go->transform().SetAsFirstSibling();
            // The true argument includes inactive children, so particle limits are also set on
            // effects that are switched on later.
            for (auto& marker : go->GetComponentsInChildren<Arrows>(true))
                if (marker) marker->Apply();
        }
        self->LoadUI();
    };
    try {
        // Loaded at the highest priority, as the rest of the screen waits for this callback.
        QXLoader::Load<engine::GameObject>(background, QXLResType::TemplateUIComponent,
                                           QXLoader::OnLoaded<engine::GameObject>(onLoaded), {},
                                           QXLoader::MaxPrority);
    } catch (const std::exception& e) {
        XLogger::LogException(e);
        LoadUI();
    }
}

// Both ends count as day and only the hour is compared: 6:00 to 18:59 gives the day background,
// 19:00 to 5:59 the night one.
int32_t LoginCoreUI::BackgroundFor(int32_t localHour) {
    return localHour >= 6 && localHour <= 18 ? DayBackground : NightBackground;
}

namespace {
int32_t ClockHour() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return static_cast<int32_t>(local.tm_hour);
}
}  // namespace

std::function<int32_t()>& LoginCoreUI::LocalHour() {
    static std::function<int32_t()> hour = ClockHour;
    // Registered once, on the first call. A static reset puts the real clock back, so a
    // replacement does not outlive it.
    static StaticResetRegistration reset([] { hour = ClockHour; });
    return hour;
}

void Arrows::VisitFields(engine::FieldVisitor& v) {
    engine::Behaviour::VisitFields(v);
    v.Field("numbers", numbers);
}

// Copies the limit held in the marker's field to the particle system on the same object; without
// such a system nothing happens.
void Arrows::Apply() {
    if (auto particles = gameObject().GetComponent<engine::ParticleSystem>())
        particles->maxParticles = numbers;
}

void LoginCoreUI::LoadUI() {
    if (auto table = RefData()) {
        if (auto label = LabelAt(*table, kClientVersion))
            label->set_text(SDKInfo::GetClientVersion());
        if (auto label = LabelAt(*table, kSoftwareVersion))
            label->set_text(SDKInfo::GetSoftwareVersion().value_or(std::string()));
    }
    // The language button needs multi-language support and is held back while the software is
    // being verified, whatever that setting says.
    SetShown(kLanguage, !SDKInfo::IsVerifingSoftware() && QXGameInfo::EnableMultiLang());
    Init();
}

void LoginCoreUI::Init() {
    // The whole game object is destroyed, not just the component, and the reference and id are
    // cleared with it so that currentComp() reports nothing mounted.
    if (currentComp_) engine::Destroy(engine::Ref<engine::Object>(&currentComp_->gameObject()));
    currentComp_ = {};
    currentCompId_ = 0;
    const auto& sdk = SDKInfo::Instance();
    ClientLogHelper::SendLog(kLoginLogOp, sdk.Publisher(), QXUserInfo::GameServerId(),
                             sdk.OpenUserId(), std::nullopt);
    SetShown(kExternalLogout, QXFirebaseSupport::IsEnableFirebaseLogin());
    SetShown(kDeleteAccount, QXGameInfo::EnableDeleteAccount());
    // Hidden first, then shown by WatchAnnouncementState once the state is 1. OnLogined reads this
    // visibility, so the button also decides whether the announcement may open after login.
    SetShown(kAnnouncement, false);
    WatchAnnouncementState();
    SetShown(kAgreement, true);
    OnInited();
    // For publisher 1 the address picker makes the connection when it awakes, with the address it
    // has stored or found. For the others it is started here, with no address of its own.
    if (sdk.Publisher() == 1) {
        if (auto table = RefData())
            LoginHelper::Load(table->GetEngineElementTransform(kPickerMount));
    } else {
        GameMgr::ConnectToLoginServer("", 0);
    }
}

void LoginCoreUI::WatchAnnouncementState() {
    // The application information asks the announcement addresses once; the button follows
    // its answer.
    const int32_t state = QXGameInfo::AnnouncementState();
    // State 1 shows the button and ends the watch, and 0 means no answer yet, so it looks again
    // after half a second. Other values end the watch with the button still hidden.
    if (state == 1) {
        SetShown(kAnnouncement, true);
        return;
    }
    if (state != 0) return;
    engine::Ref<LoginCoreUI> self(this);
    StartRoutineWaitForSeconds(0.5f, [self] {
        if (self) self->WatchAnnouncementState();
    });
}

void LoginCoreUI::OnInited() {
    // The state is looked at once, without waiting. If the answer is still open, login goes on at
    // once and the announcement can only be reached later, through its button or OnLogined.
    if (QXGameInfo::AnnouncementState() == 1) {
        engine::Ref<LoginCoreUI> self(this);
        OpenAnnouncement([self] {
            if (self) self->OnContinue();
        });
        return;
    }
    OnContinue();
}

// ---------------------------------------------------------------- components

void LoginCoreUI::LoadComponent(int32_t id) {
    if (currentComp_) engine::Destroy(engine::Ref<engine::Object>(&currentComp_->gameObject()));
    currentComp_ = {};
    currentCompId_ = 0;
    // Each load takes a new number and its callback compares it with the latest. If load 7 is
    // requested while 6 is under way, the object of 6 is destroyed on arrival, whichever finishes
    // first, so two components are never mounted together.
    const uint64_t serial = ++loadSerial_;
    engine::Ref<LoginCoreUI> self(this);
    auto onLoaded = [self, serial, id](engine::Ref<engine::GameObject> go, bool error) {
        // After a failed load the mount stays empty. SResponse counts that as free, so the next
        // server record can still bring up the server component.
        if (!go || error) return;
        if (!self || self->loadSerial_ != serial) {
            // A newer load (or the screen's end) overtook this one.
            engine::Destroy(engine::Ref<engine::Object>(go));
            return;
        }
        auto comp = go->GetComponent<LoginComponent>();
        if (!comp) {
            XLogger::LogError("LoginViewScript: component " + std::to_string(id) +
                              " has no login component");
            engine::Destroy(engine::Ref<engine::Object>(go));
            return;
        }
        engine::Ref<engine::Transform> mount;
        if (auto table = self->RefData()) mount = table->GetEngineElementTransform(kMount);
        // Without a mount element in the table the component is hung directly under the screen, so
        // it is still shown.
        TransformExtension::Default(
            engine::Ref<engine::Transform>(&go->transform()),
            mount ? mount : engine::Ref<engine::Transform>(&self->transform()));
        // The screen's fields change only after the component has been found and placed, so the
        // load's failure paths never leave a half-mounted component behind.
        self->currentComp_ = comp;
        self->currentCompId_ = id;
        comp->UI = self;
    };
    try {
        QXLoader::Load<engine::GameObject>(id, QXLResType::TemplateUIComponent,
                                           QXLoader::OnLoaded<engine::GameObject>(onLoaded), {},
                                           kComponentPriority);
    } catch (const std::exception& e) {
        XLogger::LogException(e);
    }
}

void LoginCoreUI::ToRecommendedServer() {
    if (QXFirebaseSupport::IsEnableFirebaseLogin()) {
        // With Firebase on, the way the player chose to log in decides, as recorded by OnLoginFunc
        // or UseSelfLogin, and not the SDK's login type. With any other method nothing is loaded
        // and the present component stays.
        switch (QXFirebaseSupport::Method()) {
            case QXFirebaseSupport::ELoginMethod::Self:
                LoadComponent(LoginComponents::SelfServer);
                break;
            case QXFirebaseSupport::ELoginMethod::Firebase:
                LoadComponent(LoginComponents::SdkServer);
                break;
            default:
                break;
        }
        return;
    }
    LoadComponent(IsSelfAccountKind() ? LoginComponents::SelfServer : LoginComponents::SdkServer);
}

void LoginCoreUI::GotoGame(const std::shared_ptr<msg::ServerResponse>& server) {
    // Entering needs a record whose state is above 0. No record and a state of 0 or less end in
    // the same message, and no request is sent.
    if (server && server->get_State() > 0) {
        RequestFactory::SendServerRequest(kEnterServer, server->get_Server_id(), 0);
        return;
    }
    DialogMgr::Instance().OpenMessage(kNoServer, true, DialogMgr::MessageComponentId,
                                      kDialogPriority);
}

void LoginCoreUI::OnLoginFunc(int32_t loginType) {
    // Two of the types are no SDK logins and are dealt with here: one switches to the game's own
    // account, the other starts the deletion dialogs.
    if (loginType == SdkConstant::LoginType_UseSelf) {
        UseSelfLogin();
        return;
    }
    if (loginType == SdkConstant::LoginType_DeleteSDKUser) {
        DeleteUser(nullptr);
        return;
    }
    // The method is recorded before the login starts, so that ToRecommendedServer already finds it
    // when a server record follows.
    if (QXFirebaseSupport::IsEnableFirebaseLogin())
        QXFirebaseSupport::SetMethod(QXFirebaseSupport::ELoginMethod::Firebase);
    QXGameSdkPlugin::login(loginType);
}

void LoginCoreUI::UseSelfLogin() {
    // Only records the choice. LoginViewScript extends this by also showing the matching
    // component.
    if (QXFirebaseSupport::IsEnableFirebaseLogin())
        QXFirebaseSupport::SetMethod(QXFirebaseSupport::ELoginMethod::Self);
}

// ---------------------------------------------------------------- announcement and agreement

void LoginCoreUI::OpenAnnouncement(std::function<void()> callback) {
    // The time is stored on each opening, by button too, and before the page is known to load. The
    // throttle in OnLogined thus counts from the last attempt.
    utility::Prefs::SetString(PP_Logined_Time, FormatLoginTime(LoginClock::now()));
    utility::Prefs::Save();
    std::string url;
    try {
        auto current = URLMgr::Instance().Current();
        if (current && current->get_Announcement()) {
            // Expansion can yield several addresses, of which the first is used. When there is
            // none, or the lookup throws, url stays empty and the page is opened all the same.
            auto urls = app::ExpandURL(*current->get_Announcement());
            if (!urls.empty()) url = urls.front();
        }
    } catch (const std::exception& e) {
        XLogger::LogException(e);
    }
    const std::string title = ConstDict::Instance().Get(kAnnouncementTitle);
    const int32_t pageId = QXGameInfo::AnnouncementTemplateId();
    if (!SceneTemplateManager::Instance().Contains(pageId)) {
        // No page to show it in: the road goes on.
        if (callback) callback();
        return;
    }
    SceneMgr::Instance().LoadAsync<engine::Behaviour>(
        pageId, [callback, url, title](engine::Ref<engine::Behaviour> screen) {
            auto* page = screen ? dynamic_cast<IAnnouncementPage*>(screen.Get()) : nullptr;
            if (!page) {
                // No page to show it in: the road goes on.
                if (callback) callback();
                return;
            }
            // The exit action is set before loading begins, so the page already knows how to
            // continue. During opening this callback is what leads to OnContinue, and without it
            // the login would stop at the announcement.
            page->SetExitAction(callback);
            page->LoadURL(url, title, -1);
        });
}

void LoginCoreUI::OpenUserAgreement(std::function<void()> callback) {
    // Three ways, in this order: the agreement dialog, the agreement screen if the URL data names
    // a second-version agreement, and otherwise no display at all.
    if (shell::UsesAgreementDialog()) {
        shell::OpenAgreementDialog(std::move(callback));
        return;
    }
    std::shared_ptr<msg::QXURLItem> current;
    try {
        current = URLMgr::Instance().Current();
    } catch (const std::exception& e) {
        XLogger::LogException(e);
    }
    if (current && current->get_AgreementV2()) {
        // The callback is the acceptance's, never the screen's arrival.
        SceneMgr::Instance().LoadAsync<engine::Behaviour>(
            kAgreementScreen, [callback](engine::Ref<engine::Behaviour> screen) {
                if (auto* agreement = dynamic_cast<shell::IAgreementScreen*>(screen.Get()))
                    agreement->OpenWith(0, callback);
            });
        return;
    }
    // With nothing to display, the agreement is recorded as accepted and the callback runs
    // immediately, so the caller is not left waiting.
    utility::Prefs::SetInt(QXPermissionCtrl::UserAgreementPrefsKey(), 1);
    utility::Prefs::Save();
    if (callback) callback();
}

// Asks three times before anything is deleted: two confirmations, then a dialog with a
// verification text. Declining at any of them ends the chain without effect.
void LoginCoreUI::DeleteUser(std::function<void()> onDelete) {
    auto& dict = ConstDict::Instance();
    auto confirm = [](const std::string& text) {
        return std::make_shared<msg::ConfirmmationResponse>(0, 0, text, false);
    };
    const std::string first = dict.Get(kDeleteFirst);
    const std::string second = dict.Get(kDeleteSecond);
    const std::string verifyContent = dict.Get(kDeleteVerifyContent);
    const std::string verifyText = dict.Get(kDeleteVerifyText);
    // The steps are built from last to first, because each lambda captures the following one by
    // value. They hold the texts and onDelete but not the screen, so the chain does not depend on
    // it.
    auto finish = [onDelete](bool ok) {
        if (!ok) return;
        if (onDelete)
            onDelete();
        else
            QXGameSdkPlugin::login(SdkConstant::LoginType_DeleteSDKUser);
    };
    auto verify = [verifyContent, verifyText, finish](bool ok) {
        if (ok) DialogMgr::Instance().OpenVerifyDialog(verifyContent, verifyText, finish);
    };
    auto secondStep = [confirm, second, verify](bool ok) {
        if (ok) DialogMgr::Instance().OpenConfirmmationDialog(confirm(second), verify);
    };
    DialogMgr::Instance().OpenConfirmmationDialog(confirm(first), secondStep);
}

// ---------------------------------------------------------------- buttons

void LoginCoreUI::LoginServer() {
    // Does nothing unless the game's own accounts are in use and one is remembered, since the
    // request is made from the stored name and password.
    if (IsSelfAccountKind() && QXUserInfo::HasOldAccount())
        RequestFactory::GetLoginRequest(0, QXUserInfo::UserName(), QXUserInfo::Password(), "0");
}

void LoginCoreUI::OnSixTips() {
    SceneMgr::Instance().LoadAsync<engine::Behaviour>(kAgeNoticeScreen, nullptr);
}

std::string LoginCoreUI::HelpText(int32_t publisher) {
    auto& dict = ConstDict::Instance();
    // Looks from the exact publisher to its thousand and then to the general entry: 12345 tries
    // 12345, 12000 and 0. The first entry found wins even if its text is empty, in which case
    // OnHelp opens nothing.
    for (int32_t key : {publisher, publisher / 1000 * 1000, 0}) {
        const std::string* text = dict.GetStringDictValue(kHelpTexts, key);
        if (text) return *text;
    }
    return {};
}

void LoginCoreUI::OnHelp() {
    const std::string text = HelpText(SDKInfo::Instance().Publisher());
    if (text.empty()) return;
    if (auto help = QXServices::Instance().GetService<ISceneHelpViewer>())
        help->OpenView(text, false, std::string());
}

void LoginCoreUI::_OnFunction(int keyEvent) {
    // The base class handles the event first; the numbers below are the ones this screen adds, and
    // others are ignored here.
    QXSceneViewerNoneResponse::_OnFunction(keyEvent);
    switch (keyEvent) {
        case 20:
            OpenAnnouncement(nullptr);
            break;
        case 21:
            OpenUserAgreement(nullptr);
            break;
        case 22:
            if (QXFirebaseSupport::IsEnableFirebaseLogin()) {
                // Logging out is followed by the component for choosing a method, which replaces
                // whatever is mounted.
                QXFirebaseSupport::Logout();
                LoadComponent(LoginComponents::ExternalMethod);
            }
            break;
        case 23:
            // Deletion needs a logged-in account. With Firebase the empty callback makes
            // DeleteUser finish through the SDK; otherwise the game server receives the request
            // once all the questions are confirmed.
            if (QXGameInfo::IsLogined()) {
                if (QXFirebaseSupport::IsEnableFirebaseLogin())
                    DeleteUser(nullptr);
                else
                    DeleteUser(
                        [] { RequestFactory::SendServerRequest(kDeleteAccountRequest, 0, 0); });
            } else {
                DialogMgr::Instance().OpenDialog(ConstDict::Instance().Get(kDeleteBeforeLogin),
                                                 nullptr, false, DialogMgr::ConfirmComponentId,
                                                 kDialogPriority);
            }
            break;
        case 50:
            OnWebViewOpen();
            break;
        case 51:
            OnSelectLanguage();
            break;
        default:
            break;
    }
}

void LoginCoreUI::SetShown(int32_t element, bool shown) {
    // Does nothing while the screen has no reference table.
    if (auto table = RefData()) Ext::SetVisiable(*table, element, shown);
}

bool LoginCoreUI::IsShown(int32_t element) {
    auto table = RefData();
    if (!table || !table->Exist(element)) return false;
    auto go = table->GetEngineElementSceneObject(element);
    // Reads the object's own active flag. An element missing from the table counts as hidden.
    return go && go->activeSelf();
}

// ---------------------------------------------------------------- the screen

void LoginViewScript::OnContinue() {
    engine::Ref<LoginViewScript> self(this);
    // Firebase comes before quick login. TryLogin answers either with the id of the component to
    // mount or through the second callback, which falls back to the game's own login.
    if (QXFirebaseSupport::IsEnableFirebaseLogin()) {
        QXFirebaseSupport::TryLogin(
            [self](int32_t id) {
                if (self) self->LoadComponent(id);
            },
            [self] {
                if (self) self->ShowSelfLoginUI();
            });
        return;
    }
    if (!QXGameInfo::EnableQuickLogin()) {
        ShowLoginUI();
        return;
    }
    // The login components appear only when the quick login calls back, so until then the mount is
    // empty.
    QXGameSdkPlugin::qucikLogin([self] {
        if (self) self->ShowLoginUI();
    });
}

void LoginViewScript::ShowLoginUI() {
    if (!IsSelfAccountKind()) {
        // For SDK accounts the order is: the QQ component for YSDK publishers, then the configured
        // component, with id 0 meaning the default one. While the software is being verified,
        // other SDK publishers fall through to the game's own login.
        if (SDKInfo::IsYSDKPublisher()) {
            LoadComponent(LoginComponents::QQ);
            return;
        }
        if (!SDKInfo::IsVerifingSoftware()) {
            const int32_t id = QXGameInfo::LoginComponentId();
            LoadComponent(id != 0 ? id : LoginComponents::SdkDefault);
            return;
        }
    }
    ShowSelfLoginUI();
}

void LoginViewScript::ShowSelfLoginUI() {
    // A remembered account skips the entry form and goes directly to the server component.
    LoadComponent(QXUserInfo::HasOldAccount() ? LoginComponents::SelfServer
                                              : LoginComponents::SelfEntry);
}

void LoginViewScript::OnSelectLanguage() { SetShown(kLanguagePanel, true); }

void LoginViewScript::UseSelfLogin() {
    // The base call comes first so that the method is recorded before a component is loaded for
    // it.
    LoginCoreUI::UseSelfLogin();
    ShowSelfLoginUI();
}

bool LoginViewScript::IsCanLogin() {
    auto table = RefData();
    // Only a toggle that exists and is off blocks the login. A scene without the table, the
    // element or the toggle lets the player go on, as there would be nothing to tick.
    if (!table || !table->Exist(kAgreementToggle)) return true;
    auto go = table->GetEngineElementSceneObject(kAgreementToggle);
    auto toggle = go ? go->GetComponent<widgets::Toggle>() : engine::Ref<widgets::Toggle>();
    return !toggle || toggle->value();
}

// The login screen is never closed by the back key.
void LoginViewScript::OnBack() { SetShown(kLanguagePanel, false); }

void RegisterLoginScreen() {
    engine::ComponentTypes::Register<LoginViewScript>("LoginViewScript");
    engine::ComponentTypes::RegisterOnce<Arrows>("Arrows");
    // The triggers are registered for LoginCoreUI under the names that scene data uses, so a
    // renamed string here would cut the button off from its handler.
    QXTriggerDelegate::Register<LoginCoreUI>("OnFunction", &LoginCoreUI::OnFunction);
    QXTriggerDelegate::Register<LoginCoreUI>("LoginServer", &LoginCoreUI::LoginServer);
    QXTriggerDelegate::Register<LoginCoreUI>("OnSixTips", &LoginCoreUI::OnSixTips);
    QXTriggerDelegate::Register<LoginCoreUI>("OnHelp", &LoginCoreUI::OnHelp);
    QXTriggerDelegate::Register<LoginCoreUI>("OnBack", &LoginCoreUI::OnBack);
}

}  // namespace qx::shell::login
