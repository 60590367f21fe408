// The client's main job: starts from the entry (QXMain::Init) over the built content and runs the
// engine's frames on the real clock; the game manager walks the start-up phases (each printed) to
// the synchronisation screen, which brings the content up to date from the update server (each
// step printed) and opens the login screen; the client reads its tables through the version
// manager (a downloaded table first), takes the login server from the URL table in use (or from
// --login, or the settings file), runs the real transport through the login road (login server,
// then the game server the login answer names), prints the exchange and exits.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "app/GameMgr.h"
#include "base/StaticReset.h"
#include "data/IThriftDataLoad.h"
#include "device/ProcessControl.h"
#include "engine/Application.h"
#include "engine/Loop.h"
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
#include "tools/client/ClientStartup.h"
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
bool RunLoginRoad() {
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

    // The login screen's connection: the login endpoint in use.
    qx::GameMgr::ConnectToLoginServer("", 0);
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

// Makes the version manager's tables printed as they are read, and prints the index.
std::shared_ptr<TableTrail> TraceTables(const std::string& contentDir) {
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

void PrintLine(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// The start-up on the real clock: the game manager's phases to the synchronisation screen, whose
// update sequence runs until it preloads and the login screen is asked for. Answers false when it
// did not get there.
bool RunStartup(qx::client::ClientStartup& startup) {
    using State = qx::client::ClientStartup::UpdateState;
    const auto begin = std::chrono::steady_clock::now();
    // Long enough for every download's retries; a stalled server ends in its time-outs.
    const auto deadline = begin + 600s;
    // The phases before the synchronisation screen wait for nothing but frames and the SDK.
    const auto syncDeadline = begin + 60s;
    while (startup.State() == State::Running && std::chrono::steady_clock::now() < deadline) {
        if (!startup.SyncStarted() && std::chrono::steady_clock::now() > syncDeadline) {
            PrintLine("start-up: the synchronisation screen did not start in time");
            return false;
        }
        engine::Loop::RunFrames(1);
        startup.OnFrame();
    }
    switch (startup.State()) {
        case State::AtLogin:
            return true;
        case State::Restarting:
            PrintLine("update: the restart did not happen");
            return false;
        case State::Running:
            PrintLine("update: no end in time");
            return false;
        default:
            PrintLine("update: the sequence ended before the preload");
            return false;
    }
}

}  // namespace

int main(int argc, char** argv) {
    namespace client = qx::client;
    client::Options options;
    std::optional<std::vector<Endpoint>> fromSettings;
    std::string settingsPath;
    std::shared_ptr<TableTrail> trail;
    std::unique_ptr<client::ClientStartup> startup;
    try {
        options = client::ParseCommandLine(argc, argv);
        if (options.help) {
            std::fputs(client::Usage().c_str(), stdout);
            return 0;
        }
        settingsPath = options.settingsFile.value_or(client::DefaultSettingsPath());
        const auto settings =
            client::ReadSettingsFile(settingsPath, options.settingsFile.has_value());
        fromSettings = settings.login;
        client::StartupConfig config;
        config.contentDir = options.contentDir.value_or(client::DefaultContentDir());
        config.downloadRoot = client::DefaultDownloadRoot();
        config.update = options.update ? options.update : settings.update;
        config.updateSource = options.update ? "--update" : settingsPath;
        config.print = PrintLine;
        startup = std::make_unique<client::ClientStartup>(std::move(config));
        startup->Prepare();
        // A restart after a script install runs this program again with the same arguments.
        device::ProcessControl::SetRealRun(true);
        startup->Init();
        trail = TraceTables(startup->Config().contentDir);
    } catch (const client::UsageError& e) {
        std::fprintf(stderr, "qx_client: %s\nTry 'qx_client --help'.\n", e.what());
        startup.reset();
        qx::ResetAllStatics();
        return 2;
    }

    if (engine::Loop::RunUntil([&] { return startup->FirstScene().has_value(); }, 10.0))
        PrintLine(*startup->FirstScene());
    else
        PrintLine("first scene: not standing after 10 s");
    const bool updated = RunStartup(*startup);
    if (!updated) PrintLine("update: going on with the content the client has");
    if (auto welcome = startup->Text("startup.welcome"))
        PrintLine("text startup.welcome: " + *welcome);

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
        startup.reset();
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
        startup.reset();
        qx::ResetAllStatics();
        return 1;
    }

    const bool entered = RunLoginRoad();
    trail.reset();
    startup.reset();
    // Ends the transport's threads and frees every singleton before exit.
    qx::ResetAllStatics();
    if (!entered) {
        std::printf("the login road did not complete\n");
        return 1;
    }
    std::printf("entered the game server: login road complete\n");
    return 0;
}
