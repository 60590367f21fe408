#include <gtest/gtest.h>

#include <asio.hpp>
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "framework/QXSingletonHelper.h"
#include "netrecords/QXAddress.h"
#include "netrecords/QXURL.h"
#include "network/NetMgr.h"
#include "network/NetSetting.h"
#include "network/SocketClient.h"
#include "network/tests/NetTestSupport.h"
#include "protocol/AccountResponse.h"
#include "protocol/EnterGameRequest.h"
#include "protocol/LoginRequest.h"
#include "protocol/LoginResponse.h"
#include "protocol/QX8_EnterGameResponse.h"
#include "protocol/QX8_PlayerResponse.h"
#include "testing/devserver/DevServer.h"
#include "thrift/Protocol.h"

namespace qx {
namespace {

namespace msg = com::tolvo::messages;
using devserver::DevServer;
using std::chrono::milliseconds;

constexpr const char* kSalt = "LoopSalt-01";

std::shared_ptr<msg::QXURL> Url(const std::vector<std::pair<std::string, uint16_t>>& addresses) {
    auto url = std::make_shared<msg::QXURL>("{0}");
    auto list = std::make_shared<std::vector<std::shared_ptr<msg::QXAddress>>>();
    for (const auto& [ip, port] : addresses) {
        auto a = std::make_shared<msg::QXAddress>(ip);
        a->set_Port(port);
        list->push_back(a);
    }
    url->set_Address(list);
    return url;
}

// A port on which nothing listens: bound once, then released.
uint16_t ClosedPort() {
    asio::io_context io;
    asio::ip::tcp::acceptor a(io, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    return a.local_endpoint().port();
}

class SocketClientTest : public ::testing::Test {
  protected:
    void SetUp() override {
        NetSetting::SetEncodeKey(kSalt);
        NetSetting::delay_reconnect_base = 40;
        NetSetting::delay_reconnect_addition = 10;
        NetSetting::duration_send = 2;
        NetSetting::duration_receive = 2;
        NetSetting::duration_sleep = 2;
        NetSetting::timeout_send = 300;
        NetSetting::timeout_receive = 300;
        nettest::UseResponseTypes(devserver::LoginRoadResponseTypes());
        host = std::make_shared<nettest::RecordingHost>();
        NetHost::Set(host);
        SocketClient::instance().SetObserver(
            [this](const std::string& event, const uint8_t* data, size_t size) {
                std::lock_guard lock(eventLock);
                if (event == "connect")
                    connects.emplace_back(reinterpret_cast<const char*>(data), size);
            });
    }
    void TearDown() override { SocketClient::instance().Quit(); }

    static void Send(int16_t type, TBasePtr record) {
        NetMgr::Instance().SendRequest(NetPoolHelper::CreateRequest(type, std::move(record)));
    }
    static ResponseWrapperPtr Next(milliseconds timeout = milliseconds(5000)) {
        ResponseWrapperPtr rw;
        DevServer::WaitFor([&] { return (rw = NetMgr::Instance().Dequeue()) != nullptr; }, timeout);
        return rw;
    }
    std::vector<std::string> Connects() {
        std::lock_guard lock(eventLock);
        return connects;
    }

    std::shared_ptr<nettest::RecordingHost> host;
    std::mutex eventLock;
    std::vector<std::string> connects;
};

TEST_F(SocketClientTest, TheLoginRoadRunsOverTwoServers) {
    devserver::LoginRoad road(kSalt, 4321);
    auto& client = SocketClient::instance();
    client.Connect(Url({{"127.0.0.1", road.LoginPort()}}));
    Send(5, std::make_shared<msg::LoginRequest>(1));

    auto account = Next();
    ASSERT_TRUE(account && account->As<msg::AccountResponse>());
    auto login = Next();
    ASSERT_TRUE(login);
    auto answer = login->As<msg::LoginResponse>();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->get_SessionId(), 4321);

    // Switch to the game server the answer names, as the login response's routing does.
    NetMgr::Instance().SetSessionId(answer->get_SessionId());
    client.Reset();
    client.Connect(
        Url({{*answer->get_Remote_host(), static_cast<uint16_t>(answer->get_Remote_port())}}));
    msg::EnterGameRequest enter(1, 3);
    Send(6, std::make_shared<msg::EnterGameRequest>(enter));
    auto entered = Next();
    ASSERT_TRUE(entered);
    auto player = entered->As<msg::QX8_EnterGameResponse>();
    ASSERT_TRUE(player && player->get_Player());
    EXPECT_EQ(player->get_Player()->get_PlayerLevel(), 12);

    EXPECT_TRUE(road.LoginServer().Errors().empty()) << road.LoginServer().Errors().front();
    EXPECT_TRUE(road.GameServer().Errors().empty()) << road.GameServer().Errors().front();
    EXPECT_EQ(road.GameServer().Frames().front().frame.sessionId, 4321);
    EXPECT_EQ(Next(milliseconds(50)), nullptr);  // the coalesced heartbeat answer was dropped
}

TEST_F(SocketClientTest, AttemptsMoveThroughTheAddressListBeforeConnecting) {
    DevServer server(kSalt);
    const uint16_t live = server.Listen();
    const uint16_t closedA = ClosedPort(), closedB = ClosedPort();
    NetSetting::retry_max_connect = 6;
    // Long enough that the live connect completes before a further attempt is due.
    NetSetting::delay_reconnect_base = 250;
    SocketClient::instance().Connect(
        Url({{"127.0.0.1", live}, {"127.0.0.1", closedA}, {"127.0.0.1", closedB}}));
    ASSERT_TRUE(DevServer::WaitFor([] { return SocketClient::instance().IsConnected(); }));
    const auto seen = Connects();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], "127.0.0.1:" + std::to_string(closedA));
    EXPECT_EQ(seen[1], "127.0.0.1:" + std::to_string(closedB));
    EXPECT_EQ(seen[2], "127.0.0.1:" + std::to_string(live));
    const auto state = SocketClient::instance().Snapshot();
    EXPECT_EQ(state.retry_count_connect, 0);
    EXPECT_EQ(state.errorRetryConnectDelayTime, 250);
}

