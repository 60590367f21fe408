// The login road's rows on real decoded responses: the chosen server, the server and role lists,
// the account answer, the game server's address and the entry into the game server.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "app/GameMgr.h"
#include "app/QXGameInfo.h"
#include "app/QXMain.h"
#include "app/QXUserInfo.h"
#include "app/callbacks/QXFirebaseSupport.h"
#include "app/tests/CallbackTestSupport.h"
#include "app/tests/sdk/SdkTestSupport.h"
#include "device/CredentialStore.h"
#include "device/SdkPeer.h"
#include "dispatch/tests/SessionFixture.h"
#include "framework/QXGameLifeCycle.h"
#include "network/NetMgr.h"
#include "network/NetSetting.h"
#include "network/SocketClient.h"
#include "protocol/AccountResponse.h"
#include "protocol/EnterGameRequest.h"
#include "protocol/LoginResponse.h"
#include "protocol/QX8_EnterGameResponse.h"
#include "protocol/QX8_PlayerBagRequest.h"
#include "protocol/QX8_PlayerResponse.h"
#include "protocol/UpdatePlayerAttributeResponse.h"
#include "state/player/PlayerMgr.h"
#include "testing/devserver/DevServer.h"
#include "thrift/Protocol.h"
#include "utility/QXPrefs.h"

