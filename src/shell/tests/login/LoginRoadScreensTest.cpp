// The road through the login screens against the loopback login and game servers: the player
// types the account into the real login screen, enters the recommended server or picks one from
// the list and a role from the role list; the requests are checked as the servers decode them and
// the game is entered. Real transport, parser, rows, builders and screens; only the game
// manager's own screen and overlay answers are the app tests' recorders.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/AppNetHost.h"
#include "app/GameMgr.h"
#include "app/QXGameInfo.h"
#include "app/QXUserInfo.h"
#include "app/probes/QXPermissionCtrl.h"
#include "app/sdk/SDKInfo.h"
#include "app/sdk/SdkConstant.h"
#include "app/tests/GameMgrTestSupport.h"
#include "data/ConstDict.h"
#include "data/IThriftDataLoad.h"
#include "dispatch/RegisterDispatch.h"
#include "engine/PlayerPrefs.h"
#include "framework/QXGameLifeCycle.h"
#include "framework/QXLoader.h"
#include "network/NetHost.h"
#include "network/NetSetting.h"
#include "network/SocketClient.h"
#include "network/URLMgr.h"
#include "network/tests/NetTestSupport.h"
#include "network/tests/TableFiles.h"
#include "protocol/LoginRequest.h"
#include "protocol/ServerRequest.h"
#include "requests/RequestServices.h"
#include "shell/ShellAreas.h"
#include "shell/login/LoginHelper.h"
#include "shell/login/LoginScreen.h"
#include "shell/login/ServerLists.h"
#include "shell/login/StartupNotices.h"
#include "testing/EngineSteps.h"
#include "testing/devserver/LoginRoad.h"
#include "thrift/Protocol.h"
#include "tools/client/DefaultLogin.h"
#include "ui/framework/RegisterElementTable.h"
#include "ui/framework/RegisterTriggers.h"
#include "ui/framework/SceneMgr.h"
#include "ui/framework/SceneTemplateManager.h"
#include "ui/framework/tests/ContentTemplates.h"
#include "ui/framework/tests/SceneMgrTestSupport.h"
#include "ui/framework/tests/ScreenLayout.h"
#include "uirecords/SceneTemplateItemList.h"
#include "utility/QXPrefs.h"
#include "widgets/Controls.h"
#include "widgets/Events.h"
#include "widgets/Label.h"
#include "widgets/ScreenDump.h"

namespace qx::shell::login {
namespace {

using namespace gametest;
using devserver::LoginRoad;
using widgets::SimulatedInput;
namespace msg = com::tolvo::messages;

class AccountHost final : public AppNetHost {
  public:
    void Relogin() override {}
};

class LoginRoadScreens : public GameMgrFixture {
  protected:
    void SetUp() override {
        // The login address the picker remembers names an earlier test's server port: each
        // test starts from a first run's preferences, as a test run alone does.
        engine::PlayerPrefs::DeleteAll();
        GameMgrFixture::SetUp();
        nettest::UseQuickSocketPasses();
        NetHost::Set(std::make_shared<AccountHost>());
        RegisterRequestServices();
        dispatch::RegisterDispatchServices();
        mgr = Settled();
        // The game's own accounts.
        SDKInfo::Instance().SetLoginType(SdkConstant::LoginType_Self);
        SDKInfo::Instance().SetPublisher(publisher);
        // The screen stack over the content's templates and the rows of the two screens.
        widgets::RegisterComponents();
        RegisterSceneViewerComponents();
        RegisterElementTable();
        RegisterTriggers();
        shell::loading::Register();
        shell::login::Register();
        for (int32_t id : {50101, 50124, 1020, 1021, 1023, 1024, 1025, 1027, 1029, 1031, 1032, 301,
                           50003, 50008})
            loader->Add(id, uitest::ContentTemplate(id));
        QXLoader::Loader() = loader;
        // The built content's tables, with the scene rows of the two screens.
        tables = nettest::InstallTableFiles();
        for (const auto& file :
             std::filesystem::directory_iterator(apptest::ContentDir() / "Configure" / "thrift")) {
            std::ifstream in(file.path(), std::ios::binary);
            tables->WriteBytes(file.path().stem().string(),
                               std::string(std::istreambuf_iterator<char>(in), {}));
        }
        auto items =
            std::make_shared<OrderedMap<int32_t, std::shared_ptr<msg::SceneTemplateItem>>>();
        items->insert_or_assign(50101, scenetest::MakeRow({.id = 50101, .fullScreen = true}));
        items->insert_or_assign(50124,
                                scenetest::MakeRow({.id = 50124, .level = 20, .fullScreen = true}));
        // The agreement and the age notice the login screen's buttons open.
        for (int32_t id : {50003, 50008})
            items->insert_or_assign(id, scenetest::MakeRow({.id = id, .level = 30}));
        tables->Write("SceneTemplateItemList", msg::SceneTemplateItemList(items));
        SceneTemplateManager::Instance().Unload();
        uiRoot = engine::GameObject::Create("UIRoot");
        uiRoot->set_layer(5);
        cacheRoot = engine::GameObject::Create("ScreenCache");
        cacheRoot->SetActive(false);
        SceneMgr::Instance().Init(engine::Ref<engine::Transform>(&uiRoot->transform()),
                                  engine::Ref<engine::Transform>(&cacheRoot->transform()));
        // The login screen connects to the loopback login server.
        URLMgr::SetLoginOverride(URLMgr::OneAddress(std::nullopt, "127.0.0.1", road.LoginPort()));
    }
    void TearDown() override {
        URLMgr::SetLoginOverride(nullptr);
        QXLoader::Loader() = nullptr;
        SocketClient::instance().Quit();
        road.Stop();
    }