TEST_F(SocketClientTest, GivingUpShowsTheReloginPromptOnce) {
    struct Case {
        const char* name;
        std::string host;
    };
    for (const Case& c :
         {Case{"refused", "127.0.0.1"}, Case{"unresolvable", "qx-no-such-host.invalid"}}) {
        host->relogins = 0;
        const auto started = std::chrono::steady_clock::now();
        SocketClient::instance().Connect(Url({{c.host, ClosedPort()}}));
        ASSERT_TRUE(
            DevServer::WaitFor([&] { return host->relogins.load() > 0; }, milliseconds(10000)))
            << c.name;
        const auto state = SocketClient::instance().Snapshot();
        EXPECT_TRUE(state.mIsReseting) << c.name;
        EXPECT_FALSE(state.hasUrl) << c.name;
        // Refused attempts wait 50, 60 and 70 ms between them; failed look-ups go on at once.
        const auto took = std::chrono::steady_clock::now() - started;
        if (std::string(c.name) == "refused") {
            EXPECT_GE(took, milliseconds(150)) << c.name;
        }
        std::this_thread::sleep_for(milliseconds(100));
        SocketClient::instance().CheckState();
        std::this_thread::sleep_for(milliseconds(50));
        EXPECT_EQ(host->relogins.load(), 1) << c.name;
    }
}

TEST_F(SocketClientTest, AFrameCutByACloseDoesNotPrefixTheNextConnection) {
    DevServer server(kSalt);
    const uint16_t port = server.Listen();
    NetSetting::timeout_receive = 100;
    std::mutex timeLock;
    std::chrono::steady_clock::time_point closed, reconnected;
    server.SetOnAccept([&](const devserver::SessionPtr& s) {
        std::lock_guard lock(timeLock);
        if (s->Index() == 1) reconnected = std::chrono::steady_clock::now();
    });
    server.SetHandler([&](const devserver::SessionPtr& s, const ParsedRequest& r, int32_t) {
        const auto frame = devserver::ResponseFrame(
            {{5, devserver::RecordBytes(msg::LoginResponse(1, s->Index() + 100))}});
        if (s->Index() == 0) {
            // Half a frame, then the connection closes.
            s->Send(std::vector<uint8_t>(frame.begin(),
                                         frame.begin() + static_cast<long>(frame.size() / 2)));
            {
                std::lock_guard lock(timeLock);
                closed = std::chrono::steady_clock::now();
            }
            s->Close();
            return;
        }
        if (r.type == 5) s->Send(frame, 1, milliseconds(1));
    });
    SocketClient::instance().Connect(Url({{"127.0.0.1", port}}));
    Send(5, std::make_shared<msg::LoginRequest>(1));
    ASSERT_TRUE(DevServer::WaitFor([&] { return server.Connections() >= 2; }));
    {
        // The empty read of the close keeps the receive flagged: the receive time-out, not the
        // close itself, leads to the reconnect.
        std::lock_guard lock(timeLock);
        EXPECT_GE(reconnected - closed, milliseconds(100));
    }
    Send(5, std::make_shared<msg::LoginRequest>(1));
    auto rw = Next();
    ASSERT_TRUE(rw);
    EXPECT_EQ(rw->As<msg::LoginResponse>()->get_SessionId(), 101);
}

