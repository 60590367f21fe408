// The client's side of the login road as the game runs it, against the loopback login and game
// servers: the game manager started (its parser made through the app's seam, the drain on the
// engine loop), the login screen's login request, the server choice, the move to the game server,
// the pushes and follow-ups, up to the first game screen. Real transport, real parser, real rows,
// real builders and mirrors; only the screens, overlay and tutorial are the app tests' recorders.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/AppNetHost.h"
#include "app/GameMgr.h"
#include "app/QXGameInfo.h"
#include "app/QXUserInfo.h"
#include "app/tests/GameMgrTestSupport.h"
#include "dispatch/RegisterDispatch.h"
#include "framework/QXGameLifeCycle.h"
#include "network/NetHost.h"
#include "network/NetMgr.h"
#include "network/NetSetting.h"
#include "network/ResponseParseHelper.h"
#include "network/SocketClient.h"
#include "network/tests/NetTestSupport.h"
#include "protocol/ServerListResponse.h"
#include "protocol/ServerResponse.h"
#include "protocol/WarningResponse.h"
#include "requests/RequestFactory.h"
#include "requests/RequestServices.h"
#include "state/bag/PlayerBagMgr.h"
#include "state/embattle/EmbattleMgr.h"
#include "state/generals/GeneralMgr.h"
#include "state/player/PlayerMgr.h"
#include "testing/EngineSteps.h"
#include "testing/devserver/LoginRoad.h"
#include "tools/client/DefaultLogin.h"
#include "ui/framework/DialogMgr.h"

namespace qx::dispatch {
namespace {

using namespace gametest;
using devserver::LoginRoad;

// The transport's view of the account state, as the game's own host gives it.
class AccountHost final : public AppNetHost {
  public:
    void Relogin() override { ++relogins; }
    std::atomic<int> relogins{0};
};

// The server list screen's part until it is built: on the list, the chosen server is entered.
class ServerChoice final : public IResponseParser {
  public:
    explicit ServerChoice(int32_t serverId) : serverId_(serverId) {}
    void OnParseResponse(const ResponseWrapper& rw) override {
        auto list = rw.As<msg::ServerListResponse>();
        if (!list || list->get_RespType() != 0) return;
        for (const auto* part :
             {&list->get_HasLoginServerResponseList(), &list->get_NewServerResponseList()})
            if (*part)
                for (const auto& s : **part) listed.push_back(s->get_Server_id());
        RequestFactory::SendServerRequest(1, serverId_, 0);
    }
    std::vector<int32_t> listed;

  private:
    int32_t serverId_;
};

class Dialogs final : public IDialogMonitor {
  public:
    void OnAppendDialog(const QXDialogItem& item) override {
        std::string text;
        if (auto warning = std::dynamic_pointer_cast<msg::WarningResponse>(item.data))
            text = warning->get_WarningContent().value_or("");
        shown.push_back(std::to_string(item.componentId) + " " + text);
    }
    std::vector<std::string> shown;
};

class Phases final : public IGameLifeCycle {
  public:
    void UpdateGameLifeCycle(GameLifeCycle value) override { seen.push_back(value); }
    std::vector<GameLifeCycle> seen;
};

class LoginRoadEndToEnd : public GameMgrFixture {
  protected:
    void SetUp() override {
        GameMgrFixture::SetUp();
        nettest::UseQuickSocketPasses();
        NetHost::Set(host);
        RegisterRequestServices();
        RegisterDispatchServices();
        QXGameLifeCycle::Instance().Regist(&phases, false);
        DialogMgr::Instance().Regist(dialogs);
        // The waking and the SDK's answer: the game manager makes the parser and the network
        // manager and loads the response types of the built content.
        mgr = Settled();
    }
    void TearDown() override {
        if (choice && ResponseParseHelper::HasInstance())
            ResponseParseHelper::Instance().Unregist(3, choice.get());
        QXGameLifeCycle::Instance().UnRegist(&phases);
        SocketClient::instance().Quit();
        road.Stop();
    }

    // The login screen's connection and login with the game's own account.
    void LogIn(const std::string& user, const std::string& password, int32_t serverId) {
        choice = std::make_unique<ServerChoice>(serverId);
        ResponseParseHelper::Instance().Regist(3, choice.get());
        GameMgr::ConnectToLoginServer("127.0.0.1", road.LoginPort());
        RequestFactory::GetLoginRequest(0, user, password, "0");
    }

    // Frames of the engine until `done`, the screens' and overlay's answers given as they come.
    bool Run(const std::function<bool()>& done) {
        return testing::FramesUntil([&] {
            overlay->Show();
            overlay->Faded();
            screens->Complete("load " + std::to_string(GameMgr::ConquerScreen));
            return done();
        });
    }

    std::vector<int16_t> GameRequests() {
        std::vector<int16_t> types;
        for (const auto& f : road.GameServer().Frames())
            for (const auto& m : f.frame.messages)
                if (m.type != 1) types.push_back(m.type);
        return types;
    }