    // Frames of the engine until `done`, the game manager's screens and overlay answered.
    bool Run(const std::function<bool()>& done, int frames = 600) {
        int n = 0;
        return testing::FramesUntil([&] {
                   overlay->Show();
                   overlay->Faded();
                   screens->Complete("load " + std::to_string(GameMgr::ConquerScreen));
                   return done() || ++n > frames;
               }) &&
               done();
    }
    bool RunFrames(int n) {
        int i = 0;
        return Run([&] { return ++i >= n; });
    }
    engine::Ref<LoginViewScript> OpenLogin() {
        engine::Ref<LoginViewScript> screen;
        SceneMgr::Instance().LoadAsync<LoginViewScript>(
            LoginCoreUI::SceneId, [&](engine::Ref<LoginViewScript> s) { screen = s; });
        EXPECT_TRUE(Run([&] { return screen && screen->CurrentComponent(); }));
        return screen;
    }
    bool Click(const std::string& target) {
        const auto touch = SimulatedInput::Click(target);
        if (!touch.receiver || !touch.blockedBy.empty())
            ADD_FAILURE() << target << ": " << touch.blockedBy << "\n" << widgets::DumpScreen();
        const bool hit = touch.receiver && touch.blockedBy.empty();
        RunFrames(20);
        return hit;
    }
    // What the login server decoded, as "login <kind> <user>" and "server <kind> <id> <role>".
    std::vector<std::string> LoginServerHeard() {
        std::vector<std::string> heard;
        for (const auto& f : road.LoginServer().Frames())
            for (const auto& m : f.frame.messages) {
                if (m.type == 5) {
                    msg::LoginRequest r;
                    thrift::Deserialize(r, m.body.data(), m.body.size());
                    heard.push_back("login " + std::to_string(r.get_ReqType()) + " " +
                                    r.get_UserName().value_or(""));
                } else if (m.type == 4) {
                    msg::ServerRequest r;
                    thrift::Deserialize(r, m.body.data(), m.body.size());
                    heard.push_back("server " + std::to_string(r.get_ReqType()) + " " +
                                    std::to_string(r.get_Server_id()) + " " +
                                    std::to_string(r.get_User_id()));
                }
            }
        return heard;
    }
    std::string Diagnose(const engine::Ref<LoginViewScript>& screen) {
        std::string text =
            "component " + std::to_string(screen ? screen->CurrentComponentId() : -1);
        for (const auto& h : LoginServerHeard()) text += "\nheard " + h;
        for (const auto& e : road.Errors()) text += "\nerror " + e;
        text += "\nconnections " + std::to_string(road.LoginServer().Connections());
        for (const auto& f : road.LoginServer().Frames())
            for (const auto& m : f.frame.messages) text += " frame type " + std::to_string(m.type);
        const auto lines = log->Texts();
        for (size_t i = lines.size() > 30 ? lines.size() - 30 : 0; i < lines.size(); ++i)
            text += "\nlog " + lines[i];
        return text;
    }
    static bool InGame() { return QXGameLifeCycle::Instance().LifeCycle() == GameLifeCycle::Game; }

