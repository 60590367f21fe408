// The client's main job until the start-up entry lands: reads its tables through the version
// manager (the built-in content folder, a downloaded table first), takes the login server from the
// URL table in use (or from --login, or the settings file), runs the real transport through the
// login road (login server, then the game server the login answer names), prints the exchange and
// exits.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "app/QXLConst.h"
#include "base/StaticReset.h"
#include "data/IThriftDataLoad.h"
#include "engine/Application.h"
#include "engine/Resources.h"
#include "framework/QXServices.h"
#include "netrecords/QXAddress.h"
#include "netrecords/QXURL.h"
#include "netrecords/QXURLItem.h"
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
#include "update/VersionManager.h"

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

namespace fs = std::filesystem;

// Where a table came from, as printed: the downloaded file, or the built-in content folder.
std::string Origin(const std::optional<std::string>& downloaded) {
    return downloaded ? "downloaded (" + *downloaded + ")"
                      : "built-in (" + engine::Application::assetsPath() + ")";
}

// The table-loading service of this run: the version manager's, printing each table the first
// time it is read and where it came from.
class TableTrail final : public qx::IThriftDataLoad {
  public:
    explicit TableTrail(std::shared_ptr<qx::VersionManager> tables) : tables_(std::move(tables)) {}

    std::shared_ptr<qx::thrift::Record> OnLoadThrfitData(
        const std::string& name, const qx::thrift::RecordInfo& type) override {
        auto root = tables_->OnLoadThrfitData(name, type);
        Report(name, root != nullptr);
        return root;
    }
    void OnLoadThrfitDataAsync(const std::string& name, const qx::thrift::RecordInfo& type,
                               Completion completion) override {
        auto root = OnLoadThrfitData(name, type);
        if (completion) completion(std::move(root));
    }

    // Prints the table once: its name and where it came from, or that it was not found.
    void Report(const std::string& name, bool loaded) {
        std::lock_guard lock(mutex_);
        if (!reported_.insert(name).second) return;
        if (loaded)
            std::printf("table %s: %s\n", name.c_str(),
                        Origin(tables_->DownloadedFrom(name)).c_str());
        else
            std::printf("table %s: not found\n", name.c_str());
        std::fflush(stdout);
    }

  private:
    std::shared_ptr<qx::VersionManager> tables_;
    std::mutex mutex_;
    std::set<std::string> reported_;
};

std::string AddressText(const msg::QXAddress& address) {
    const std::string ip = address.get_Ip().value_or(std::string());
    const int port = address.get_Port();
    const std::string host = ip.find(':') != std::string::npos ? "[" + ip + "]" : ip;
    return port != 0 ? host + ":" + std::to_string(port) : host;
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

// Points the built-in assets at the content folder and the download root under the user's data
// folder, and makes the version manager the table-loading service. Throws UsageError when the
// folder holds no table index.
std::shared_ptr<TableTrail> UseContent(const std::string& contentDir) {
    std::error_code ec;
    engine::Application::SetAssetsPath(contentDir);
    if (!fs::is_directory(contentDir, ec) ||
        !engine::Resources::Exists(qx::VersionManager::Inner_Index_Path))
        throw qx::client::UsageError(
            "the content folder '" + contentDir + "' holds no table index " +
            qx::VersionManager::Inner_Index_Path +
            ".bytes; build the target qx_content or name a built content folder with --content");
    qx::QXLConst::SetDownloadRootPath(qx::client::DefaultDownloadRoot());
    qx::VersionManager::Install();
    auto trail = std::make_shared<TableTrail>(qx::VersionManager::InstancePtr());
    qx::QXServices::Instance().Regist<qx::IThriftDataLoad>(trail);

    auto& tables = qx::VersionManager::Instance();
    std::optional<std::string> version;
    try {
        version = tables.Version();
    } catch (const std::exception& e) {
        throw qx::client::UsageError("the table index in '" + contentDir +
                                     "' does not read: " + e.what());
    }
    std::printf("table index VersionItemList %s, %zu table(s): %s\n",
                version.value_or("(no version)").c_str(), tables._List()->size(),
                Origin(tables.DownloadedFrom("VersionItemList")).c_str());
    std::fflush(stdout);
    return trail;
}

}  // namespace

int main(int argc, char** argv) {
    namespace client = qx::client;
    client::Options options;
    std::optional<std::vector<Endpoint>> fromSettings;
    std::string settingsPath;
    std::shared_ptr<TableTrail> trail;
    try {
        options = client::ParseCommandLine(argc, argv);
        if (options.help) {
            std::fputs(client::Usage().c_str(), stdout);
            return 0;
        }
        settingsPath = options.settingsFile.value_or(client::DefaultSettingsPath());
        fromSettings =
            client::ReadSettingsFile(settingsPath, options.settingsFile.has_value()).login;
        trail = UseContent(options.contentDir.value_or(client::DefaultContentDir()));
    } catch (const client::UsageError& e) {
        std::fprintf(stderr, "qx_client: %s\nTry 'qx_client --help'.\n", e.what());
        qx::ResetAllStatics();
        return 2;
    }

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
        // The URL table is read even when an override names the login server.
        const auto current = urls.Current();
        login = urls.LoginURL();
        if (!chosen && current)
            source = "the URL table's endpoint set " + std::to_string(current->get_Id());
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

    // The response types come from their table, read through the version manager.
    auto& responses = qx::ResponseProtocolManager::Instance();
    responses.Load();
    trail->Report("ResponseItemList", responses.Data() != nullptr);
    if (!responses.Data()) {
        std::fprintf(stderr, "qx_client: the response-type table does not load\n");
        qx::ResetAllStatics();
        return 1;
    }

    const bool entered = RunLoginRoad(login);
    trail.reset();
    // Ends the transport's threads and frees every singleton before exit.
    qx::ResetAllStatics();
    if (!entered) {
        std::printf("the login road did not complete\n");
        return 1;
    }
    std::printf("entered the game server: login road complete\n");
    return 0;
}