TEST_F(SocketClientTest, AnImpossibleFrameLengthReconnects) {
    DevServer server(kSalt);
    const uint16_t port = server.Listen();
    server.SetHandler([](const devserver::SessionPtr& s, const ParsedRequest&, int32_t) {
        if (s->Index() == 0) {
            s->Send({0x7F, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0});
        } else {
            s->Send(devserver::ResponseFrame(
                {{5, devserver::RecordBytes(msg::LoginResponse(1, 5))}}, true));
        }
    });
    SocketClient::instance().Connect(Url({{"127.0.0.1", port}}));
    Send(5, std::make_shared<msg::LoginRequest>(1));
    ASSERT_TRUE(DevServer::WaitFor([&] { return server.Connections() >= 2; }));
    Send(5, std::make_shared<msg::LoginRequest>(1));
    auto rw = Next();
    ASSERT_TRUE(rw);
    EXPECT_EQ(rw->As<msg::LoginResponse>()->get_SessionId(), 5);
}

TEST_F(SocketClientTest, HeartbeatsWhileLoggedInAndSilenceOnTheGameServerGivesUp) {
    DevServer server(kSalt);
    const uint16_t port = server.Listen();
    NetSetting::duration_heartbeat = 30;
    NetSetting::timeout_reset = 400;
    host->logined = true;
    // The first attempt goes to the second address.
    SocketClient::instance().Connect(Url({{"127.0.0.1", port}, {"::1", port}}));
    ASSERT_TRUE(DevServer::WaitFor([&] { return server.Frames().size() >= 3; }));
    for (const auto& f : server.Frames()) {
        ASSERT_EQ(f.frame.messages.size(), 1u);
        EXPECT_EQ(f.frame.messages[0].type, 1);
    }
    EXPECT_TRUE(server.Errors().empty());
    // The server stops answering: on the login server nothing happens, on the game server the
    // client gives up.
    server.SetAnswerHeartbeats(false);
    host->logined = false;
    std::this_thread::sleep_for(milliseconds(600));
    EXPECT_EQ(host->relogins.load(), 0);
    host->connectedToGame = true;
    ASSERT_TRUE(DevServer::WaitFor([&] { return host->relogins.load() == 1; }));
    EXPECT_FALSE(SocketClient::instance().Snapshot().hasUrl);
}

TEST_F(SocketClientTest, OnTheLoginServerHeartbeatsStopOnceTheSilenceIsReached) {
    DevServer server(kSalt);
    const uint16_t port = server.Listen();
    server.SetAnswerHeartbeats(false);
    NetSetting::duration_heartbeat = 50;
    NetSetting::timeout_reset = 1000;
    host->logined = true;
    SocketClient::instance().Connect(Url({{"127.0.0.1", port}}));
    ASSERT_TRUE(DevServer::WaitFor([&] { return !server.Frames().empty(); }));
    // Heartbeats are queued only while less than 1000 ms have passed since the connect, at least
    // 50 ms apart: twenty at most, however long the client keeps the connection afterwards.
    std::this_thread::sleep_for(milliseconds(2500));
    size_t heartbeats = 0;
    for (const auto& f : server.Frames())
        for (const auto& m : f.frame.messages) heartbeats += m.type == 1 ? 1 : 0;
    EXPECT_GE(heartbeats, 1u);
    EXPECT_LE(heartbeats, 20u);
    EXPECT_EQ(host->relogins.load(), 0);
    EXPECT_TRUE(SocketClient::instance().IsConnected());
}