    LoginRoad road{NetSetting::EncodeKey()};
    int32_t publisher = 0;
    std::shared_ptr<scenetest::TemplateLoader> loader =
        std::make_shared<scenetest::TemplateLoader>();
    std::shared_ptr<nettest::TableFiles> tables;
    engine::Ref<engine::GameObject> uiRoot;
    engine::Ref<engine::GameObject> cacheRoot;
    engine::Ref<GameMgr> mgr;
};

TEST_F(LoginRoadScreens, ThePlayerTypesTheAccountAndEntersTheRecommendedServer) {
    auto screen = OpenLogin();
    ASSERT_TRUE(screen);
    ASSERT_EQ(screen->CurrentComponentId(), LoginComponents::SelfEntry);
    ASSERT_TRUE(Click("#102002"));
    ASSERT_TRUE(Run([&] { return screen->CurrentComponentId() == LoginComponents::Account; }));
    RunFrames(2);
    ASSERT_TRUE(SimulatedInput::Type("#102301", client::kDefaultUser));
    ASSERT_TRUE(SimulatedInput::Type("#102302", client::kDefaultPassword));
    ASSERT_TRUE(Click("#102303"));
    // The answer remembers the account and recommends server 1: the server component shows it.
    ASSERT_TRUE(Run([&] {
        return screen->CurrentComponentId() == LoginComponents::SelfServer && screen->SResponse();
    })) << Diagnose(screen);
    RunFrames(3);
    auto name = SimulatedInput::Find("#102101")->GetComponent<widgets::Label>();
    EXPECT_EQ(name->text(), "Loopback 1");
    EXPECT_EQ(QXUserInfo::UserName(), client::kDefaultUser);
    ASSERT_TRUE(Click("#102104"));
    ASSERT_TRUE(Run(InGame, 3000)) << Diagnose(screen);
    EXPECT_EQ(
        LoginServerHeard(),
        (std::vector<std::string>{"login 0 " + std::string(client::kDefaultUser), "server 1 1 0"}));
    EXPECT_EQ(QXUserInfo::GameServerId(), 1);
    EXPECT_TRUE(road.Errors().empty()) << road.Errors().front();
}

TEST_F(LoginRoadScreens, AnAccountWithSeveralRolesPicksTheServerAndTheRole) {
    auto screen = OpenLogin();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(Click("#102002"));
    ASSERT_TRUE(Run([&] { return screen->CurrentComponentId() == LoginComponents::Account; }));
    RunFrames(2);
    ASSERT_TRUE(SimulatedInput::Type("#102301", LoginRoad::kVeteranUser));
    ASSERT_TRUE(SimulatedInput::Type("#102302", LoginRoad::kVeteranPassword));
    ASSERT_TRUE(Click("#102303"));
    ASSERT_TRUE(Run([&] { return screen->CurrentComponentId() == LoginComponents::SelfServer; }));
    RunFrames(3);
    ASSERT_TRUE(Click("#102103"));
    ASSERT_TRUE(Run([&] {
        auto list = dynamic_cast<ServerListViewer*>(screen->CurrentComponent().Get());
        return list && list->Response();
    }));
    RunFrames(3);
    // The veteran has roles on servers 1 and 2: the recent tab lists them.
    EXPECT_TRUE(SimulatedInput::Find("#server-1"));
    EXPECT_TRUE(SimulatedInput::Find("#server-2"));
    EXPECT_FALSE(SimulatedInput::Find("#server-3"));
    ASSERT_TRUE(Click("#server-1"));
    ASSERT_TRUE(Click("#102701"));
    engine::Ref<PlayerListView> roles;
    ASSERT_TRUE(Run([&] {
        roles = engine::FindObjectOfType<PlayerListView>();
        return roles && roles->Current();
    }));
    RunFrames(2);
    ASSERT_TRUE(Click("#role-1"));
    ASSERT_TRUE(Click("#5012401"));
    ASSERT_TRUE(Run(InGame, 3000)) << Diagnose(screen);
    EXPECT_EQ(LoginServerHeard(), (std::vector<std::string>{"login 0 veteran", "server 0 0 0",
                                                            "server 1 1 0", "server 4 1 90102"}));
    EXPECT_TRUE(road.Errors().empty()) << road.Errors().front();
}

}  // namespace
}  // namespace qx::shell::login