    LoginRoad road{NetSetting::EncodeKey()};
    std::shared_ptr<AccountHost> host = std::make_shared<AccountHost>();
    std::unique_ptr<ServerChoice> choice;
    std::shared_ptr<Dialogs> dialogs = std::make_shared<Dialogs>();
    Phases phases;
    engine::Ref<GameMgr> mgr;
};

TEST_F(LoginRoadEndToEnd, TheDefaultAccountEntersTheChosenGameServerAndReachesTheFirstGameScreen) {
    LogIn(client::kDefaultUser, client::kDefaultPassword, 1);
    ASSERT_TRUE(Run([] { return QXGameLifeCycle::Instance().LifeCycle() == GameLifeCycle::Game; }))
        << "phase " << GameLifeCycleName(QXGameLifeCycle::Instance().LifeCycle());

    // The account server's answers: the account as it returns it, the list, the chosen server.
    EXPECT_EQ(choice->listed, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(QXUserInfo::UserName(), client::kDefaultUser);
    EXPECT_EQ(QXUserInfo::Password(), client::kDefaultPassword);
    EXPECT_TRUE(QXGameInfo::IsLogined());
    EXPECT_EQ(QXUserInfo::GameServerId(), 1);
    EXPECT_EQ(QXUserInfo::GameServerName(), "Loopback 1");
    EXPECT_EQ(QXUserInfo::GameServerPort(), road.GamePort());
    EXPECT_TRUE(QXGameInfo::IsConnectedToGameServer());
    EXPECT_FALSE(QXGameInfo::IsEnteringGameServer());
    EXPECT_TRUE(QXGameInfo::IsEnterGameServer());

    // Every frame to the game server carries the session id the login answer gave, and the
    // follow-ups come in the routing's order.
    const auto frames = road.GameServer().Frames();
    ASSERT_FALSE(frames.empty());
    for (const auto& f : frames) EXPECT_EQ(f.frame.sessionId, road.SessionId());
    EXPECT_EQ(GameRequests(), (std::vector<int16_t>{6, 12, 107, 110, 24}));
    EXPECT_TRUE(road.Errors().empty()) << road.Errors().front();

    // The mirrors hold what the game server sent: the player (with the attribute push after the
    // entry), the bag, the generals and the formation.
    auto& player = PlayerMgr::Instance();
    EXPECT_EQ(player.GetAttributeI32(3), 12);
    EXPECT_EQ(player.GetAttributeI32(9), 560);
    EXPECT_EQ(QXUserInfo::GameUserId(), LoginRoad::kUserId);
    EXPECT_EQ(PlayerBagMgr::Instance().GetItemNumByK2(20901), 8);
    EXPECT_EQ(PlayerBagMgr::Instance().GetItemNumByK2(20002), 12);
    EXPECT_EQ(GeneralMgr::Instance().Size(), 3);
    EXPECT_NE(GeneralMgr::Instance().Get(1002), nullptr);
    auto formation = EmbattleMgr::Instance().Get(1);
    ASSERT_NE(formation, nullptr);
    ASSERT_NE(formation->get_General_site(), nullptr);
    EXPECT_EQ(formation->get_General_site()->size(), 2u);

    // The entry's phases in order, and the first game screen: the conquest map.
    auto at = [&](GameLifeCycle p) {
        return std::find(phases.seen.begin(), phases.seen.end(), p) - phases.seen.begin();
    };
    ASSERT_LT(at(GameLifeCycle::ForceLoad), static_cast<long>(phases.seen.size()));
    EXPECT_LT(at(GameLifeCycle::ForceLoad), at(GameLifeCycle::Game));
    EXPECT_EQ(screens->loads.back(), GameMgr::ConquerScreen);
    EXPECT_TRUE(dialogs->shown.empty());
    EXPECT_EQ(host->relogins, 0);
}

// A refusal of the account server ends in the client's dialog with its text, never a hang, and
// the client stays off the game server.
struct Refusal {
    const char* name;
    std::string password;
    int32_t server;
    const char* warning;
    bool logined;
};

void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

class LoginRoadRefusal : public LoginRoadEndToEnd, public ::testing::WithParamInterface<Refusal> {};

TEST_P(LoginRoadRefusal, EndsInTheWarningDialog) {
    const auto& c = GetParam();
    LogIn(client::kDefaultUser, c.password, c.server);
    ASSERT_TRUE(Run([&] { return !dialogs->shown.empty(); }));
    EXPECT_EQ(dialogs->shown,
              (std::vector<std::string>{std::to_string(DialogMgr::MessageComponentId) + " " +
                                        c.warning}));
    EXPECT_EQ(QXGameInfo::IsLogined().load(), c.logined);
    EXPECT_FALSE(QXGameInfo::IsEnteringGameServer());
    EXPECT_EQ(road.GameServer().Connections(), 0);
    EXPECT_NE(QXGameLifeCycle::Instance().LifeCycle(), GameLifeCycle::ForceLoad);
    EXPECT_TRUE(road.Errors().empty()) << road.Errors().front();
}

INSTANTIATE_TEST_SUITE_P(Cases, LoginRoadRefusal,
                         ::testing::Values(Refusal{"WrongPassword", "not-the-password", 1,
                                                   LoginRoad::kWrongPassword, false},
                                           Refusal{"FullServer", client::kDefaultPassword, 3,
                                                   LoginRoad::kServerFull, true}),
                         [](const ::testing::TestParamInfo<Refusal>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace qx::dispatch
