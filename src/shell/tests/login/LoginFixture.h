#pragma once
// The login screens' test bed: the real screen stack with the login screen, its components, the
// server list and the role list from the content templates, the real response rows fed with
// decoded frames, the requests as the network manager is handed them, and the dialogs queued.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/QXGameInfo.h"
#include "app/QXUserInfo.h"
#include "app/sdk/SDKInfo.h"
#include "app/sdk/SdkConstant.h"
#include "app/tests/AppTestSupport.h"
#include "data/ConstDict.h"
#include "dispatch/Routes.h"
#include "network/NetMgr.h"
#include "network/Wrappers.h"
#include "protocol/AccountResponse.h"
#include "protocol/ConfirmmationResponse.h"
#include "protocol/LoginRequest.h"
#include "protocol/ServerListResponse.h"
#include "protocol/ServerRequest.h"
#include "protocol/ServerResponse.h"
#include "protocol/WarningResponse.h"
#include "shell/ShellAreas.h"
#include "shell/login/LoginComponents.h"
#include "shell/login/LoginScreen.h"
#include "shell/login/ServerLists.h"
#include "tables/ConstStringDict.h"
#include "testing/EngineSteps.h"
#include "testing/feed/ResponseFeed.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/RegisterElementTable.h"
#include "ui/framework/RegisterTriggers.h"
#include "ui/framework/tests/ContentTemplates.h"
#include "ui/framework/tests/SceneMgrTestSupport.h"
#include "ui/toolkit/QXLayout.h"
#include "utility/QXPrefs.h"
#include "widgets/Events.h"
#include "widgets/Label.h"

namespace qx::shell::login::logintest {

namespace msg = com::tolvo::messages;
using scenetest::kFrame;
using widgets::SimulatedInput;

// The dialogs queued, as "<component> <text>".
class QueuedDialogs final : public IDialogMonitor {
  public:
    std::vector<std::string> shown;
    void OnAppendDialog(const QXDialogItem& item) override {
        std::string text;
        if (auto w = std::dynamic_pointer_cast<msg::WarningResponse>(item.data))
            text = w->get_WarningContent().value_or("");
        if (auto c = std::dynamic_pointer_cast<msg::ConfirmmationResponse>(item.data))
            text = c->get_Content().value_or("");
        shown.push_back(std::to_string(item.componentId) + " " + text);
    }
};

// One request as it left: "login <kind> <user> <password> <new password>" or
// "server <kind> <server> <role>".
inline std::string Describe(const RequestWrapper& rw) {
    if (auto login = std::dynamic_pointer_cast<msg::LoginRequest>(rw.request))
        return "login " + std::to_string(login->get_ReqType()) + " " +
               login->get_UserName().value_or("-") + " " + login->get_Password().value_or("-") +
               " " + login->get_NewPassword().value_or("-");
    if (auto server = std::dynamic_pointer_cast<msg::ServerRequest>(rw.request))
        return "server " + std::to_string(server->get_ReqType()) + " " +
               std::to_string(server->get_Server_id()) + " " +
               std::to_string(server->get_User_id());
    return "type " + std::to_string(rw.requestType);
}

inline std::shared_ptr<msg::ServerResponse> Server(int32_t id, const std::string& name,
                                                   int8_t state, bool hasRole = false,
                                                   bool isNew = false) {
    auto s = std::make_shared<msg::ServerResponse>(id, name, state, "127.0.0.1", 7000, hasRole);
    if (isNew) s->set_IsNewServer(true);
    return s;
}

inline std::shared_ptr<std::vector<std::shared_ptr<msg::ServerResponse>>> Servers(
    std::vector<std::shared_ptr<msg::ServerResponse>> items) {
    return std::make_shared<std::vector<std::shared_ptr<msg::ServerResponse>>>(std::move(items));
}

class LoginFixture : public scenetest::SceneFixture {
  protected:
    apptest::AppFixture app;
    std::shared_ptr<QueuedDialogs> queued = std::make_shared<QueuedDialogs>();
    std::shared_ptr<msg::ConstStringDict> constants =
        std::make_shared<msg::ConstStringDict>(std::string("1"));
    engine::Ref<LoginViewScript> screen;

    static constexpr int32_t kTemplates[] = {
        LoginComponents::SelfEntry,      LoginComponents::SelfServer,   LoginComponents::Account,
        LoginComponents::ModifyPassword, LoginComponents::Registration, LoginComponents::ServerList,
        LoginComponents::SdkDefault,     LoginComponents::SdkServer,    LoginComponents::QQ,
        LoginComponents::AddressPicker};