namespace qx::shell::login {
namespace {

// Publisher 1 picks the login address by hand: the picker connects to it.
class LoginRoadPicker : public LoginRoadScreens {
  protected:
    LoginRoadPicker() { publisher = 1; }
};

TEST_F(LoginRoadPicker, ThePickedAddressCarriesTheLogin) {
    auto screen = OpenLogin();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(Run([] { return static_cast<bool>(SimulatedInput::Find("#30102")); }));
    EXPECT_EQ(SimulatedInput::Find("#30102")->GetComponent<widgets::Label>()->text(),
              "127.0.0.1:" + std::to_string(road.LoginPort()));
    ASSERT_TRUE(Click("#102002"));
    ASSERT_TRUE(Run([&] { return screen->CurrentComponentId() == LoginComponents::Account; }));
    RunFrames(2);
    ASSERT_TRUE(SimulatedInput::Type("#102301", client::kDefaultUser));
    ASSERT_TRUE(SimulatedInput::Type("#102302", client::kDefaultPassword));
    ASSERT_TRUE(Click("#102303"));
    ASSERT_TRUE(Run([&] { return screen->CurrentComponentId() == LoginComponents::SelfServer; }))
        << Diagnose(screen);
    EXPECT_EQ(LoginServerHeard(),
              std::vector<std::string>{"login 0 " + std::string(client::kDefaultUser)});

    // Another address picked by the player is kept and the road starts again from the login.
    ASSERT_TRUE(SimulatedInput::Choose("#30101", "127.0.0.1:41710"));
    EXPECT_EQ(utility::Prefs::GetString(LoginHelper::PP_URLPopList), "127.0.0.1:41710");
    RunFrames(5);
    EXPECT_NE(std::find(screens->calls.begin(), screens->calls.end(), "load 50101"),
              screens->calls.end());
}

}  // namespace
}  // namespace qx::shell::login

