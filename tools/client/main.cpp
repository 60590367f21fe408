// The client's main job until the start-up entry lands: takes the login server from the URL table
// in use (or from --login, or the settings file), runs the real transport through the login road
// (login server, then the game server the login answer names), prints the exchange and exits.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "base/StaticReset.h"
#include "data/IThriftDataLoad.h"
#include "framework/QXServices.h"
#include "netrecords/QXAddress.h"
#include "netrecords/QXURL.h"
#include "netrecords/QXURLItem.h"
#include "netrecords/QXURLItemList.h"
#include "netrecords/ResponseItem.h"
#include "netrecords/ResponseItemList.h"
#include "network/FrameCodec.h"
#include "network/NetHost.h"
#include "network/NetMgr.h"
#include "network/SocketClient.h"
#include "network/TypeTables.h"
#include "network/URLMgr.h"
#include "protocol/AccountResponse.h"
#include "protocol/EnterGameRequest.h"
#include "protocol/LoginRequest.h"
#include "protocol/LoginResponse.h"
#include "protocol/QX8_EnterGameResponse.h"
#include "thrift/RecordInfo.h"
#include "tools/client/ClientOptions.h"
#include "tools/client/DefaultLogin.h"

namespace {

namespace msg = com::tolvo::messages;
using namespace std::chrono_literals;
using qx::client::Endpoint;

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

std::shared_ptr<msg::QXAddress> Address(const Endpoint& endpoint) {
    auto address = std::make_shared<msg::QXAddress>(endpoint.host);
    address->set_Port(endpoint.port);
    return address;
}

using AddressList = std::vector<std::shared_ptr<msg::QXAddress>>;

std::shared_ptr<msg::QXURL> SocketURL(AddressList addresses) {
    auto url = std::make_shared<msg::QXURL>("{0}");
    url->set_Address(std::make_shared<AddressList>(std::move(addresses)));
    return url;
}

// The URL table the client ships with: one endpoint set, the dev servers on loopback.
std::shared_ptr<msg::QXURLItemList> EmbeddedURLTable() {
    constexpr int32_t kSetId = 200;
    const Endpoint login{qx::client::kDefaultLoginHost, qx::client::kDefaultLoginPort};
    auto appInfo = std::make_shared<msg::QXURL>("http://{0}/app-info");
    appInfo->set_Address(std::make_shared<AddressList>(
        AddressList{std::make_shared<msg::QXAddress>(qx::client::kDefaultLoginHost)}));
    auto set = std::make_shared<msg::QXURLItem>(kSetId, appInfo, SocketURL({Address(login)}));
    auto items = std::make_shared<qx::OrderedMap<int32_t, std::shared_ptr<msg::QXURLItem>>>();
    items->insert_or_assign(kSetId, set);
    auto table = std::make_shared<msg::QXURLItemList>(items);
    table->set_DefaultId(kSetId);
    return table;
}

// The table-loading service of this run: the embedded URL table, and no other table.
class EmbeddedTables final : public qx::IThriftDataLoad {
  public:
    std::shared_ptr<qx::thrift::Record> OnLoadThrfitData(const std::string& name,
                                                         const qx::thrift::RecordInfo&) override {
        if (name == std::string(msg::QXURLItemList::Info().name)) return EmbeddedURLTable();
        return nullptr;
    }
    void OnLoadThrfitDataAsync(const std::string& name, const qx::thrift::RecordInfo& type,
                               Completion completion) override {
        auto root = OnLoadThrfitData(name, type);
        if (completion) completion(std::move(root));
    }
};

std::string AddressText(const msg::QXAddress& address) {
    const std::string ip = address.get_Ip().value_or(std::string());
    const int port = address.get_Port();
    const std::string host = ip.find(':') != std::string::npos ? "[" + ip + "]" : ip;
    return port != 0 ? host + ":" + std::to_string(port) : host;
}

// The response types this run decodes, each from its record class.
void UseResponseTypes() {
    auto items = std::make_shared<qx::OrderedMap<int16_t, std::shared_ptr<msg::ResponseItem>>>();
    for (const qx::thrift::RecordInfo* info :
         {&msg::AccountResponse::Info(), &msg::LoginResponse::Info(),
          &msg::QX8_EnterGameResponse::Info()}) {
        const auto id = static_cast<int16_t>(info->typeId);
        items->insert_or_assign(id, std::make_shared<msg::ResponseItem>(id, info->fullName));
    }
    qx::ResponseProtocolManager::Instance().SetData(std::make_shared<msg::ResponseItemList>(items));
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

int16_t TypeOf(const qx::thrift::RecordInfo& info) { return static_cast<int16_t>(info.typeId); }

// Runs the login road against the login URL; answers whether the game was entered.
bool RunLoginRoad(const std::shared_ptr<const msg::QXURL>& loginURL) {
    UseResponseTypes();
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

    client.Connect(loginURL);
    msg::LoginRequest login(1);
    login.set_UserName("player");
    login.set_Client_version("1.0.0");
    net.SendRequest(qx::NetPoolHelper::CreateRequest(TypeOf(msg::LoginRequest::Info()),
                                                     std::make_shared<msg::LoginRequest>(login)));

    bool entered = false;
    // Long enough for the transport to try every address of the list before it gives up.
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    // The main thread's drain, every 0.1 s as the response parser does it.
    while (!entered && std::chrono::steady_clock::now() < deadline && host->relogins == 0) {
        client.CheckState();
        while (auto rw = net.Dequeue()) {
            {
                std::lock_guard lock(printLock);
                std::printf("  queued response type %d: %s\n", rw->responseType,
                            rw->response ? rw->response->ToString().c_str() : "(none)");
            }
            if (rw->responseType == TypeOf(msg::AccountResponse::Info())) host->logined = true;
            if (auto answer = rw->As<msg::LoginResponse>()) {
                net.SetSessionId(answer->get_SessionId());
                host->entering = true;
                client.Reset();
                const Endpoint game{answer->get_Remote_host().value_or("127.0.0.1"),
                                    static_cast<uint16_t>(answer->get_Remote_port())};
                client.Connect(SocketURL({Address(game)}));
                host->onGameServer = true;
                net.SendRequest(qx::NetPoolHelper::CreateRequest(
                    TypeOf(msg::EnterGameRequest::Info()),
                    std::make_shared<msg::EnterGameRequest>(1, 0)));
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
    if (!entered)
        std::printf(host->relogins > 0 ? "the server could not be reached\n"
                                       : "no answer from the server in time\n");
    return entered;
}

}  // namespace

int main(int argc, char** argv) {
    namespace client = qx::client;
    client::Options options;
    std::optional<std::vector<Endpoint>> fromSettings;
    std::string settingsPath;
    try {
        options = client::ParseCommandLine(argc, argv);
        if (options.help) {
            std::fputs(client::Usage().c_str(), stdout);
            return 0;
        }
        settingsPath = options.settingsFile.value_or(client::DefaultSettingsPath());
        fromSettings =
            client::ReadSettingsFile(settingsPath, options.settingsFile.has_value()).login;
    } catch (const client::UsageError& e) {
        std::fprintf(stderr, "qx_client: %s\nTry 'qx_client --help'.\n", e.what());
        return 2;
    }

    // Until the start-up brings its table files, the URL table is the client's embedded one.
    qx::QXServices::Instance().Regist<qx::IThriftDataLoad>(std::make_shared<EmbeddedTables>());
    // The command line wins over the settings file, which wins over the table.
    const std::vector<Endpoint>* chosen = nullptr;
    std::string source;
    if (!options.login.empty()) {
        chosen = &options.login;
        source = "--login";
    } else if (fromSettings) {
        chosen = &*fromSettings;
        source = settingsPath;
    }
    if (chosen) {
        AddressList addresses;
        for (const auto& endpoint : *chosen) addresses.push_back(Address(endpoint));
        qx::URLMgr::SetLoginOverride(SocketURL(std::move(addresses)));
    }
    std::shared_ptr<msg::QXURL> login;
    try {
        auto& urls = qx::URLMgr::Instance();
        login = urls.LoginURL();
        if (!chosen && urls.Current())
            source = "the URL table's endpoint set " + std::to_string(urls.Current()->get_Id());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qx_client: the URL table does not load: %s\n", e.what());
    }
    if (!login) {
        std::fprintf(stderr, "qx_client: the URL table has no login endpoint\n");
        qx::ResetAllStatics();
        return 1;
    }
    std::string list;
    if (const auto& addresses = login->get_Address())
        for (const auto& address : *addresses)
            list += (list.empty() ? "" : ", ") + (address ? AddressText(*address) : "<null>");
    std::printf("login server: %s (from %s)\n", list.c_str(), source.c_str());
    std::fflush(stdout);

    const bool entered = RunLoginRoad(login);
    // Ends the transport's threads and frees every singleton before exit.
    qx::ResetAllStatics();
    if (!entered) {
        std::printf("the login road did not complete\n");
        return 1;
    }
    std::printf("entered the game server: login road complete\n");
    return 0;
}