    void SetUp() override {
        SceneFixture::SetUp();
        scenetest::FixedVersions::Install();
        RegisterElementTable();
        RegisterTriggers();
        RegisterToolkitLayoutComponents();
        shell::login::Register();
        feed::UseContentResponseTypes();
        for (int32_t id : kTemplates) loader->Add(id, uitest::ContentTemplate(id));
        loader->Add(LoginCoreUI::SceneId, uitest::ContentTemplate(LoginCoreUI::SceneId));
        loader->Add(PlayerListView::ScreenId, uitest::ContentTemplate(PlayerListView::ScreenId));
        rows.push_back(scenetest::MakeRow({.id = LoginCoreUI::SceneId, .fullScreen = true}));
        rows.push_back(
            scenetest::MakeRow({.id = PlayerListView::ScreenId, .level = 20, .fullScreen = true}));
        WriteRows();
        Text(StartGameScript::kDiffers, "Log in");
        Text(StartGameScript::kSame, "Enter");
        Text(LoginCoreUI::kNoServer, "Choose an open server first.");
        auto lists =
            std::make_shared<OrderedMap<int32_t, std::shared_ptr<std::vector<std::string>>>>();
        lists->insert_or_assign(ServerListViewer::kStateTexts,
                                std::make_shared<std::vector<std::string>>(
                                    std::vector<std::string>{"Closed", "Open", "Busy", "Full"}));
        constants->set_StrLDicts(lists);
        ConstDict::Instance().data = constants;
        DialogMgr::Instance().Regist(queued);
    }
    void TearDown() override {
        ConstDict::Instance().data = nullptr;
        SceneFixture::TearDown();
    }

    void Text(int32_t id, std::string text) {
        auto map = constants->get_StrDicts() ? constants->get_StrDicts()
                                             : std::make_shared<OrderedMap<int32_t, std::string>>();
        map->insert_or_assign(id, std::move(text));
        constants->set_StrDicts(map);
    }
    // The account the device remembers.
    static void Remember(const std::string& user, const std::string& password) {
        QXUserInfo::SetUserName(user);
        QXUserInfo::SetPassword(password);
    }

    // Opens the login screen and waits for its first component.
    void OpenLogin() {
        Stack().LoadAsync<LoginViewScript>(LoginCoreUI::SceneId,
                                           [this](engine::Ref<LoginViewScript> s) { screen = s; });
        ASSERT_TRUE(
            testing::StepUntil([&] { return screen && screen->CurrentComponent(); }, 40, kFrame));
        Frames(2);
        Sent();  // the opening's own requests are not what the tests look at
    }
    // Frames until the screen shows component `id`.
    bool WaitComponent(int32_t id) {
        return testing::StepUntil([&] { return screen && screen->CurrentComponentId() == id; }, 40,
                                  kFrame);
    }
    template <class T>
    engine::Ref<T> Component() {
        auto comp = screen ? screen->CurrentComponent() : engine::Ref<LoginComponent>();
        return comp ? engine::Ref<T>(dynamic_cast<T*>(comp.Get())) : engine::Ref<T>();
    }

    // The requests handed to the network manager since the last call.
    static std::vector<std::string> Sent() {
        std::vector<std::string> out;
        while (auto rw = NetMgr::Instance().TakeRequest()) {
            if (rw->requestType == 4 || rw->requestType == 5) out.push_back(Describe(*rw));
        }
        return out;
    }

    // The record framed, cut and decoded as the drain receives it, then its row.
    template <class T>
    static void Route(int16_t type, const T& record) {
        auto all = feed::Frame({{type, &record}});
        ASSERT_EQ(all.size(), 1u);
        dispatch::AllRoutes().at(type)(*all.front());
    }
    // Clicks and lets the button's press lock pass.
    static bool ClickAndWait(const std::string& target) {
        const auto touch = SimulatedInput::Click(target);
        const bool hit = touch.receiver && touch.blockedBy.empty();
        Frames(20);
        return hit;
    }
    // The path of names to element `id` of a view's table, as SimulatedInput takes it: a short
    // element id is the dump's #id of many screens at once.
    template <class View>
    static std::string ElementPath(View& view, int32_t id) {
        std::string path;
        auto go = view.RefData()->GetEngineElementSceneObject(id);
        for (engine::Transform* t = go ? &go->transform() : nullptr; t; t = t->parent().Get())
            path = t->gameObject().name() + (path.empty() ? "" : "/" + path);
        return path.empty() ? "(no element " + std::to_string(id) + ")" : path;
    }
    static std::string LabelText(const std::string& target) {
        auto go = SimulatedInput::Find(target);
        auto label = go ? go->GetComponent<widgets::Label>() : engine::Ref<widgets::Label>();
        return label ? label->text() : "(no label)";
    }
};

}  // namespace qx::shell::login::logintest