namespace qx::shell::login {
namespace {

using layouttest::LayoutFaults;
using layouttest::ShownParts;

// The parts of the screens under the root as the dump names them: "#id" or the object's name.
layouttest::Box BoxOf(const std::string& target) {
    auto go = SimulatedInput::Find(target);
    if (!go) return {};
    for (const auto& p : ShownParts(*go))
        if (p.go == go.Get()) return p.box;
    return {};
}

// The login screens at the view's width: every part on the screen, the corners' parts at their
// corners, no button over another, no text over a button or another text, every text whole.
class LoginRoadLayout : public LoginRoadPicker, public ::testing::WithParamInterface<int> {};

TEST_P(LoginRoadLayout, TheLoginScreensLieInsideTheViewWithoutOverlaps) {
    engine::Screen::SetResolution(GetParam(), 720);
    const float half = static_cast<float>(GetParam()) / 2;
    auto screen = OpenLogin();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(Run([] { return static_cast<bool>(SimulatedInput::Find("#30102")); }));
    RunFrames(3);
    auto check = [&](const char* where) {
        SCOPED_TRACE(where);
        EXPECT_EQ(LayoutFaults(screen->gameObject()), std::vector<std::string>{})
            << widgets::DumpScreen();
    };
    check("entry");
    // The versions sit in the bottom corners, the buttons' columns at the sides.
    EXPECT_NEAR(BoxOf("#1").x0, -half + 20, 1);
    // The software version is empty without a number for the publisher: its box still ends there.
    auto software = SimulatedInput::Find("#4");
    ASSERT_TRUE(software);
    auto softwareLabel = software->GetComponent<widgets::Label>();
    ASSERT_TRUE(softwareLabel);
    auto [softwareLo, softwareHi] = softwareLabel->LocalRect();
    EXPECT_NEAR(layouttest::WorldBox(*softwareLabel, softwareLo, softwareHi).x1, half - 20, 1);
    EXPECT_NEAR(BoxOf("#21").x1, half - 20, 1);
    EXPECT_NEAR(BoxOf("#26").x0, -half + 20, 1);

    ASSERT_TRUE(Click("#102002"));
    ASSERT_TRUE(Run([&] { return screen->CurrentComponentId() == LoginComponents::Account; }));
    RunFrames(2);
    check("account form");
    ASSERT_TRUE(SimulatedInput::Type("#102301", client::kDefaultUser));
    ASSERT_TRUE(SimulatedInput::Type("#102302", client::kDefaultPassword));
    ASSERT_TRUE(Click("#102303"));
    ASSERT_TRUE(Run([&] {
        return screen->CurrentComponentId() == LoginComponents::SelfServer && screen->SResponse();
    })) << Diagnose(screen);
    RunFrames(3);
    check("server component");
    ASSERT_TRUE(Click("#102103"));
    ASSERT_TRUE(Run([&] {
        auto list = dynamic_cast<ServerListViewer*>(screen->CurrentComponent().Get());
        return list && list->Response();
    }));
    RunFrames(3);
    check("recent servers");
    ASSERT_TRUE(Click("UIRoot/LoginScreen/LoginMount/ServerList/Tab1"));  // every server
    RunFrames(3);
    check("all servers");
    for (int id : {1, 2, 3}) {
        auto row = SimulatedInput::Find("#server-" + std::to_string(id));
        ASSERT_TRUE(row) << id;
        auto name = row->GetComponentsInChildren<widgets::Label>().front();
        EXPECT_EQ(name->processedText(), "Loopback " + std::to_string(id));
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, LoginRoadLayout, ::testing::Values(1280, 1600));

// The agreement button opens the agreement of the content's endpoint set and the age button its
// notice, each over the login screen: readable, its shade taking the touches meant for the
// screen below, its button on no part of the screen below; each closes by its button.
TEST_F(LoginRoadPicker, TheAgreementAndTheAgeNoticeOpenFromTheirButtonsAndCloseByThem) {
    struct Case {
        const char* name;
        const char* button;
        std::function<engine::Ref<QXSceneViewerNoneResponse>()> find;
        int32_t textElement;
    };
    auto active = [](auto found) -> engine::Ref<QXSceneViewerNoneResponse> {
        if (found && found->gameObject().activeInHierarchy()) return found;
        return {};
    };
    const Case cases[] = {
        {"agreement", "#21", [&] { return active(engine::FindObjectOfType<AgreementViewV2>()); },
         AgreementViewV2::kContent},
        {"age notice", "#26",
         [&] { return active(engine::FindObjectOfType<ImmaturityAnnounceView>()); },
         ImmaturityAnnounceView::kText},
    };
    utility::Prefs::SetInt(QXPermissionCtrl::UserAgreementPrefsKey(), 0);
    // The content's texts, the age notice's among them.
    ConstDict::Instance().data = IThriftDataLoad::As<msg::ConstStringDict>(
        tables->OnLoadThrfitData(ConstDict::_VersionName, msg::ConstStringDict::Info()));
    ASSERT_TRUE(ConstDict::Instance().data);
    auto screen = OpenLogin();
    ASSERT_TRUE(screen);
    RunFrames(3);
    const auto toggle = BoxOf("#800");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Click(c.button));
        engine::Ref<QXSceneViewerNoneResponse> shown;
        ASSERT_TRUE(Run([&] { return static_cast<bool>(shown = c.find()); }));
        RunFrames(3);
        EXPECT_EQ(LayoutFaults(shown->gameObject()), std::vector<std::string>{});
        auto text = shown->RefData()->GetEngineElement<widgets::Label>(c.textElement);
        ASSERT_TRUE(text);
        EXPECT_FALSE(text->processedText().empty());
        EXPECT_EQ(text->processedText().find('&'), std::string::npos);
        EXPECT_FALSE(BoxOf("#11").Overlaps(toggle)) << BoxOf("#11").Text();
        EXPECT_FALSE(SimulatedInput::Click("#800").blockedBy.empty());
        ASSERT_TRUE(Click("#11"));
        EXPECT_TRUE(Run([&] { return !c.find(); }));
    }
    EXPECT_EQ(utility::Prefs::GetInt(QXPermissionCtrl::UserAgreementPrefsKey(), 0), 1);
    EXPECT_TRUE(SimulatedInput::Find("#800")->GetComponent<widgets::Toggle>()->value())
        << "the touches went to the notices, not to the toggle";
}

}  // namespace
}  // namespace qx::shell::login