namespace qx::dispatch::sessiontest {
namespace {

using Lines = std::vector<std::string>;
using Method = QXFirebaseSupport::ELoginMethod;

// The role reports to the SDK (the player mirror's SendLogData), by log type.
Lines RoleReports() {
    Lines types;
    // Calls that carry no logType field are skipped, so this list can be shorter than the list of
    // enterUI calls.
    for (const auto& call : device::SdkPeer::CallsTo("enterUI"))
        if (auto type = call.Field("logType")) types.push_back(*type);
    return types;
}

// The SDK monitor's account events (registration 110, login 111), in order.
Lines AccountEvents() {
    Lines events;
    for (const auto& e : sdktest::MonitorEvents())
        if (e == "110" || e == "111") events.push_back(e);
    return events;
}

// The requests waiting in the network manager's queue, taken out in order.
std::vector<RequestWrapperPtr> QueuedRequests() {
    // Taking goes on until the manager gives a null wrapper, so the queue is empty afterwards and
    // a second call returns nothing. A test that needs both the types and the requests keeps this
    // result.
    std::vector<RequestWrapperPtr> out;
    while (auto rw = NetMgr::Instance().TakeRequest()) out.push_back(std::move(rw));
    return out;
}
std::vector<int16_t> TypesOf(const std::vector<RequestWrapperPtr>& requests) {
    std::vector<int16_t> types;
    types.reserve(requests.size());
    for (const auto& rw : requests) types.push_back(rw->requestType);
    return types;
}

class LoginRoadTest : public SessionFixture {
  protected:
    void SetUp() override {
        SessionFixture::SetUp();
        RegisterManagers();
    }
};

// ---- type 2: the chosen server

TEST_F(LoginRoadTest, ChosenServerGoesToAnOpenLoginScreenAndIsReportedEitherWay) {
    for (bool open : {true, false}) {
        SCOPED_TRACE(open ? "login open" : "login closed");
        Journal().clear();
        // Made anew in each pass, so the single "81" expected below belongs to this pass's routing
        // and not to the one before.
        callbacktest::ReportCatcher reports;
        if (open) {
            ASSERT_TRUE(OpenScreen<FakeLoginScreen>(ILoginViewScript::ScreenId));
        }
        msg::ServerResponse server(31, "Red Cliff", 1, "10.1.2.3", 9001, true);
        Route(2, server);
        EXPECT_EQ(Journal(), open ? (Lines{"SResponse 31", "OnLogined"}) : Lines{});
        EXPECT_EQ(reports.Ops(1), (std::vector<std::string>{"81"}));
        // The open case runs first; without this the second pass would still find the login screen
        // and journal its lines.
        if (open) Stack().ClearAll();
    }
}

// ---- type 3: server list or role list

TEST_F(LoginRoadTest, ServerListRespTypeChoosesRoleListOrTheLoginScreensServerList) {
    // One answer kind against one state of the login screen. An empty journal means that neither
    // the role list nor the server list took the record.
    struct Case {
        const char* what;
        int8_t respType;
        bool loginOpen;
        enum Comp { None, List, Registration } comp;
        Lines journal;
        bool roleListOpened;
    };
    const Case cases[] = {
        {"role list", 1, false, Case::None, {"role list"}, true},
        {"server list in the login screen", 0, true, Case::List, {"server list"}, false},
        {"login screen shows another component", 0, true, Case::Registration, {}, false},
        {"login screen without a component", 0, true, Case::None, {}, false},
        {"login screen closed", 0, false, Case::None, {}, false},
        {"another kind", 2, true, Case::List, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The login screen is handed plain pointers to these locals, so the stack is cleared at
        // the end of the pass, while they still exist.
        FakeServerList list;
        FakeRegistration registration;
        if (c.loginOpen) {
            auto login = OpenScreen<FakeLoginScreen>(ILoginViewScript::ScreenId);
            ASSERT_TRUE(login);
            // The cast gives the conditional a common pointer type; the two fakes are unrelated
            // classes and their addresses would not combine without it.
            login->comp = c.comp == Case::List           ? static_cast<ILoginComponent*>(&list)
                          : c.comp == Case::Registration ? &registration
                                                         : nullptr;
        }
        // Emptied after the screen is opened, so that only what the routing causes is compared.
        Journal().clear();
        msg::ServerListResponse record;
        record.set_RespType(c.respType);
        // The wrapper is kept because the checks below compare pointers: the screen or the
        // component must receive the very record that was decoded, not an equal one.
        auto rw = Decoded(3, record);
        Route(rw);
        // Some frames pass before the checks, so a screen that opens with a delay is seen, also in
        // the cases that expect none.
        Frames(5);
        EXPECT_EQ(Journal(), c.journal);
        EXPECT_EQ(Stack().Contain(IPlayerListView::ScreenId), c.roleListOpened);
        if (c.roleListOpened) {
            EXPECT_EQ(Stack().Get<FakeRoleList>(IPlayerListView::ScreenId)->record, rw->response);
        }
        // The list component is also shown in the "another kind" case, where respType 2 must not
        // reach it; its empty journal keeps that case out of this check.
        if (c.comp == Case::List && !c.journal.empty()) {
            EXPECT_EQ(list.got, rw->response);
        }
        Stack().ClearAll();
    }
}

// ---- type 4: the account answer

class AccountTest : public LoginRoadTest {
  protected:
    // Doubles as the search text for the log and envelope checks, so it has to be a string that
    // would not turn up there by chance.
    static constexpr const char* kPassword = "Secret-Pw-4711";
    static msg::AccountResponse Answer(std::optional<std::string> email) {
        msg::AccountResponse record("hero01", std::string(kPassword));
        // Without a value the field stays unset, which is a different input from an e-mail set to
        // the empty string; the cases below use both.
        if (email) record.set_Email(*email);
        return record;
    }
};

TEST_F(AccountTest, TheAccountIsStoredLoggedInAndReportedAsNewOnlyWithoutAnOldOne) {
    // An answer against what was stored before it. With no old account the monitor gets 110 and
    // then 111 and one role report of type 2; with an old one only 111 and no role report.
    struct Case {
        const char* what;
        bool oldAccount;
        std::optional<std::string> email;
        Lines monitor;  // SDK monitor events
        Lines roles;    // role reports by log type
        std::string email_after;
    };
    const Case cases[] = {
        {"first account", false, std::nullopt, {"110", "111"}, {"2"}, ""},
        {"old account", true, std::string("hero@example.org"), {"111"}, {}, "hero@example.org"},
        {"empty e-mail keeps the known one", true, std::string(""), {"111"}, {}, "kept@x.org"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.oldAccount) {
            QXUserInfo::SetUserName("before");
            QXUserInfo::SetPassword("before-pw");
        }
        // Only the empty e-mail case starts with a known address, which must survive. The others
        // start with none, so the address expected in the second case can only come from the
        // answer.
        QXUserInfo::Email() = c.email && c.email->empty() ? "kept@x.org" : "";
        device::SdkPeer::ClearCalls();
        // Opened before the routing, so that everything the row logs on the way is searched for
        // the password.
        testing::LogCapture capture;
        auto rw = Decoded(4, Answer(c.email));
        Route(rw);

        EXPECT_TRUE(QXGameInfo::IsLogined());
        EXPECT_EQ(QXUserInfo::UserName(), "hero01");
        EXPECT_EQ(QXUserInfo::Password(), kPassword);
        EXPECT_EQ(device::CredentialStore::Get(QXUserInfo::PP_Password), kPassword);
        // Getting the fallback "none" back shows that the preferences hold no entry under the
        // password key; the credential store is the one place that has it.
        EXPECT_EQ(utility::Prefs::GetString(QXUserInfo::PP_Password, "none"), "none");
        EXPECT_EQ(AccountEvents(), c.monitor);
        EXPECT_EQ(RoleReports(), c.roles);
        EXPECT_EQ(QXUserInfo::Email(), c.email_after);
        // Neither the road's log nor the envelope's own text (which a failed routing logs)
        // carries the password.
        EXPECT_EQ(capture.All().find(kPassword), std::string::npos) << capture.All();
        EXPECT_EQ(rw->ToString().find(kPassword), std::string::npos) << rw->ToString();

        // This state outlives a pass. Clearing the account lets each case set up its own, and
        // lowering the login flag makes the next pass prove that its own routing raises it.
        QXUserInfo::Reset();
        device::CredentialStore::Clear();
        QXGameInfo::IsLogined() = false;
    }
}

TEST_F(AccountTest, OnTheExternalPathTheSupportKeepsTheAccountOnlyForTheOwnMethod) {
    callbacktest::SetPublisherInfo({{"isSelfFirebase", true}});
    // Stops the test if the publisher info did not switch the external path on, since the checks
    // below would then say nothing about it.
    ASSERT_TRUE(QXFirebaseSupport::IsEnableFirebaseLogin());
    struct Case {
        Method method;
        std::string userName;
    };
    // The external account first: the own one stays in the preferences.
    for (const auto& c : {Case{Method::Firebase, ""}, Case{Method::Self, "hero01"}}) {
        SCOPED_TRACE(static_cast<int>(c.method));
        QXFirebaseSupport::SetMethod(c.method);
        Route(4, Answer(std::nullopt));
        EXPECT_TRUE(QXGameInfo::IsLogined());
        // With the Firebase method the user name stays empty and no password is stored, though the
        // login still counts; with the own method the answer's name and password are both kept.
        EXPECT_EQ(QXUserInfo::UserName(), c.userName);
        EXPECT_EQ(device::CredentialStore::Has(QXUserInfo::PP_Password), !c.userName.empty());
        QXUserInfo::Reset();
        device::CredentialStore::Clear();
    }
}

TEST_F(AccountTest, TheLoginScreenReturnsFromThePasswordOrRegistrationComponent) {
    // A component shown by the login screen and the journal line that its return leaves; a
    // component of any other class, or none, leaves no line.
    struct Case {
        const char* what;
        int comp;  // 0 none, 1 modify password, 2 registration, 3 another
        Lines journal;
    };
    const Case cases[] = {
        {"no component", 0, {}},
        {"modify password", 1, {"modify password back"}},
        {"registration", 2, {"registration back"}},
        {"another component", 3, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeModifyPassword modify;
        FakeRegistration registration;
        OtherComponent other;
        // Case::comp is an index into this array, so the order here must match the numbers in the
        // cases: 2 picks the registration component and expects "registration back".
        ILoginComponent* comps[] = {nullptr, &modify, &registration, &other};
        auto login = OpenScreen<FakeLoginScreen>(ILoginViewScript::ScreenId);
        ASSERT_TRUE(login);
        login->comp = comps[c.comp];
        Journal().clear();
        Route(4, Answer(std::nullopt));
        EXPECT_EQ(Journal(), c.journal);
        Stack().ClearAll();
    }
}

TEST_F(AccountTest, AnAccountAnswerOfAnotherClassFailsBeforeAnythingChanges) {
    // Decoded as a genuine type 5 record and only then relabelled, so the envelope says 4 while
    // the record inside is a LoginResponse. The row must find the mismatch before it raises the
    // login flag.
    auto rw = Decoded(5, msg::LoginResponse(0, 1));
    rw->responseType = 4;
    EXPECT_THROW(Route(rw), InvalidOperationException);
    EXPECT_FALSE(QXGameInfo::IsLogined());
}

// ---- type 5: the game server's address

class GameServerTest : public LoginRoadTest {
  protected:
    static constexpr const char* kSalt = "RoadSalt-5";
    void SetUp() override {
        LoginRoadTest::SetUp();
        // The test servers are built with the same key, so both ends of the loopback connection
        // agree on the encoding.
        NetSetting::SetEncodeKey(kSalt);
    }
    void TearDown() override {
        // The client is shut down before the base fixture is taken apart, since a test may leave
        // it connected.
        SocketClient::instance().Quit();
        LoginRoadTest::TearDown();
    }
    static msg::LoginResponse Named(int32_t serverId, int32_t sessionId, int32_t port) {
        msg::LoginResponse record(serverId, sessionId);
        record.set_Server_name(std::string("Luoyang"));
        record.set_Remote_host(std::string("127.0.0.1"));
        record.set_Remote_port(port);
        return record;
    }
};

TEST_F(GameServerTest, NoGameServerSetsTheSessionAsksForTheDeviceReportAndStays) {
    callbacktest::ReportCatcher reports;
    // Remembered instead of assuming 0: the rule is that the stored server id does not change,
    // whatever it was.
    const int32_t serverBefore = QXUserInfo::GameServerId();
    // Host and port are filled in although the server id is 0, so it is the id and not a missing
    // address that keeps the client where it is. The session id 4242 is taken over all the same.
    Route(5, Named(0, 4242, 5555));
    EXPECT_EQ(NetMgr::Instance().SessionId(), 4242);
    EXPECT_EQ(Journal(), (Lines{"device report"}));
    EXPECT_FALSE(SocketClient::instance().Snapshot().hasUrl);
    EXPECT_FALSE(QXGameInfo::IsEnteringGameServer());
    EXPECT_EQ(QXUserInfo::GameServerId(), serverBefore);
    EXPECT_EQ(TypesOf(QueuedRequests()), std::vector<int16_t>{});
    EXPECT_EQ(sdktest::MonitorEvents(), Lines{});
}

// Against loopback servers: the client leaves the login server, connects to the named host and
// port, and the enter-game request carries the new session id.
TEST_F(GameServerTest, TheClientMovesToTheNamedGameServerAndAsksToEnterWithTheNewSession) {
    constexpr int32_t kSession = 777001;
    devserver::DevServer login(kSalt);
    GameMgr::ConnectToLoginServer("127.0.0.1", login.Listen(0, false));
    // The login connection has to stand before the routing; only then does a count of 1 at the end
    // mean that the client left and did not come back.
    ASSERT_TRUE(devserver::DevServer::WaitFor([&] { return login.Connections() == 1; }));
    devserver::DevServer game(kSalt);
    // The server learns the expected session id as each connection is accepted, ahead of the
    // frames it will check against it.
    game.SetOnAccept([](const devserver::SessionPtr& s) { s->ExpectSession(kSession); });
    std::mutex lock;
    std::vector<int16_t> seen;
    game.SetHandler([&](const devserver::SessionPtr&, const ParsedRequest& request, int32_t) {
        // The handler and the waiting test share the list of seen types, so both touch it under
        // this lock.
        std::lock_guard guard(lock);
        seen.push_back(request.type);
    });
    // Port 0 lets the system choose a free port; the record must then name the port that was
    // really given.
    const uint16_t port = game.Listen(0, false);
    callbacktest::ReportCatcher reports;
    // Raised beforehand so that finding it lowered after the routing shows the row's work and not
    // a default.
    QXGameInfo::IsEnterGameServer() = true;

    Route(5, Named(12, kSession, port));

    EXPECT_EQ(NetMgr::Instance().SessionId(), kSession);
    EXPECT_TRUE(QXGameInfo::IsEnteringGameServer());
    EXPECT_FALSE(QXGameInfo::IsEnterGameServer());
    EXPECT_EQ(QXUserInfo::GameServerId(), 12);
    EXPECT_EQ(QXUserInfo::GameServerName(), "Luoyang");
    EXPECT_EQ(QXUserInfo::GameServerHost(), "127.0.0.1");
    EXPECT_EQ(QXUserInfo::GameServerPort(), port);
    EXPECT_EQ(sdktest::MonitorEvents(), (Lines{"200 P1=12"}));
    EXPECT_EQ(device::SdkPeer::CallsTo("enterUI").size(), 1u) << "the server report";
    // The request travels over a real socket, so the checks on connections, frames and errors wait
    // until the handler has seen a message.
    ASSERT_TRUE(devserver::DevServer::WaitFor([&] {
        std::lock_guard guard(lock);
        return !seen.empty();
    }));
    EXPECT_EQ(game.Connections(), 1);
    EXPECT_EQ(game.Errors(), std::vector<std::string>{});
    const auto frames = game.Frames();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.front().frame.sessionId, kSession);
    ASSERT_EQ(frames.front().frame.messages.size(), 1u);
    // The enter-game request is alone in the first frame, and that frame already carries the new
    // session id; an id set after the connection would come too late.
    EXPECT_EQ(frames.front().frame.messages.front().type, 6);
    EXPECT_EQ(reports.Ops(1), (std::vector<std::string>{"91"}));
    EXPECT_TRUE(login.Frames().empty()) << "nothing went to the login server";
    EXPECT_EQ(login.Connections(), 1) << "no reconnect to the login server";
    // Both servers are stopped while the lock and the list that the handler captures still exist.
    game.Stop();
    login.Stop();
}

// ---- type 306: the entry into the game server

class EnterGameTest : public LoginRoadTest {
  protected:
    void SetUp() override {
        LoginRoadTest::SetUp();
        // The component type is registered before the game manager's instance is first asked for,
        // and the assertion ends the set-up if there is none.
        QXMain::Init();
        GameMgr::RegisterComponentType();
        ASSERT_TRUE(GameMgr::Instance());
        // Its SDK start (which sends a report of its own) is over before the test's reports.
        ::qx::testing::StepSeconds(0.3, scenetest::kFrame);
        device::SdkPeer::ClearCalls();
        overlay->calls.clear();
    }
    static std::shared_ptr<msg::QX8_PlayerResponse> Player() {
        auto p = std::make_shared<msg::QX8_PlayerResponse>();
        p->set_UserName("Ada");
        p->set_Signal("hello");
        p->set_ServerName("S1");
        // Comes back through the mirror: 27 set here is what the test reads as attribute 3,
        // kLevelId.
        p->set_PlayerLevel(27);
        return p;
    }
    static constexpr int16_t kLevelId = 3;
    static msg::QX8_EnterGameResponse Entry(bool withPlayer) {
        msg::QX8_EnterGameResponse record;
        // Left out, the player stays null in the record, which is the input of the test without a
        // player.
        if (withPlayer) record.set_Player(Player());
        record.set_Opration_id(1203);
        record.set_SoldierImageList(
            std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{5001, 5002}));
        return record;
    }
};

TEST_F(EnterGameTest, TheEntryFillsTheMirrorAsksForBagGeneralsAndFormationsThenEntersTheGame) {
    callbacktest::SetPublisherInfo({{"isSelfFirebase", true}});
    // Lowered first, so that the raised flag after the routing is the entry's own doing.
    QXFirebaseSupport::IsInGame() = false;
    callbacktest::ReportCatcher reports;

    Route(306, Entry(true));

    EXPECT_TRUE(QXGameInfo::IsConnectedToGameServer());
    EXPECT_EQ(PlayerMgr::Instance().GetAttributeI32(kLevelId), 27);
    EXPECT_EQ(Journal(), (Lines{"latest guide 1203", "tanks [5001,5002]"}));
    // The mirror itself reports what it sets (levels); the row adds one entry report each.
    const auto monitor = sdktest::MonitorEvents();
    // Counted instead of comparing the whole list, because the mirror's reports stand between;
    // exactly one plain "200" may be there.
    EXPECT_EQ(std::count(monitor.begin(), monitor.end(), "200"), 1);
    const auto roles = RoleReports();
    EXPECT_EQ(std::count(roles.begin(), roles.end(), "1"), 1);
    // The entry report comes last, after those the mirror sends while it is filled, so the mirror
    // has to be filled before the row reports.
    EXPECT_EQ(roles.back(), "1");
    EXPECT_TRUE(QXFirebaseSupport::IsInGame());
    // Reading the queue empties it, so it is read once and serves both the check of the order and
    // the look into the bag request.
    const auto requests = QueuedRequests();
    ASSERT_EQ(TypesOf(requests), (std::vector<int16_t>{12, 107, 110}));
    // The whole bag (operation 0, count 1), the general list, the formations.
    auto bag = std::dynamic_pointer_cast<msg::QX8_PlayerBagRequest>(requests[0]->request);
    ASSERT_TRUE(bag);
    EXPECT_EQ(bag->get_ReqType(), 0);
    EXPECT_EQ(bag->get_Num(), 1);
    EXPECT_EQ(overlay->calls, (Lines{"load 1 50"}));
    // The phase does not change within the routing itself; it moves to ForceLoad in the frames
    // that follow, and "business centre" is the last line journaled by then.
    EXPECT_NE(QXGameLifeCycle::Instance().LifeCycle(), GameLifeCycle::ForceLoad);
    Frames(3);
    EXPECT_EQ(QXGameLifeCycle::Instance().LifeCycle(), GameLifeCycle::ForceLoad);
    EXPECT_EQ(Journal().back(), "business centre");
    EXPECT_EQ(reports.Ops(1), (std::vector<std::string>{"92"}));
}

TEST_F(EnterGameTest, WithoutAPlayerTheEntryStopsAfterTheStepsBeforeTheMirror) {
    QXFirebaseSupport::IsInGame() = false;
    // A record without its player cannot come over the wire; a record made here can.
    ResponseWrapper rw;
    rw.responseType = 306;
    rw.response = std::make_shared<msg::QX8_EnterGameResponse>(Entry(false));
    // The row is taken from the table and called directly with the hand-made wrapper, and its
    // exception reaches the test.
    EXPECT_THROW(AllRoutes().at(306)(rw), NullReferenceException);
    // Nothing is rolled back: the connected flag, the guide and the tank list keep what was done
    // before the missing player was met. What follows the mirror, namely the three requests, the
    // overlay and the entry report, does not happen.
    EXPECT_TRUE(QXGameInfo::IsConnectedToGameServer());
    EXPECT_EQ(Journal(), (Lines{"latest guide 1203", "tanks [5001,5002]"}));
    EXPECT_EQ(TypesOf(QueuedRequests()), std::vector<int16_t>{});
    EXPECT_EQ(overlay->calls, Lines{});
    const auto roles = RoleReports();
    EXPECT_EQ(std::count(roles.begin(), roles.end(), "1"), 0);
}

}  // namespace
}  // namespace qx::dispatch::sessiontest