TEST_F(SocketClientTest, AFrameStillSendingWhenTheSendTimesOutIsSentWholeAgain) {
    DevServer server(kSalt);
    const uint16_t port = server.Listen();
    server.SetOnAccept([](const devserver::SessionPtr& s) {
        if (s->Index() == 0) s->StopReading();
    });
    NetSetting::timeout_send = 200;
    SocketClient::instance().Connect(Url({{"127.0.0.1", port}}));
    ASSERT_TRUE(DevServer::WaitFor([] { return SocketClient::instance().IsConnected(); }));
    // Large enough to back up in the socket buffers of a peer that does not read.
    auto big = std::make_shared<msg::LoginRequest>(1);
    big->set_UserName(std::string(16 << 20, 'x'));
    Send(5, big);
    // The stalled send times out and the client reconnects; from then on the frame has time.
    ASSERT_TRUE(DevServer::WaitFor([&] { return server.Connections() >= 2; }, milliseconds(20000)));
    NetSetting::timeout_send = 30000;
    ASSERT_TRUE(
        DevServer::WaitFor([&] { return server.Frames().size() == 1; }, milliseconds(20000)));
    const auto frame = server.Frames().front();
    EXPECT_GE(frame.connection, 1);
    EXPECT_EQ(frame.frame.messages.front().body.size(), thrift::Serialize(*big).size());
    EXPECT_TRUE(server.Errors().empty());
}

TEST_F(SocketClientTest, AfterResetTheCheckReconnectsToTheKeptEndpoint) {
    DevServer server(kSalt);
    const uint16_t port = server.Listen();
    auto& client = SocketClient::instance();
    client.Connect(Url({{"127.0.0.1", port}}));
    ASSERT_TRUE(DevServer::WaitFor([&] { return client.IsConnected(); }));
    client.Reset();
    EXPECT_FALSE(client.IsConnected());
    EXPECT_TRUE(client.Snapshot().hasUrl);
    client.CheckState();
    ASSERT_TRUE(
        DevServer::WaitFor([&] { return client.IsConnected() && server.Connections() == 2; }));
    Send(5, std::make_shared<msg::LoginRequest>(1));
    ASSERT_TRUE(DevServer::WaitFor([&] { return server.Frames().size() == 1; }));
    EXPECT_EQ(server.Frames().front().connection, 1);
}

TEST_F(SocketClientTest, AfterASoftRestartTheClientServesTheNewManager) {
    DevServer server(kSalt);
    const uint16_t port = server.Listen();
    server.SetHandler([](const devserver::SessionPtr& s, const ParsedRequest& r, int32_t) {
        if (r.type == 5)
            s->Send(devserver::ResponseFrame(
                {{5, devserver::RecordBytes(msg::LoginResponse(1, 60 + s->Index()))}}));
    });
    auto& client = SocketClient::instance();
    client.Connect(Url({{"127.0.0.1", port}}));
    Send(5, std::make_shared<msg::LoginRequest>(1));
    ASSERT_TRUE(Next());
    // A soft restart releases every singleton; the start-up makes a new manager and connects.
    QXSingletonHelper::Release(NetMgr::InstancePtr());
    ASSERT_FALSE(NetMgr::HasInstance());
    client.Connect(Url({{"127.0.0.1", port}}));
    Send(5, std::make_shared<msg::LoginRequest>(1));
    auto rw = Next();
    ASSERT_TRUE(rw);
    EXPECT_EQ(rw->As<msg::LoginResponse>()->get_SessionId(), 61);
}

TEST_F(SocketClientTest, AfterQuitTheWorkerStaysDown) {
    auto& client = SocketClient::instance();
    client.CheckState();
    EXPECT_TRUE(DevServer::WaitFor([&] { return client.Snapshot().workerAlive; }));
    client.Quit();
    client.CheckState();
    EXPECT_TRUE(DevServer::WaitFor([&] { return !client.Snapshot().workerAlive; }));
    client.CheckState();
    std::this_thread::sleep_for(milliseconds(30));
    EXPECT_FALSE(client.Snapshot().workerAlive);
}

}  // namespace
}  // namespace qx
