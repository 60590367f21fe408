// The client's main job until the start-up entry lands: starts the loopback login and game
// servers in-process, runs the real transport through the login road (login server, then the game
// server the login answer names), prints the exchange, stops and exits.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "base/StaticReset.h"
#include "netrecords/QXAddress.h"
#include "netrecords/QXURL.h"
#include "netrecords/ResponseItem.h"
#include "netrecords/ResponseItemList.h"
#include "network/FrameCodec.h"
#include "network/NetHost.h"
#include "network/NetMgr.h"
#include "network/NetSetting.h"
#include "network/SocketClient.h"
#include "network/TypeTables.h"
#include "protocol/AccountResponse.h"
#include "protocol/EnterGameRequest.h"
#include "protocol/LoginRequest.h"
#include "protocol/LoginResponse.h"
#include "protocol/QX8_EnterGameResponse.h"
#include "testing/devserver/DevServer.h"

namespace {

namespace msg = com::tolvo::messages;
using namespace std::chrono_literals;

// The login flags of this run: logged in once the account answer came, on the game server once
// connected to it.
class RunHost final : public qx::INetHost {
  public:
    std::atomic<bool> logined{false}, onGameServer{false}, entering{false};
    std::atomic<int> relogins{0};
    bool IsLogined() const override { return logined; }
    bool IsConnectedToGameServer() const override { return onGameServer; }
    bool IsEnteringGameServer() const override { return entering; }
    void Relogin() override { ++relogins; }
    void ResendLoginRequest() override {}
    void Translate(qx::ResponseWrapper&) override {}
};

std::shared_ptr<msg::QXURL> Endpoint(const std::string& host, int port) {
    auto url = std::make_shared<msg::QXURL>("{0}");
    auto address = std::make_shared<msg::QXAddress>(host);
    address->set_Port(port);
    url->set_Address(std::make_shared<std::vector<std::shared_ptr<msg::QXAddress>>>(
        std::vector<std::shared_ptr<msg::QXAddress>>{address}));
    return url;
}

void PrintSent(const uint8_t* data, size_t size) {
    qx::ParsedRequestFrame frame;
    std::string error;
    if (!qx::ParseRequestFrame(data, size, frame, &error)) {
        std::printf("  -> frame of %zu bytes that does not parse: %s\n", size, error.c_str());
        return;
    }
    std::printf("  -> frame %zu bytes, session %d, %zu message(s)\n", size, frame.sessionId,
                frame.messages.size());
    for (const auto& m : frame.messages)
        std::printf("       type %d, body %zu bytes, digest %s\n", m.type, m.body.size(),
                    m.digest.c_str());
}

}  // namespace

int main() {
    const std::string salt = qx::NetSetting::EncodeKey();
    qx::devserver::LoginRoad road(salt);
    std::printf("dev servers: login 127.0.0.1:%u, game 127.0.0.1:%u\n", road.LoginPort(),
                road.GamePort());

    auto items = std::make_shared<qx::OrderedMap<int16_t, std::shared_ptr<msg::ResponseItem>>>();
    for (const auto& [id, name] : qx::devserver::LoginRoadResponseTypes())
        items->insert_or_assign(id, std::make_shared<msg::ResponseItem>(id, name));
    qx::ResponseProtocolManager::Instance().SetData(std::make_shared<msg::ResponseItemList>(items));

    auto host = std::make_shared<RunHost>();
    qx::NetHost::Set(host);
    auto& net = qx::NetMgr::Instance();
    auto& client = qx::SocketClient::instance();
    std::mutex printLock;
    client.SetObserver([&](const std::string& event, const uint8_t* data, size_t size) {
        std::lock_guard lock(printLock);
        if (event == "connect")
            std::printf("connecting to %.*s\n", static_cast<int>(size),
                        reinterpret_cast<const char*>(data));
        else if (event == "connected")
            std::printf("connected\n");
        else if (event == "sent")
            PrintSent(data, size);
        else if (event == "received")
            std::printf("  <- %zu bytes read\n", size);
        std::fflush(stdout);
    });

    client.Connect(Endpoint("127.0.0.1", road.LoginPort()));
    msg::LoginRequest login(1);
    login.set_UserName("player");
    login.set_Client_version("1.0.0");
    net.SendRequest(
        qx::NetPoolHelper::CreateRequest(5, std::make_shared<msg::LoginRequest>(login)));

    bool entered = false;
    const auto deadline = std::chrono::steady_clock::now() + 15s;
    // The main thread's drain, every 0.1 s as the response parser does it.
    while (!entered && std::chrono::steady_clock::now() < deadline && host->relogins == 0) {
        client.CheckState();
        while (auto rw = net.Dequeue()) {
            {
                std::lock_guard lock(printLock);
                std::printf("  queued response type %d: %s\n", rw->responseType,
                            rw->response ? rw->response->ToString().c_str() : "(none)");
            }
            if (rw->responseType == 4) host->logined = true;
            if (auto answer = rw->As<msg::LoginResponse>()) {
                net.SetSessionId(answer->get_SessionId());
                host->entering = true;
                client.Reset();
                client.Connect(Endpoint(answer->get_Remote_host().value_or("127.0.0.1"),
                                        answer->get_Remote_port()));
                host->onGameServer = true;
                net.SendRequest(qx::NetPoolHelper::CreateRequest(
                    6, std::make_shared<msg::EnterGameRequest>(1, 0)));
            }
            if (rw->As<msg::QX8_EnterGameResponse>()) {
                host->entering = false;
                entered = true;
            }
            qx::NetPoolHelper::ReleaseResponse(rw);
        }
        std::this_thread::sleep_for(100ms);
    }

    client.Quit();
    client.SetObserver(nullptr);
    int problems = 0;
    for (auto* server : {&road.LoginServer(), &road.GameServer()})
        for (const auto& e : server->Errors()) {
            std::printf("server check failed: %s\n", e.c_str());
            ++problems;
        }
    road.Stop();
    // Ends the transport's threads and frees every singleton before exit.
    qx::ResetAllStatics();
    if (!entered || problems) {
        std::printf("the login road did not complete\n");
        return 1;
    }
    std::printf("entered the game server: login road complete\n");
    return 0;
}
