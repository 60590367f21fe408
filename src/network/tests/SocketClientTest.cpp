#include <gtest/gtest.h>

#include <algorithm>
#include <asio.hpp>
#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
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

// How long a wait for an event may take before the test gives up: only a guard against a hang,
// minutes beyond what the work needs on a loaded machine under a sanitizer.
constexpr milliseconds kHangGuard = std::chrono::minutes(3);

// Waits for `event`; the failure names what was awaited.
::testing::AssertionResult Await(const std::string& what, const std::function<bool()>& event) {
    if (DevServer::WaitFor(event, kHangGuard)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "awaited for " << kHangGuard.count() / 1000 << " s in vain: " << what;
}

// Runs `stop` when the scope that made it ends, a failed assertion's early return included: what
// calls back into a test's locals (a server's handler, the shared client's observer) is stopped
// before those locals go.
class StopAtExit {
  public:
    explicit StopAtExit(std::function<void()> stop) : stop_(std::move(stop)) {}
    ~StopAtExit() { stop_(); }
    StopAtExit(const StopAtExit&) = delete;
    StopAtExit& operator=(const StopAtExit&) = delete;

  private:
    std::function<void()> stop_;
};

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
    // Moves to `ms` after the start, and nothing else.
    void Set(int64_t ms) { *now_ = kStart + ms; }
    // Milliseconds since the clock was made.
    int64_t Elapsed() const { return *now_ - kStart; }
    static int64_t Elapsed(int64_t reading) { return reading - kStart; }

    // Moves to `ms` after the start and waits until a whole pass of the client's worker has run
    // at that time (a pass in progress may have read the clock before), or the worker has ended.
    void At(SocketClient& client, int64_t ms) {
        *now_ = kStart + ms;
        const uint64_t start = client.Snapshot().passes;
        ASSERT_TRUE(Await("two worker passes at " + std::to_string(ms) + " ms", [&] {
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
        // On the real clock the send and receive time-outs only guard against a hang; a test of a
        // time-out sets its own, or moves a FakeClock.
        NetSetting::timeout_send = static_cast<int32_t>(kHangGuard.count());
        NetSetting::timeout_receive = static_cast<int32_t>(kHangGuard.count());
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
    // The next answer queued; none (and a failure naming `what`) after the hang guard.
    static ResponseWrapperPtr Next(const std::string& what = "the next answer") {
        ResponseWrapperPtr rw;
        EXPECT_TRUE(Await(what, [&] { return (rw = NetMgr::Instance().Dequeue()) != nullptr; }));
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

    auto account = Next("the account answer");
    ASSERT_TRUE(account && account->As<msg::AccountResponse>());
    auto list = Next("the server list");
    ASSERT_TRUE(list && list->As<msg::ServerListResponse>());
    // The first server of the list, as the server list screen sends it.
    auto choice = std::make_shared<msg::ServerRequest>();
    choice->set_ReqType(1);
    choice->set_Server_id(1);
    Send(4, choice);
    auto login = Next("the login answer");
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
    auto entered = Next("the enter-game answer");
    ASSERT_TRUE(entered);
    auto player = entered->As<msg::QX8_EnterGameResponse>();
    ASSERT_TRUE(player && player->get_Player());
    EXPECT_EQ(player->get_Player()->get_PlayerLevel(), 12);

    EXPECT_TRUE(road.Errors().empty()) << road.Errors().front();
    EXPECT_EQ(road.GameServer().Frames().front().frame.sessionId, 4321);
    // The pushes after entering follow; the coalesced heartbeat answer was dropped.
    std::vector<int16_t> pushes;
    while (pushes.size() < 7) {
        auto rw = Next("push " + std::to_string(pushes.size() + 1) + " of 7");
        if (!rw) break;
        pushes.push_back(rw->responseType);
        NetPoolHelper::ReleaseResponse(rw);
    }
    // An eighth would come with the others: a short look for it (a quiet window, which a loaded
    // machine can only lengthen, not fail).
    ResponseWrapperPtr extra;
    DevServer::WaitFor([&] { return (extra = NetMgr::Instance().Dequeue()) != nullptr; },
                       milliseconds(50));
    if (extra) pushes.push_back(extra->responseType);
    EXPECT_EQ(pushes, (std::vector<int16_t>{38, 33, 59, 137, 125, 258, 38}));
}

TEST_F(SocketClientTest, AttemptsMoveThroughTheAddressListBeforeConnecting) {
    DevServer server(kSalt);
    const uint16_t live = server.Listen();
    const uint16_t closedA = ClosedPort(), closedB = ClosedPort();
    NetSetting::retry_max_connect = 6;
    NetSetting::delay_reconnect_base = 250;
    // The clock moves on only until the live address's attempt has started: however long that
    // connect takes, no further attempt is due meanwhile.
    FakeClock clock;
    auto& client = SocketClient::instance();
    client.Connect(Url({{"127.0.0.1", live}, {"127.0.0.1", closedA}, {"127.0.0.1", closedB}}));
    for (int64_t t = 0; Connects().size() < 3 && t <= 10000; t += 300) clock.At(client, t);
    ASSERT_TRUE(Await("the connect to the live address", [&] { return client.IsConnected(); }));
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
        ASSERT_TRUE(Await("the relogin prompt", [&] { return host_->relogins.load() > 0; }))
            << c.name;
        const auto state = SocketClient::instance().Snapshot();
        EXPECT_TRUE(state.mIsReseting) << c.name;
        EXPECT_FALSE(state.hasUrl) << c.name;
        // Refused attempts wait 50, 60 and 70 ms between them (at least: a loaded machine only
        // adds); failed look-ups go on at once.
        const auto took = std::chrono::steady_clock::now() - started;
        if (std::string(c.name) == "refused") {
            EXPECT_GE(took, milliseconds(150)) << c.name;
        }
        // The worker, started again by the check, makes passes and prompts no more.
        ASSERT_TRUE(Await("the worker's end after the prompt",
                          [&] { return !SocketClient::instance().Snapshot().workerAlive; }));
        SocketClient::instance().CheckState();
        const uint64_t passes = SocketClient::instance().Snapshot().passes;
        ASSERT_TRUE(Await("three worker passes after the check", [&] {
            return SocketClient::instance().Snapshot().passes >= passes + 3;
        }));
        EXPECT_EQ(host_->relogins.load(), 1) << c.name;
    }
}

TEST_F(SocketClientTest, AFrameCutByACloseDoesNotPrefixTheNextConnection) {
    // Before the server: its handlers use them until it stops.
    std::mutex timeLock;
    std::chrono::steady_clock::time_point closed, reconnected;
    DevServer server(kSalt);
    const uint16_t port = server.Listen();
    NetSetting::timeout_receive = 100;
    server.SetOnAccept([&](const devserver::SessionPtr& s) {
        std::lock_guard lock(timeLock);
        if (s->Index() != 1) return;
        reconnected = std::chrono::steady_clock::now();
        // The second connection's answer comes a byte at a time: however slowly on a loaded
        // machine, it is not a stalled frame.
        NetSetting::timeout_receive = static_cast<int32_t>(kHangGuard.count());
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
    ASSERT_TRUE(Await("the reconnect after the close", [&] { return server.Connections() >= 2; }));
    {
        // The empty read of the close keeps the receive flagged: the receive time-out, not the
        // close itself, leads to the reconnect (at least 100 ms later; a loaded machine only adds).
        std::lock_guard lock(timeLock);
        EXPECT_GE(reconnected - closed, milliseconds(100));
    }
    Send(5, std::make_shared<msg::LoginRequest>(1));
    auto rw = Next("the answer on the second connection");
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
    StopAtExit stop([] { SocketClient::instance().Quit(); });
    SocketClient::instance().Connect(Url({{"127.0.0.1", port}}));
    Send(5, std::make_shared<msg::LoginRequest>(1));
    ASSERT_TRUE(
        Await("the reconnect after the bad frame", [&] { return server.Connections() >= 2; }));
    Send(5, std::make_shared<msg::LoginRequest>(1));
    auto rw = Next("the answer on the second connection");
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
    FakeClock clock;
    auto& client = SocketClient::instance();
    // The first attempt goes to the second address.
    client.Connect(Url({{"127.0.0.1", port}, {"::1", port}}));
    ASSERT_TRUE(Await("the connect", [&] { return client.IsConnected(); }));
    // A heartbeat each 30 ms, each answered before the clock moves on.
    int64_t t = 0;
    for (size_t answered = 0; answered < 3; ++answered) {
        clock.At(client, t += 30);
        ASSERT_TRUE(Await("heartbeat " + std::to_string(answered + 1) + " and its answer", [&] {
            return server.Frames().size() > answered &&
                   NetMgr::Instance().Heard() > static_cast<uint64_t>(answered);
        }));
    }
    for (const auto& f : server.Frames()) {
        ASSERT_EQ(f.frame.messages.size(), 1u);
        EXPECT_EQ(f.frame.messages[0].type, 1);
    }
    EXPECT_TRUE(server.Errors().empty());
    // The server stops answering: on the login server nothing happens, on the game server the
    // client gives up.
    server.SetAnswerHeartbeats(false);
    host_->logined = false;
    clock.At(client, t + 600);
    EXPECT_EQ(host_->relogins.load(), 0);
    host_->connectedToGame = true;
    clock.At(client, t + 601);
    ASSERT_TRUE(Await("the relogin prompt", [&] { return host_->relogins.load() == 1; }));
    EXPECT_FALSE(client.Snapshot().hasUrl);
}

TEST_F(SocketClientTest, OnTheLoginServerHeartbeatsStopOnceTheSilenceIsReached) {
    DevServer server(kSalt);
    const uint16_t port = server.Listen();
    server.SetAnswerHeartbeats(false);
    NetSetting::duration_heartbeat = 50;
    NetSetting::timeout_reset = 1000;
    host_->logined = true;
    std::atomic<size_t> sent{0};
    auto& client = SocketClient::instance();
    client.SetObserver([&sent](const std::string& event, const uint8_t*, size_t) {
        if (event == "sent") ++sent;
    });
    StopAtExit stop([] { SocketClient::instance().Quit(); });
    FakeClock clock;
    client.Connect(Url({{"127.0.0.1", port}}));
    ASSERT_TRUE(Await("the connect", [&] { return client.IsConnected(); }));
    // Heartbeats are queued only while less than 1000 ms have passed since the connect, at least
    // 50 ms apart: twenty at most, however long the client keeps the connection afterwards.
    for (int64_t t = 10; t <= 2500; t += 10) clock.At(client, t);
    ASSERT_TRUE(Await("every frame sent to reach the server",
                      [&] { return server.Frames().size() == sent.load(); }));
    size_t heartbeats = 0;
    for (const auto& f : server.Frames())
        for (const auto& m : f.frame.messages) heartbeats += m.type == 1 ? 1 : 0;
    EXPECT_GE(heartbeats, 1u);
    EXPECT_LE(heartbeats, 20u);
    EXPECT_EQ(host_->relogins.load(), 0);
    EXPECT_TRUE(client.IsConnected());
}

TEST_F(SocketClientTest, AFrameStillSendingWhenTheSendTimesOutIsSentWholeAgain) {
    DevServer server(kSalt);
    const uint16_t port = server.Listen();
    server.SetOnAccept([](const devserver::SessionPtr& s) {
        if (s->Index() == 0) s->StopReading();
    });
    NetSetting::timeout_send = 200;
    FakeClock clock;
    auto& client = SocketClient::instance();
    client.Connect(Url({{"127.0.0.1", port}}));
    ASSERT_TRUE(Await("the connect", [&] { return client.IsConnected(); }));
    // Large enough to back up in the socket buffers of a peer that does not read.
    auto big = std::make_shared<msg::LoginRequest>(1);
    big->set_UserName(std::string(16 << 20, 'x'));
    Send(5, big);
    // The stalled send times out and the client reconnects; then the clock stands, and the frame
    // has all the time it takes.
    for (int64_t t = 200; Connects().size() < 2 && t <= 10000; t += 200) clock.At(client, t);
    ASSERT_TRUE(Await("the reconnect after the send's time-out",
                      [&] { return server.Connections() >= 2; }));
    ASSERT_TRUE(
        Await("the frame on the second connection", [&] { return server.Frames().size() == 1; }));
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
    ASSERT_TRUE(Await("the connect", [&] { return client.IsConnected(); }));
    client.Reset();
    EXPECT_FALSE(client.IsConnected());
    EXPECT_TRUE(client.Snapshot().hasUrl);
    client.CheckState();
    ASSERT_TRUE(Await("the second connection",
                      [&] { return client.IsConnected() && server.Connections() == 2; }));
    Send(5, std::make_shared<msg::LoginRequest>(1));
    ASSERT_TRUE(Await("the request at the server", [&] { return server.Frames().size() == 1; }));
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
    ASSERT_TRUE(Next("the answer before the restart"));
    // A soft restart releases every singleton; the start-up makes a new manager and connects.
    QXSingletonHelper::Release(NetMgr::InstancePtr());
    ASSERT_FALSE(NetMgr::HasInstance());
    client.Connect(Url({{"127.0.0.1", port}}));
    Send(5, std::make_shared<msg::LoginRequest>(1));
    auto rw = Next("the answer after the restart");
    ASSERT_TRUE(rw);
    EXPECT_EQ(rw->As<msg::LoginResponse>()->get_SessionId(), 61);
}

TEST_F(SocketClientTest, AfterQuitTheWorkerStaysDown) {
    auto& client = SocketClient::instance();
    client.CheckState();
    EXPECT_TRUE(Await("the worker", [&] { return client.Snapshot().workerAlive; }));
    client.Quit();
    client.CheckState();
    EXPECT_TRUE(Await("the worker's end", [&] { return !client.Snapshot().workerAlive; }));
    // A check starts a worker before it returns, if it starts one at all.
    client.CheckState();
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
        ASSERT_TRUE(Await("the empty read of the close",
                          [&] { return client.Snapshot().nullPackageCount == 1; }));
        for (int i = 1; i <= c.timeOuts; ++i) {
            clock.At(client, i * 5000 - 1);
            EXPECT_EQ(connects.load(), 1) << "before time-out " << i;
            EXPECT_EQ(client.Snapshot().nullPackageCount, i);
            clock.At(client, i * 5000);
            if (i < c.timeOuts) {
                ASSERT_TRUE(Await("empty read " + std::to_string(i + 1),
                                  [&] { return client.Snapshot().nullPackageCount == i + 1; }));
                EXPECT_EQ(connects.load(), 1) << "after time-out " << i;
            }
        }
        ASSERT_TRUE(Await("the second connect", [&] { return connects.load() == 2; }));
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
        // Before the server: its accept handler uses them until it stops.
        std::mutex firstLock;
        devserver::SessionPtr first;
        DevServer server(kSalt);
        const uint16_t port = server.Listen();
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
        ASSERT_TRUE(Await("the first connection", [&] {
            std::lock_guard g(firstLock);
            return client.IsConnected() && first;
        }));
        {
            std::lock_guard g(firstLock);
            first->Abort();
        }
        ASSERT_TRUE(Await("the failed read after the reset",
                          [&] { return client.Snapshot().retry_count_error == 1; }));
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
                ASSERT_TRUE(Await("failure " + std::to_string(2 + k),
                                  [&] { return client.Snapshot().retry_count_error == 2 + k; }));
                EXPECT_EQ(connects.load(), 1) << "after failure " << 2 + k;
            }
        }
        ASSERT_TRUE(Await("the second connect", [&] { return connects.load() == 2; }));
        // The pending frame goes out whole on the new connection.
        ASSERT_TRUE(Await("the second connection", [&] { return client.IsConnected(); }));
        clock.At(client, last * 5000 + 1000);
        ASSERT_TRUE(Await("the frame at the server", [&] { return server.Frames().size() == 1; }));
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
    ASSERT_TRUE(Await("the connect", [&] { return client.IsConnected(); }));
    // A request and its answer every second: traffic never pauses for the heartbeat period.
    for (int64_t t = 0; t <= 60000; t += 1000) {
        clock.At(client, t);
        Send(5, std::make_shared<msg::LoginRequest>(1));
        ASSERT_TRUE(Next("the answer at " + std::to_string(t) + " ms"));
        clock.At(client, t);
        ASSERT_TRUE(Await("nothing left to send at " + std::to_string(t) + " ms", [&] {
            return !NetMgr::Instance().NeedSend() && !client.Snapshot().hasPendingFrame;
        }));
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
    // The time-outs come from the clock, which stands while the frame's head is on its way: a slow
    // server is no stall and no missing answer.
    FakeClock clock;
    int64_t t = 0;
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
        // The previous case's connect and send times hold the next ones back until the clock
        // has passed them.
        for (const int64_t end = t + 10000; server.Frames().empty() && t < end;)
            clock.At(client, t += 10);
        ASSERT_TRUE(Await("the head of the frame at the client",
                          [&] { return NetMgr::Instance().BufferedInData() == 104; }));
        for (const int64_t end = t + 10000; server.Connections() < 2 && t < end;)
            clock.At(client, t += 50);
        ASSERT_TRUE(
            Await("the reconnect after the cut frame", [&] { return server.Connections() >= 2; }));
        EXPECT_EQ(log_->Count(c.logged), 1u);
        // The reason reaches the engine's console, which the user sees, once.
        const auto entries = engine::Debug::Entries();
        EXPECT_EQ(std::count_if(entries.begin(), entries.end(),
                                [&c](const engine::LogEntry& e) {
                                    return e.message.find(c.logged) != std::string::npos &&
                                           e.type != engine::LogType::Log;
                                }),
                  1);
        // The new connection starts clean: the login sent again and the next one are answered.
        // The clock moves on only until both are out (a send waits for its pace).
        NetSetting::timeout_receive = static_cast<int32_t>(kHangGuard.count());
        Send(5, std::make_shared<msg::LoginRequest>(1));
        auto loginsOnTheSecond = [&] {
            size_t n = 0;
            for (const auto& f : server.Frames())
                for (const auto& m : f.frame.messages) n += f.connection == 1 && m.type == 5;
            return n;
        };
        for (const int64_t end = t + 10000; loginsOnTheSecond() < 2 && t < end;)
            clock.At(client, t += 10);
        for (const char* which : {"the answer to the login sent again", "the next answer"}) {
            auto rw = Next(which);
            ASSERT_TRUE(rw);
            EXPECT_EQ(rw->As<msg::LoginResponse>()->get_SessionId(), 77);
        }
        client.Reset();
        XLogger::Unregist(log_);
        XEngineLogger::Unregist();
    }
}

TEST_F(SocketClientTest, ALargeFrameIsReadWithoutWaitingForWorkerPasses) {
    // Before the server: its handler copies the frame until the server stops.
    msg::LoginResponse answer(1, 9);
    answer.set_Server_name(std::string(24 << 20, 'n'));
    const auto frame = devserver::ResponseFrame({{5, devserver::RecordBytes(answer)}});
    std::atomic<size_t> reads{0}, bytes{0};
    std::atomic<uint64_t> passesAtSend{0};
    DevServer server(kSalt);
    const uint16_t port = server.Listen();
    server.SetHandler([&](const devserver::SessionPtr& s, const ParsedRequest& r, int32_t) {
        if (r.type == 5) s->Send(frame);
    });
    auto& client = SocketClient::instance();
    client.SetObserver([&](const std::string& event, const uint8_t*, size_t size) {
        // Once the request is out the worker sleeps for an hour: the pass in progress and the one
        // after the sleep already begun are the last before the answer. An answer whose first
        // bytes wait for a pass, or a frame that takes turns with passes (1 MiB a pass at most),
        // would never come whole.
        if (event == "sent") {
            NetSetting::duration_sleep = 3'600'000;
            passesAtSend = client.Snapshot().passes;
        }
        if (event != "received") return;
        ++reads;
        bytes += size;
    });
    StopAtExit stop([&] {
        SocketClient::instance().Quit();
        server.Stop();
    });
    client.Connect(Url({{"127.0.0.1", port}}));
    ASSERT_TRUE(Await("the connect", [&] { return client.IsConnected(); }));
    Send(5, std::make_shared<msg::LoginRequest>(1));
    auto rw = Next("the 24 MiB answer");
    ASSERT_TRUE(rw);
    const uint64_t passes = client.Snapshot().passes - passesAtSend;
    ASSERT_TRUE(rw->As<msg::LoginResponse>());
    EXPECT_EQ(rw->As<msg::LoginResponse>()->get_Server_name()->size(), size_t(24) << 20);
    EXPECT_EQ(bytes.load(), frame.size());
    EXPECT_LE(passes, 2u) << passes << " passes for " << reads.load() << " reads";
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
        // A failure below must not leave the observer held in the gate: the client's end waits
        // for it.
        StopAtExit open([&] { gate.Open(); });
        client.Connect(Url({{"127.0.0.1", port}}));
        ASSERT_TRUE(
            Await("two heartbeats at the server", [&] { return server.Frames().size() >= 2; }));
        block = true;
        ASSERT_TRUE(Await("the observer held in the gate", [&] { return inside.load() == 1; }));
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
        // Traffic (or what is left of it after a quit) runs on; the observer is not called. After
        // a quit no traffic comes to wait for: a short quiet window, which a loaded machine can
        // only lengthen.
        const size_t frames = server.Frames().size();
        if (std::string(c.name) == "Quit")
            DevServer::WaitFor([&] { return server.Frames().size() >= frames + 3; },
                               milliseconds(300));
        else
            ASSERT_TRUE(Await("three more heartbeats at the server",
                              [&] { return server.Frames().size() >= frames + 3; }));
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
            ASSERT_TRUE(Await("the connect", [&] { return client.IsConnected(); }));
            // The server may count the accept after the client saw its connect complete.
            ASSERT_TRUE(Await("the accept", [&] { return server.Connections() == before + 1; }));
        } else {
            // Every attempt fails at once and counts: the prompt comes after the last.
            ASSERT_TRUE(Await("the relogin prompt", [&] { return host_->relogins.load() == 1; }));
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
    // The handler uses the members below the server: it stops first.
    ~FaultyPeer() { server_.Stop(); }
    FaultyPeer(const FaultyPeer&) = delete;
    FaultyPeer& operator=(const FaultyPeer&) = delete;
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
        ASSERT_TRUE(Await("part of the answer at the client", [&] {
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
    ASSERT_TRUE(Await("the login asked again", [&] {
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
        ASSERT_TRUE(Await("the close read at " + std::to_string(t) + " ms",
                          [&] { return client.Snapshot().nullPackageCount == count(); }));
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

// Bytes the kernel holds unread for this host's sockets whose peer is `port`: the client's side of
// its loopback connections to a server listening there.
size_t UnreadBytesFrom(uint16_t port) {
    size_t total = 0;
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        std::ifstream in(table);
        std::string line;
        std::getline(in, line);
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string slot, local, remote, state, queues;
            fields >> slot >> local >> remote >> state >> queues;
            const auto colon = remote.rfind(':'), split = queues.find(':');
            if (colon == std::string::npos || split == std::string::npos) continue;
            if (std::stoul(remote.substr(colon + 1), nullptr, 16) != port) continue;
            total += std::stoul(queues.substr(split + 1), nullptr, 16);
        }
    }
    return total;
}

TEST_F(SocketClientTest, BytesThatCameWhileTheClientWasHeldAreReadNotTakenForAStall) {
    // The rest of a frame comes while the client's I/O thread is held (here in the observer, on a
    // busy machine by the scheduler) and the receive time-out passes meanwhile. The worker's next
    // pass runs before the socket's wake-up; a receive pace longer than the time-out (both come
    // from the constant dictionary) keeps it from polling on its own account.
    CaptureLog();
    NetSetting::timeout_receive = 5000;
    NetSetting::duration_receive = 60000;
    host_->connectedToGame = true;
    const auto answer = LoginAnswer(7);
    const size_t head = answer.size() / 2;
    std::mutex sessionLock;
    devserver::SessionPtr session;
    qx::testing::Gate gate;
    std::atomic<bool> hold{false};
    std::atomic<int> held{0};
    DevServer server(kSalt);
    const uint16_t port = server.Listen();
    server.SetHandler([&](const devserver::SessionPtr& s, const ParsedRequest& r, int32_t) {
        if (r.type != 5) return;
        s->Send(std::vector<uint8_t>(answer.begin(), answer.begin() + static_cast<long>(head)));
        std::lock_guard g(sessionLock);
        session = s;
    });
    FakeClock clock;
    SocketClient client;
    client.SetObserver([&](const std::string& event, const uint8_t*, size_t) {
        if (event != "sent" || !hold.exchange(false)) return;
        ++held;
        gate.Wait();
    });
    StopAtExit open([&] { gate.Open(); });
    client.Connect(Url({{"127.0.0.1", port}}));
    ASSERT_TRUE(Await("the connect", [&] { return client.IsConnected(); }));
    Send(5, std::make_shared<msg::LoginRequest>(1));
    ASSERT_TRUE(Await("the head of the answer at the client",
                      [&] { return NetMgr::Instance().BufferedInData() == head; }));
    // The next send's completion holds the I/O thread in the observer.
    hold = true;
    clock.Set(10);
    Send(4, std::make_shared<msg::ServerRequest>());
    ASSERT_TRUE(Await("the I/O thread held", [&] { return held.load() == 1; }));
    {
        std::lock_guard g(sessionLock);
        session->Send(std::vector<uint8_t>(answer.begin() + static_cast<long>(head), answer.end()));
    }
    ASSERT_TRUE(Await("the rest of the answer waiting in the client's socket",
                      [&] { return UnreadBytesFrom(port) == answer.size() - head; }));
    clock.Set(6000);
    gate.Open();
    ResponseWrapperPtr rw;
    ASSERT_TRUE(Await("the answer, or a reconnect", [&] {
        return (rw = NetMgr::Instance().Dequeue()) != nullptr || server.Connections() > 1;
    }));
    ASSERT_TRUE(rw) << "the frame was given up while its bytes were waiting";
    EXPECT_EQ(rw->As<msg::LoginResponse>()->get_SessionId(), 7);
    EXPECT_EQ(server.Connections(), 1);
    EXPECT_EQ(log_->Count("no progress"), 0u);
}

}  // namespace
}  // namespace qx
