#include <gtest/gtest.h>

#include <algorithm>
#include <asio.hpp>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/Debug.h"
#include "framework/QXSingletonHelper.h"
#include "framework/XEngineLogger.h"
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
#include "protocol/ServerListResponse.h"
#include "protocol/ServerRequest.h"
#include "rx/MainThreadScheduler.h"
#include "testing/Waits.h"
#include "testing/devserver/DevServer.h"
#include "testing/devserver/LoginRoad.h"
#include "thrift/Protocol.h"

namespace qx {
namespace {

namespace msg = com::tolvo::messages;
using devserver::DevServer;
using std::chrono::milliseconds;

constexpr const char* kSalt = "LoopSalt-01";

std::shared_ptr<msg::QXURL> Url(const std::vector<std::pair<std::string, int32_t>>& addresses) {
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

// A transport clock that the test moves by hand; the worker's passes still come on real time.
class FakeClock {
  public:
    FakeClock() : now_(std::make_shared<std::atomic<int64_t>>(kStart)) {
        NetClock::Set([now = now_] { return now->load(); });
    }
    ~FakeClock() { NetClock::Set(nullptr); }
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;
    // Milliseconds since the clock was made.
    int64_t Elapsed() const { return *now_ - kStart; }
    static int64_t Elapsed(int64_t reading) { return reading - kStart; }

    // Moves to `ms` after the start and waits until a whole pass of the client's worker has run
    // at that time (a pass in progress may have read the clock before), or the worker has ended.
    void At(SocketClient& client, int64_t ms) {
        *now_ = kStart + ms;
        const uint64_t start = client.Snapshot().passes;
        ASSERT_TRUE(DevServer::WaitFor([&] {
            const auto s = client.Snapshot();
            return s.passes >= start + 2 || !s.workerAlive;
        }));
    }

  private:
    static constexpr int64_t kStart = 1'000'000;
    std::shared_ptr<std::atomic<int64_t>> now_;
};

class SocketClientTest : public ::testing::Test {
  protected:
    void SetUp() override {
        NetSetting::SetEncodeKey(kSalt);
        NetSetting::delay_reconnect_base = 40;
        NetSetting::delay_reconnect_addition = 10;
        nettest::UseQuickSocketPasses();
        NetSetting::timeout_send = 300;
        NetSetting::timeout_receive = 300;
        nettest::UseResponseTypes(devserver::LoginRoadResponseTypes());
        host_ = std::make_shared<nettest::RecordingHost>();
        NetHost::Set(host_);
        SocketClient::instance().SetObserver(
            [this](const std::string& event, const uint8_t* data, size_t size) {
                std::lock_guard lock(eventLock_);
                if (event == "connect")
                    connects_.emplace_back(reinterpret_cast<const char*>(data), size);
            });
    }
    void TearDown() override {
        SocketClient::instance().Quit();
        if (log_) XLogger::Unregist(log_);
    }

    void CaptureLog() {
        log_ = std::make_shared<nettest::LogCapture>();
        XLogger::Regist(log_);
    }
    // Counts the client's connect attempts.
    static void CountConnects(SocketClient& client, std::atomic<int>& connects) {
        client.SetObserver([&connects](const std::string& event, const uint8_t*, size_t) {
            if (event == "connect") ++connects;
        });
    }

    static void Send(int16_t type, TBasePtr record) {
        NetMgr::Instance().SendRequest(NetPoolHelper::CreateRequest(type, std::move(record)));
    }
    static ResponseWrapperPtr Next(milliseconds timeout = milliseconds(5000)) {
        ResponseWrapperPtr rw;
        DevServer::WaitFor([&] { return (rw = NetMgr::Instance().Dequeue()) != nullptr; }, timeout);
        return rw;
    }
    std::vector<std::string> Connects() {
        std::lock_guard lock(eventLock_);
        return connects_;
    }

    std::shared_ptr<nettest::RecordingHost> host_;
    std::shared_ptr<nettest::LogCapture> log_;
    std::mutex eventLock_;
    std::vector<std::string> connects_;
};

TEST_F(SocketClientTest, TheLoginRoadRunsOverTwoServers) {
    devserver::LoginRoadOptions options;
    options.sessionId = 4321;
    options.accounts = {{"tester", "secret-1"}};
    devserver::LoginRoad road(kSalt, options);
    auto& client = SocketClient::instance();
    client.Connect(Url({{"127.0.0.1", road.LoginPort()}}));
    auto request = std::make_shared<msg::LoginRequest>();
    request->set_ReqType(0);
    request->set_UserName("tester");
    request->set_Password("secret-1");
    Send(5, request);

    auto account = Next();
    ASSERT_TRUE(account && account->As<msg::AccountResponse>());
    auto list = Next();
    ASSERT_TRUE(list && list->As<msg::ServerListResponse>());
    // The first server of the list, as the server list screen sends it.
    auto choice = std::make_shared<msg::ServerRequest>();
    choice->set_ReqType(1);
    choice->set_Server_id(1);
    Send(4, choice);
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

    EXPECT_TRUE(road.Errors().empty()) << road.Errors().front();
    EXPECT_EQ(road.GameServer().Frames().front().frame.sessionId, 4321);
    // The pushes after entering follow; the coalesced heartbeat answer was dropped.
    std::vector<int16_t> pushes;
    while (auto rw = Next(milliseconds(pushes.size() < 7 ? 5000 : 50))) {
        pushes.push_back(rw->responseType);
        NetPoolHelper::ReleaseResponse(rw);
    }
    EXPECT_EQ(pushes, (std::vector<int16_t>{38, 33, 59, 137, 125, 258, 38}));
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
        host_->relogins = 0;
        const auto started = std::chrono::steady_clock::now();
        SocketClient::instance().Connect(Url({{c.host, ClosedPort()}}));
        ASSERT_TRUE(
            DevServer::WaitFor([&] { return host_->relogins.load() > 0; }, milliseconds(10000)))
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
        EXPECT_EQ(host_->relogins.load(), 1) << c.name;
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
    // The observer hears the bytes that are no frame, before the reconnect they cause.
    std::mutex lock;
    std::vector<std::string> events;
    SocketClient::instance().SetObserver(
        [&](const std::string& event, const uint8_t*, size_t size) {
            std::lock_guard hold(lock);
            if (event == "bad frame") events.push_back(event + " " + std::to_string(size));
            if (event == "connect") events.push_back(event);
        });
    SocketClient::instance().Connect(Url({{"127.0.0.1", port}}));
    Send(5, std::make_shared<msg::LoginRequest>(1));
    ASSERT_TRUE(DevServer::WaitFor([&] { return server.Connections() >= 2; }));
    Send(5, std::make_shared<msg::LoginRequest>(1));
    auto rw = Next();
    ASSERT_TRUE(rw);
    EXPECT_EQ(rw->As<msg::LoginResponse>()->get_SessionId(), 5);
    std::lock_guard hold(lock);
    EXPECT_EQ(events, (std::vector<std::string>{"connect", "bad frame 8", "connect"}));
}

TEST_F(SocketClientTest, HeartbeatsWhileLoggedInAndSilenceOnTheGameServerGivesUp) {
    DevServer server(kSalt);
    const uint16_t port = server.Listen();
    NetSetting::duration_heartbeat = 30;
    NetSetting::timeout_reset = 400;
    host_->logined = true;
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
    host_->logined = false;
    std::this_thread::sleep_for(milliseconds(600));
    EXPECT_EQ(host_->relogins.load(), 0);
    host_->connectedToGame = true;
    ASSERT_TRUE(DevServer::WaitFor([&] { return host_->relogins.load() == 1; }));
    EXPECT_FALSE(SocketClient::instance().Snapshot().hasUrl);
}

TEST_F(SocketClientTest, OnTheLoginServerHeartbeatsStopOnceTheSilenceIsReached) {
    DevServer server(kSalt);
    const uint16_t port = server.Listen();
    server.SetAnswerHeartbeats(false);
    NetSetting::duration_heartbeat = 50;
    NetSetting::timeout_reset = 1000;
    host_->logined = true;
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
    EXPECT_EQ(host_->relogins.load(), 0);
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

TEST_F(SocketClientTest, WithTheDefaultsAttemptsStartAt0And4And9sAndThePromptComesAt15s) {
    NetSetting::Restore();
    NetSetting::duration_sleep = 2;
    FakeClock clock;
    std::mutex lock;
    std::vector<int64_t> attempts;
    SocketClient client;
    client.SetObserver([&](const std::string& event, const uint8_t*, size_t) {
        std::lock_guard g(lock);
        if (event == "connect") attempts.push_back(clock.Elapsed());
    });
    client.Connect(Url({{"127.0.0.1", ClosedPort()}}));
    for (int64_t t = 0; t <= 16000 && host_->relogins == 0; t += 100) clock.At(client, t);
    std::lock_guard g(lock);
    EXPECT_EQ(attempts, (std::vector<int64_t>{0, 4000, 9000}));
    EXPECT_EQ(host_->relogins.load(), 1);
    EXPECT_EQ(FakeClock::Elapsed(host_->reloginAtMs), 15000);
}

TEST_F(SocketClientTest, EmptyReadsAreCountedAndReconnectAtTheTimeOutOrTheSixthInARow) {
    struct Case {
        int32_t retryMaxReceive;
        int timeOuts;  // receive time-outs after the close until the reconnect
        int32_t emptyReads;
    };
    // The peer closes: the receive stays flagged and times out. Below retry_max_receive a time-out
    // reads again (another empty read); the sixth empty read in a row reconnects on its own.
    for (const Case& c : {Case{1, 1, 1}, Case{3, 3, 3}, Case{10, 5, 6}}) {
        SCOPED_TRACE("retry_max_receive " + std::to_string(c.retryMaxReceive));
        NetSetting::timeout_receive = 5000;
        NetSetting::retry_max_receive = c.retryMaxReceive;
        DevServer server(kSalt);
        const uint16_t port = server.Listen();
        server.SetOnAccept([](const devserver::SessionPtr& s) {
            if (s->Index() == 0) s->Close();
        });
        FakeClock clock;
        std::atomic<int> connects{0};
        SocketClient client;
        CountConnects(client, connects);
        client.Connect(Url({{"127.0.0.1", port}}));
        ASSERT_TRUE(DevServer::WaitFor([&] { return client.Snapshot().nullPackageCount == 1; }));
        for (int i = 1; i <= c.timeOuts; ++i) {
            clock.At(client, i * 5000 - 1);
            EXPECT_EQ(connects.load(), 1) << "before time-out " << i;
            EXPECT_EQ(client.Snapshot().nullPackageCount, i);
            clock.At(client, i * 5000);
            if (i < c.timeOuts) {
                ASSERT_TRUE(DevServer::WaitFor(
                    [&] { return client.Snapshot().nullPackageCount == i + 1; }));
                EXPECT_EQ(connects.load(), 1) << "after time-out " << i;
            }
        }
        ASSERT_TRUE(DevServer::WaitFor([&] { return connects.load() == 2; }));
        EXPECT_EQ(client.Snapshot().nullPackageCount, c.emptyReads);
    }
}

TEST_F(SocketClientTest, FailedSocketOperationsReconnectWhenTheyReachRetryMaxError) {
    // The server resets the connection: the read fails once, then every send fails, and a failed
    // send is tried again at each send time-out. The read's failure is the first counted.
    for (const int32_t retryMaxError : {2, 3, 4}) {
        SCOPED_TRACE("retry_max_error " + std::to_string(retryMaxError));
        NetSetting::retry_max_error = retryMaxError;
        NetSetting::retry_max_send = 100;
        NetSetting::timeout_send = 5000;
        NetSetting::timeout_receive = 1'000'000'000;
        DevServer server(kSalt);
        const uint16_t port = server.Listen();
        std::mutex firstLock;
        devserver::SessionPtr first;
        server.SetOnAccept([&](const devserver::SessionPtr& s) {
            std::lock_guard g(firstLock);
            if (s->Index() == 0) first = s;
        });
        FakeClock clock;
        std::atomic<int> connects{0};
        SocketClient client;
        CountConnects(client, connects);
        client.Connect(Url({{"127.0.0.1", port}}));
        // Reset only once connected: a reset that reaches the connect's own completion fails the
        // connect instead.
        ASSERT_TRUE(DevServer::WaitFor([&] {
            std::lock_guard g(firstLock);
            return client.IsConnected() && first;
        }));
        {
            std::lock_guard g(firstLock);
            first->Abort();
        }
        ASSERT_TRUE(DevServer::WaitFor([&] { return client.Snapshot().retry_count_error == 1; }));
        EXPECT_EQ(connects.load(), 1);
        Send(5, std::make_shared<msg::LoginRequest>(1));
        // Failure 2 is the first send, failure 2 + k the send retried at the k-th time-out.
        const int last = retryMaxError - 2;
        for (int k = 0; k <= last; ++k) {
            if (k > 0) {
                clock.At(client, k * 5000 - 1);
                EXPECT_EQ(connects.load(), 1) << "before time-out " << k;
            }
            clock.At(client, k * 5000);
            if (k < last) {
                ASSERT_TRUE(DevServer::WaitFor(
                    [&] { return client.Snapshot().retry_count_error == 2 + k; }));
                EXPECT_EQ(connects.load(), 1) << "after failure " << 2 + k;
            }
        }
        ASSERT_TRUE(DevServer::WaitFor([&] { return connects.load() == 2; }));
        // The pending frame goes out whole on the new connection.
        ASSERT_TRUE(DevServer::WaitFor([&] { return client.IsConnected(); }));
        clock.At(client, last * 5000 + 1000);
        ASSERT_TRUE(DevServer::WaitFor([&] { return server.Frames().size() == 1; }));
        EXPECT_EQ(server.Frames().front().connection, 1);
    }
}

TEST_F(SocketClientTest, WhileLoggedInAHeartbeatGoesEveryTenSecondsThroughOtherTraffic) {
    NetSetting::duration_send = 0;
    NetSetting::duration_receive = 0;
    DevServer server(kSalt);
    const uint16_t port = server.Listen();
    server.SetHandler([](const devserver::SessionPtr& s, const ParsedRequest& r, int32_t) {
        if (r.type == 5)
            s->Send(
                devserver::ResponseFrame({{5, devserver::RecordBytes(msg::LoginResponse(1, 8))}}));
    });
    host_->logined = true;
    FakeClock clock;
    std::mutex lock;
    std::vector<int64_t> heartbeatsAt;
    SocketClient client;
    client.SetObserver([&](const std::string& event, const uint8_t* data, size_t size) {
        if (event != "sent") return;
        ParsedRequestFrame frame;
        ASSERT_TRUE(ParseRequestFrame(data, size, frame, nullptr));
        std::lock_guard g(lock);
        for (const auto& m : frame.messages)
            if (m.type == 1) heartbeatsAt.push_back(clock.Elapsed());
    });
    client.Connect(Url({{"127.0.0.1", port}}));
    ASSERT_TRUE(DevServer::WaitFor([&] { return client.IsConnected(); }));
    // A request and its answer every second: traffic never pauses for the heartbeat period.
    for (int64_t t = 0; t <= 60000; t += 1000) {
        clock.At(client, t);
        Send(5, std::make_shared<msg::LoginRequest>(1));
        ASSERT_TRUE(Next()) << "at " << t;
        clock.At(client, t);
        ASSERT_TRUE(DevServer::WaitFor(
            [&] { return !NetMgr::Instance().NeedSend() && !client.Snapshot().hasPendingFrame; }));
    }
    std::lock_guard g(lock);
    EXPECT_EQ(heartbeatsAt, (std::vector<int64_t>{10000, 20000, 30000, 40000, 50000, 60000}));
    EXPECT_TRUE(server.Errors().empty());
}

TEST_F(SocketClientTest, AFrameThatStopsArrivingIsAFailedReceive) {
    struct Case {
        const char* name;
        bool close;
        const char* logged;
        bool consoleSubscriber;  // the logger's console subscriber stands
    };
    // A length of 1,000,000 and the first 100 bytes, then the server falls silent or closes.
    for (const Case& c :
         {Case{"silent", false, "ms with 104 bytes of an unfinished frame]", false},
          Case{"silent, console subscriber", false, "ms with 104 bytes of an unfinished frame]",
               true},
          Case{"closed", true,
               "the server closed the connection with 104 bytes of an unfinished frame", false},
          Case{"closed, console subscriber", true,
               "the server closed the connection with 104 bytes of an unfinished frame", true}}) {
        SCOPED_TRACE(c.name);
        CaptureLog();
        engine::Debug::ClearEntries();
        if (c.consoleSubscriber) XEngineLogger::Regist();
        NetSetting::timeout_receive = 100;
        DevServer server(kSalt);
        const uint16_t port = server.Listen();
        server.SetHandler([&](const devserver::SessionPtr& s, const ParsedRequest& r, int32_t) {
            if (r.type != 5) return;
            if (s->Index() == 0) {
                std::vector<uint8_t> part = {0x00, 0x0F, 0x42, 0x40};
                part.resize(104, 0x01);
                s->Send(std::move(part));
                if (c.close) s->Close();
                return;
            }
            s->Send(
                devserver::ResponseFrame({{5, devserver::RecordBytes(msg::LoginResponse(1, 77))}}));
        });
        auto& client = SocketClient::instance();
        client.Connect(Url({{"127.0.0.1", port}}));
        Send(5, std::make_shared<msg::LoginRequest>(1));
        ASSERT_TRUE(DevServer::WaitFor([&] { return server.Connections() >= 2; }));
        EXPECT_EQ(log_->Count(c.logged), 1u);
        // The reason reaches the engine's console, which the user sees, once.
        const auto entries = engine::Debug::Entries();
        EXPECT_EQ(std::count_if(entries.begin(), entries.end(),
                                [&c](const engine::LogEntry& e) {
                                    return e.message.find(c.logged) != std::string::npos &&
                                           e.type != engine::LogType::Log;
                                }),
                  1);
        // The new connection starts clean.
        Send(5, std::make_shared<msg::LoginRequest>(1));
        auto rw = Next();
        ASSERT_TRUE(rw);
        EXPECT_EQ(rw->As<msg::LoginResponse>()->get_SessionId(), 77);
        client.Reset();
        XLogger::Unregist(log_);
        XEngineLogger::Unregist();
    }
}

TEST_F(SocketClientTest, ALargeFrameIsReadWithoutWaitingForWorkerPasses) {
    constexpr size_t kBytesPerPass = size_t(1) << 20;
    // A slow worker: a pass every 500 ms, a receive started at most every second. Slow enough
    // that a frame read apart from the passes takes only a few of them even on a loaded machine
    // under a sanitizer.
    NetSetting::duration_sleep = 500;
    NetSetting::duration_receive = 1000;
    DevServer server(kSalt);
    const uint16_t port = server.Listen();
    msg::LoginResponse answer(1, 9);
    answer.set_Server_name(std::string(24 << 20, 'n'));
    const auto frame = devserver::ResponseFrame({{5, devserver::RecordBytes(answer)}});
    server.SetHandler([&](const devserver::SessionPtr& s, const ParsedRequest& r, int32_t) {
        if (r.type == 5) s->Send(frame);
    });
    std::atomic<size_t> reads{0}, bytes{0};
    auto& client = SocketClient::instance();
    client.SetObserver([&](const std::string& event, const uint8_t*, size_t size) {
        if (event != "received") return;
        ++reads;
        bytes += size;
    });
    client.Connect(Url({{"127.0.0.1", port}}));
    ASSERT_TRUE(DevServer::WaitFor([&] { return client.IsConnected(); }));
    const uint64_t passesBefore = client.Snapshot().passes;
    Send(5, std::make_shared<msg::LoginRequest>(1));
    // Paced by the worker, the 1,536 or more reads of 16 KiB would take 768 s, and even reads of
    // 1 MiB (the most one strand pass takes) 12 s.
    auto rw = Next(milliseconds(30000));
    ASSERT_TRUE(rw);
    const uint64_t passes = client.Snapshot().passes - passesBefore;
    ASSERT_TRUE(rw->As<msg::LoginResponse>());
    EXPECT_EQ(rw->As<msg::LoginResponse>()->get_Server_name()->size(), size_t(24) << 20);
    EXPECT_EQ(bytes.load(), frame.size());
    EXPECT_LT(passes * 2 * kBytesPerPass, frame.size())
        << passes << " passes for " << reads.load() << " reads";
    client.SetObserver(nullptr);
}

TEST_F(SocketClientTest, QuitAndClearingTheObserverWaitForACallInProgress) {
    struct Case {
        const char* name;
        std::function<void(SocketClient&)> stop;
    };
    const std::vector<Case> cases = {
        {"Quit", [](SocketClient& c) { c.Quit(); }},
        {"SetObserver(nullptr)", [](SocketClient& c) { c.SetObserver(nullptr); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DevServer server(kSalt);
        const uint16_t port = server.Listen();
        // Heartbeats and their answers keep the observer busy.
        NetSetting::duration_heartbeat = 5;
        host_->logined = true;
        std::atomic<int> calls{0}, inside{0};
        std::atomic<bool> block{false}, returned{false};
        qx::testing::Gate gate;
        SocketClient client;
        client.SetObserver([&](const std::string& event, const uint8_t*, size_t) {
            ++calls;
            if (event == "received" && block.exchange(false)) {
                ++inside;
                gate.Wait();
                --inside;
            }
        });
        client.Connect(Url({{"127.0.0.1", port}}));
        ASSERT_TRUE(DevServer::WaitFor([&] { return server.Frames().size() >= 2; }));
        block = true;
        ASSERT_TRUE(DevServer::WaitFor([&] { return inside.load() == 1; }));
        // The gate opens once the call has had every chance to return while the observer is
        // still inside.
        std::thread opener([&] {
            DevServer::WaitFor([&] { return returned.load(); }, milliseconds(200));
            gate.Open();
        });
        c.stop(client);
        const int insideAtReturn = inside.load();
        const int callsAtReturn = calls.load();
        returned = true;
        opener.join();
        EXPECT_EQ(insideAtReturn, 0);
        // Traffic (or what is left of it after a quit) runs on; the observer is not called.
        const size_t frames = server.Frames().size();
        DevServer::WaitFor([&] { return server.Frames().size() >= frames + 3; }, milliseconds(300));
        EXPECT_EQ(calls.load(), callsAtReturn);
    }
}

TEST_F(SocketClientTest, PortsOutsideSixteenBitsAreRefusedNotWrapped) {
    CaptureLog();
    DevServer server(kSalt);
    const uint16_t live = server.Listen();
    struct Case {
        int32_t port;
        bool connects;
    };
    const std::vector<Case> cases = {{live, true}, {live + 65536, false}, {live - 65536, false},
                                     {0, false},   {-1, false},           {65536, false}};
    auto& client = SocketClient::instance();
    for (const auto& c : cases) {
        SCOPED_TRACE("port " + std::to_string(c.port));
        host_->relogins = 0;
        const int before = server.Connections();
        client.Connect(Url({{"127.0.0.1", c.port}}));
        if (c.connects) {
            ASSERT_TRUE(DevServer::WaitFor([&] { return client.IsConnected(); }));
            // The server may count the accept after the client saw its connect complete.
            ASSERT_TRUE(DevServer::WaitFor([&] { return server.Connections() == before + 1; }));
        } else {
            // Every attempt fails at once and counts: the prompt comes after the last.
            ASSERT_TRUE(DevServer::WaitFor([&] { return host_->relogins.load() == 1; }));
            EXPECT_EQ(log_->Count("Port " + std::to_string(c.port) +
                                  " of address 127.0.0.1 is outside 1..65535"),
                      static_cast<size_t>(NetSetting::retry_max_connect - 1));
            EXPECT_EQ(server.Connections(), before);
        }
        client.Reset();
    }
}

// ----- connection faults: a peer that misbehaves as a hostile proxy in front of the server does
// -----

enum class Fault {
    CloseMidAnswer,
    ResetMidAnswer,
    StallMidAnswer,
    Silent,
    Garbage,
    BadLength,
    FlippedBody,
    FlippedGzip
};

struct FaultCase {
    const char* name;
    Fault fault;
};

const std::vector<FaultCase>& AllFaults() {
    static const std::vector<FaultCase> cases = {{"closed mid-answer", Fault::CloseMidAnswer},
                                                 {"reset mid-answer", Fault::ResetMidAnswer},
                                                 {"stall mid-answer", Fault::StallMidAnswer},
                                                 {"no answer at all", Fault::Silent},
                                                 {"garbage", Fault::Garbage},
                                                 {"bad length", Fault::BadLength},
                                                 {"flipped body", Fault::FlippedBody},
                                                 {"flipped gzip body", Fault::FlippedGzip}};
    return cases;
}

std::vector<uint8_t> LoginAnswer(int32_t sessionId, bool gzip = false) {
    return devserver::ResponseFrame({{5, devserver::RecordBytes(msg::LoginResponse(1, sessionId))}},
                                    gzip);
}

// Login answers naming their connection (session 100 + index). Connections for which `faulty`
// holds answer with `fault` instead; the session of such a connection is kept in `cut` for a reset
// that the test makes once part of the answer has come.
class FaultyPeer {
  public:
    FaultyPeer(Fault fault, std::function<bool(int)> faulty)
        : fault_(fault), faulty_(std::move(faulty)), server_(kSalt) {
        port_ = server_.Listen();
        server_.SetHandler([this](const devserver::SessionPtr& s, const ParsedRequest& r, int32_t) {
            if (r.type != 5) return;
            if (!faulty_(s->Index())) {
                s->Send(LoginAnswer(100 + s->Index()));
                return;
            }
            Misbehave(s);
        });
    }
    DevServer& Server() { return server_; }
    uint16_t Port() const { return port_; }
    // Connections on which the login came, in order.
    std::vector<int> LoginsOn() const {
        std::vector<int> on;
        for (const auto& f : server_.Frames())
            for (const auto& m : f.frame.messages)
                if (m.type == 5) on.push_back(f.connection);
        return on;
    }
    // Resets the connection that got part of an answer, once the client holds that part.
    void ResetOnceHalfCame() {
        ASSERT_TRUE(DevServer::WaitFor([&] {
            std::lock_guard g(lock_);
            return cut_ && NetMgr::Instance().BufferedInData() > 0;
        }));
        std::lock_guard g(lock_);
        cut_->Abort();
        cut_.reset();
    }

  private:
    void Misbehave(const devserver::SessionPtr& s) {
        const auto answer = LoginAnswer(100 + s->Index(), fault_ == Fault::FlippedGzip);
        const std::vector<uint8_t> half(answer.begin(),
                                        answer.begin() + static_cast<long>(answer.size() / 2));
        switch (fault_) {
            case Fault::CloseMidAnswer:
                s->Send(half);
                s->Close();
                break;
            case Fault::ResetMidAnswer: {
                s->Send(half);
                std::lock_guard g(lock_);
                cut_ = s;
                break;
            }
            case Fault::StallMidAnswer:
                s->Send(half);
                break;
            case Fault::Silent:
                break;
            case Fault::Garbage: {
                const std::string text = "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n";
                s->Send(std::vector<uint8_t>(text.begin(), text.end()));
                break;
            }
            case Fault::BadLength:
                s->Send({0, 0, 0, 3, 0, 0, 0, 0});
                break;
            case Fault::FlippedBody: {
                std::string body = devserver::RecordBytes(msg::LoginResponse(1, 100 + s->Index()));
                for (auto& b : body) b = static_cast<char>(b ^ 0xFF);
                s->Send(devserver::ResponseFrame({{5, body}}));
                break;
            }
            case Fault::FlippedGzip: {
                auto frame = answer;
                for (size_t i = 16; i + 8 < frame.size(); ++i) frame[i] ^= 0x5A;
                s->Send(frame);
                break;
            }
        }
    }

    Fault fault_;
    std::function<bool(int)> faulty_;
    DevServer server_;
    uint16_t port_ = 0;
    std::mutex lock_;
    devserver::SessionPtr cut_;
};

// Moves the clock on from `t` in steps of 100 ms until `done` holds or `until` is passed. Time-outs
// then come only from the clock: a loaded machine makes no answer late.
bool StepUntil(FakeClock& clock, SocketClient& client, int64_t& t, int64_t until,
               const std::function<bool()>& done) {
    while (!done()) {
        if (t >= until) return false;
        clock.At(client, t += 100);
    }
    return true;
}

TEST_F(SocketClientTest, ALoginLostWithItsFirstConnectionIsSentAgainAndAnsweredOnTheNext) {
    NetSetting::timeout_receive = 5000;
    // The login is sent once; whatever broke the first connection's answer, the login goes out
    // again on the second connection and its answer is the one the client gets, once.
    for (const auto& c : AllFaults()) {
        SCOPED_TRACE(c.name);
        FaultyPeer peer(c.fault, [](int index) { return index == 0; });
        FakeClock clock;
        SocketClient client;
        client.Connect(Url({{"127.0.0.1", peer.Port()}}));
        Send(5, std::make_shared<msg::LoginRequest>(1));
        if (c.fault == Fault::ResetMidAnswer) peer.ResetOnceHalfCame();
        int64_t t = 0;
        ResponseWrapperPtr rw;
        ASSERT_TRUE(StepUntil(clock, client, t, 20000,
                              [&] { return (rw = NetMgr::Instance().Dequeue()) != nullptr; }));
        ASSERT_TRUE(rw->As<msg::LoginResponse>());
        EXPECT_EQ(rw->As<msg::LoginResponse>()->get_SessionId(), 101);
        // Past two more time-outs: nothing more is sent or answered.
        clock.At(client, t + 5000);
        clock.At(client, t + 10000);
        EXPECT_FALSE(NetMgr::Instance().Dequeue());
        EXPECT_EQ(peer.LoginsOn(), (std::vector<int>{0, 1}));
        EXPECT_EQ(peer.Server().Connections(), 2);
        EXPECT_EQ(client.Snapshot().unansweredFrames, 0u);
        EXPECT_TRUE(peer.Server().Errors().empty());
        EXPECT_EQ(host_->relogins.load(), 0);
        client.Quit();
        NetMgr::Instance().reset();
    }
}

TEST_F(SocketClientTest,
       ARequestLostOnThreeConnectionsEndsInTheReloginPromptAndTheResetIsLoggedOnce) {
    CaptureLog();
    NetSetting::timeout_receive = 5000;
    // The first three connections are reset mid-answer; the fourth, the player's retry, is served.
    FaultyPeer peer(Fault::ResetMidAnswer, [](int index) { return index < 3; });
    FakeClock clock;
    SocketClient client;
    client.Connect(Url({{"127.0.0.1", peer.Port()}}));
    Send(5, std::make_shared<msg::LoginRequest>(1));
    int64_t t = 0;
    for (int i = 0; i < 3; ++i) {
        peer.ResetOnceHalfCame();
        ASSERT_TRUE(StepUntil(
            clock, client, t, t + 20000,
            [&] { return peer.Server().Connections() == i + 2 || host_->relogins.load() > 0; }))
            << "reset " << i;
    }
    // Sent on three connections, then the player is asked; nothing goes out after.
    EXPECT_EQ(host_->relogins.load(), 1);
    clock.At(client, t + 10000);
    EXPECT_EQ(peer.LoginsOn(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(peer.Server().Connections(), 3);
    EXPECT_EQ(host_->relogins.load(), 1);
    EXPECT_FALSE(client.Snapshot().hasUrl);
    EXPECT_EQ(log_->Count("reset by peer"), 1u);
    EXPECT_EQ(log_->Count("no answer to a request sent on 3 connections"), 1u);
    // The retry after the prompt: a new connection and a new login, answered.
    t += 10000;
    client.Connect(Url({{"127.0.0.1", peer.Port()}}));
    Send(5, std::make_shared<msg::LoginRequest>(1));
    ResponseWrapperPtr rw;
    ASSERT_TRUE(StepUntil(clock, client, t, t + 4000,
                          [&] { return (rw = NetMgr::Instance().Dequeue()) != nullptr; }));
    ASSERT_TRUE(rw->As<msg::LoginResponse>());
    EXPECT_EQ(rw->As<msg::LoginResponse>()->get_SessionId(), 103);
    EXPECT_EQ(peer.LoginsOn(), (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(SocketClientTest, LostRequestsAreSentAgainOnlyOnTheLoginRoad) {
    // In the game a request is not sent twice: the connection is made again, the request is not.
    NetSetting::timeout_receive = 5000;
    host_->connectedToGame = true;
    FaultyPeer peer(Fault::CloseMidAnswer, [](int index) { return index == 0; });
    FakeClock clock;
    SocketClient client;
    client.Connect(Url({{"127.0.0.1", peer.Port()}}));
    Send(5, std::make_shared<msg::LoginRequest>(1));
    int64_t t = 0;
    ASSERT_TRUE(StepUntil(clock, client, t, 20000, [&] {
        return peer.Server().Connections() == 2 && client.IsConnected();
    }));
    clock.At(client, t + 5000);
    clock.At(client, t + 10000);
    EXPECT_EQ(peer.LoginsOn(), (std::vector<int>{0}));
    EXPECT_EQ(peer.Server().Connections(), 2);
    EXPECT_FALSE(NetMgr::Instance().Dequeue());
}

TEST_F(SocketClientTest, CorruptDataWhileEnteringAsksForTheLoginAgainAndIsNotSentAgain) {
    // The corrupt-data rule's own road: the login is asked again from the main thread; the
    // transport neither drops the connection nor sends the request a second time.
    NetSetting::timeout_receive = 5000;
    host_->entering = true;
    FaultyPeer peer(Fault::FlippedGzip, [](int index) { return index == 0; });
    FakeClock clock;
    SocketClient client;
    client.Connect(Url({{"127.0.0.1", peer.Port()}}));
    Send(5, std::make_shared<msg::LoginRequest>(1));
    ASSERT_TRUE(DevServer::WaitFor([&] {
        rx::MainThreadScheduler::Pump(rx::FramePoint::UpdatePass);
        return host_->resends.load() == 1;
    }));
    clock.At(client, 5000);
    clock.At(client, 10000);
    clock.At(client, 15000);
    EXPECT_EQ(peer.LoginsOn(), (std::vector<int>{0}));
    EXPECT_EQ(peer.Server().Connections(), 1);
    EXPECT_EQ(client.Snapshot().unansweredFrames, 0u);
}

TEST_F(SocketClientTest, ConnectionsClosedOnAcceptBackOffToTheCapAndTheCloseIsLoggedOnce) {
    CaptureLog();
    NetSetting::Restore();
    NetSetting::duration_sleep = 2;
    DevServer server(kSalt);
    const uint16_t port = server.Listen();
    server.SetOnAccept([](const devserver::SessionPtr& s) { s->Close(); });
    FakeClock clock;
    std::mutex lock;
    std::vector<int64_t> connects;
    SocketClient client;
    client.SetObserver([&](const std::string& event, const uint8_t*, size_t) {
        std::lock_guard g(lock);
        if (event == "connect") connects.push_back(clock.Elapsed());
    });
    auto count = [&] {
        std::lock_guard g(lock);
        return static_cast<int32_t>(connects.size());
    };
    client.Connect(Url({{"127.0.0.1", port}}));
    for (int64_t t = 0; t <= 200000; t += 1000) {
        clock.At(client, t);
        // Each connection's close is read before the clock moves on.
        ASSERT_TRUE(DevServer::WaitFor([&] {
            return client.Snapshot().nullPackageCount == count();
        })) << "at "
            << t;
    }
    std::lock_guard g(lock);
    // A close is noticed at the receive time-out (5 s) until the sixth empty read in a row, which
    // reconnects by itself. The first lost connection is made again at once, each further one
    // after 3, 6, 12 and 24 s, then after the cap of 30 s.
    EXPECT_EQ(connects, (std::vector<int64_t>{0, 5000, 13000, 24000, 41000, 70000, 100000, 130000,
                                              160000, 190000}));
    EXPECT_LE(std::count_if(connects.begin(), connects.end(), [](int64_t t) { return t < 60000; }),
              5);
    EXPECT_EQ(log_->Count("the server closed the connection"), 1u);
    EXPECT_EQ(host_->relogins.load(), 0);
}

}  // namespace
}  // namespace qx
