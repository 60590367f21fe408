// The client's main job: starts from the entry (QXMain::Init) over the built content and runs the
// engine's frames on the real clock; the game manager walks the start-up phases (each printed) to
// the synchronisation screen, which brings the content up to date from the update server (each
// step printed) and opens the login screen; the client reads its tables through the version
// manager (a downloaded table first), takes the login server from the URL table in use (or from
// --login, or the settings file) and runs the login road from the login screen through the real
// response parser, request builders and transport: the login with the default account, the
// server choice, the game server the login answer names and its pushes, until the game manager
// reaches its game phase. It prints the exchange, each routed response and the screens, and
// exits.
#include <unistd.h>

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
#include "app/MissingSeams.h"
#include "app/QXMain.h"
#include "base/StaticReset.h"
#include "data/IThriftDataLoad.h"
#include "device/ProcessControl.h"
#include "device/SdkPeer.h"
#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Debug.h"
#include "engine/Loop.h"
#include "engine/Time.h"
#include "framework/MissingContent.h"
#include "framework/QXServices.h"
#include "netrecords/QXAddress.h"
#include "netrecords/QXURL.h"
#include "netrecords/QXURLItem.h"
#include "network/NetMgr.h"
#include "network/SocketClient.h"
#include "network/TypeTables.h"
#include "network/URLMgr.h"
#include "shell/login/LoginHelper.h"
#include "shell/tutorial/GuideManager.h"
#include "thrift/RecordInfo.h"
#include "tools/client/ClientConsole.h"
#include "tools/client/ClientOptions.h"
#include "tools/client/ClientStartup.h"
#include "tools/client/ClientView.h"
#include "tools/client/DefaultLogin.h"
#include "tools/client/FightWalk.h"
#include "tools/client/FolderLock.h"
#include "tools/client/LoginRoadRun.h"
#include "tools/client/MainCityView.h"
#include "tools/client/ReplayRun.h"
#include "ui/toolkit/utils/QXRuntimeTracker.h"
#include "update/VersionManager.h"
#include "utility/QXHttpHelperV2.h"
#include "utility/QXPrefs.h"
#include "webdisplay/PageFonts.h"

namespace {

namespace msg = com::tolvo::messages;
using namespace std::chrono_literals;
using qx::client::Endpoint;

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

// The prompt's "> " on a terminal: shown while the prompt waits and nothing has been printed
// for a moment; a line printed meanwhile starts below it.
struct PromptMark {
    std::mutex mutex;
    bool shown = false;
    std::chrono::steady_clock::time_point lastPrint;
};
PromptMark& Prompt() {
    static PromptMark mark;
    return mark;
}

void PrintLine(const std::string& line) {
    auto& prompt = Prompt();
    std::lock_guard lock(prompt.mutex);
    if (prompt.shown) std::fputs("\n", stdout);
    prompt.shown = false;
    prompt.lastPrint = std::chrono::steady_clock::now();
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Each order the SDK stand-in took, as a phone's sheet would show it: what is paid for, never
// the order's sign or pay token.
void PrintPayOrders() {
    static size_t seen = 0;
    const auto orders = device::SdkPeer::CallsTo("payOrder");
    for (size_t i = seen; i < orders.size(); ++i)
        PrintLine("pay order: amount " + orders[i].Field("amount").value_or("?") + ", goods " +
                  orders[i].Field("goodsId").value_or("?") + ", shop " +
                  orders[i].Field("shopId").value_or("?"));
    seen = orders.size();
}

// The payment provider's side of a test payment: each order the SDK stand-in ends paid is
// reported to the dev server's payment backend (the order's values and role, no pay token).
void ReportPaidOrders(const Endpoint& backend) {
    const std::string url = "http://" + backend.ToString() + "/payments/paid";
    device::SdkPeer::SetPaidListener([url](const device::PaidOrder& order) {
        qx::utility::QXHttpHelperV2::PostData fields;
        fields.insert_or_assign("tradeNo", order.tradeNo);
        fields.insert_or_assign("amount", std::to_string(order.amount));
        fields.insert_or_assign("goodsId", std::to_string(order.goodsId));
        fields.insert_or_assign("shopId", std::to_string(order.shopId));
        fields.insert_or_assign("roleName", order.roleName);
        const std::string trade = order.tradeNo;
        // The press that paid settles once the backend's push came back.
        qx::client::PaymentPushes::Told();
        qx::utility::QXHttpHelperV2::DoPost(
            {url}, fields,
            [trade](bool ok, const qx::utility::HttpRequestPtr&,
                    const qx::utility::HttpResponsePtr& response) {
                qx::client::PaymentPushes::Answered(ok);
                if (ok) {
                    PrintLine("payment notice: " + trade + " paid out");
                    return;
                }
                PrintLine("payment notice: " + trade + " refused" +
                          (response ? " (HTTP " + std::to_string(response->StatusCode) + ")"
                                    : std::string()));
            });
    });
}

// Shows the prompt: at once when the prompt is ready for the next line, else once the output
// (lines the game printed meanwhile) has been quiet for a moment.
void ShowPrompt(bool ready) {
    auto& prompt = Prompt();
    std::lock_guard lock(prompt.mutex);
    if (prompt.shown || (!ready && std::chrono::steady_clock::now() - prompt.lastPrint < 300ms))
        return;
    std::fputs("> ", stdout);
    std::fflush(stdout);
    prompt.shown = true;
}

// The terminal's line break after what the person typed ended the prompt's line.
void PromptAnswered() {
    std::lock_guard lock(Prompt().mutex);
    Prompt().shown = false;
}

// --unpaced: frames one after another, each a frame's time on the game's clock (the real clock's
// pace is nobody's to watch in a walk).
bool gUnpaced = false;
// Holds on the real clock's pace (the console's waits), unpaced or not.
int gPacedHolds = 0;

void HoldPace(bool on) { gPacedHolds += on ? 1 : -1; }

void RunFrame() {
    if (!gUnpaced || gPacedHolds > 0) {
        engine::Loop::RunFrames(1);
        return;
    }
    const int rate = engine::Time::targetFrameRate() > 0 ? engine::Time::targetFrameRate() : 30;
    const auto interval = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(1.0 / rate));
    // While the server is asked something the game's clock keeps the real one's pace: the frames
    // an answer takes to come are as many as on a device, not the hundreds a spinning loop runs.
    // An answer that has not come in three seconds (what the prompt waits for one) holds the pace
    // no longer, until something else is asked.
    static auto last = std::chrono::steady_clock::now();
    static uint64_t ask = 0;
    static auto askedSince = last;
    if (qx::NetMgr::HasInstance()) {
        const auto& net = qx::NetMgr::Instance();
        // A paid order's push from the payment backend is an answer too.
        bool asking = net.QueuedRequests() > 0 || qx::client::PaymentPushes::Awaited() > 0;
        if (!asking && net.AwaitingAnswer()) {
            if (net.AskedAt() != ask) {
                ask = net.AskedAt();
                askedSince = last;
            }
            asking = last - askedSince < std::chrono::seconds(3);
        }
        if (asking) std::this_thread::sleep_until(last + interval);
    }
    last = std::chrono::steady_clock::now();
    engine::Loop::Step(1.0f / static_cast<float>(rate));
}

// A bound on a wait that a loaded machine does not cut short: over once that long passed on
// the game's clock (whose step a slow frame caps, so it falls behind a busy machine's real clock)
// and on the real one (which frames run unpaced outrun). Only a guard: what it bounds ends on an
// event.
class Bound {
  public:
    explicit Bound(std::chrono::seconds span)
        : span_(std::chrono::duration<double>(span).count()),
          game_(engine::Time::timeAsDouble()),
          real_(std::chrono::steady_clock::now()) {}
    bool Over() const {
        return engine::Time::timeAsDouble() - game_ >= span_ &&
               std::chrono::steady_clock::now() - real_ >= std::chrono::duration<double>(span_);
    }

  private:
    double span_, game_;
    std::chrono::steady_clock::time_point real_;
};

// The start-up on the real clock: the game manager's phases to the synchronisation screen, whose
// update sequence runs until it preloads and the login screen is asked for. Answers false when it
// did not get there.
bool RunStartup(qx::client::ClientStartup& startup) {
    using State = qx::client::ClientStartup::UpdateState;
    // Long enough for every download's retries; a stalled server ends in its time-outs.
    const Bound deadline(600s);
    // The phases before the synchronisation screen wait for nothing but frames and the SDK.
    const Bound syncDeadline(60s);
    while (startup.State() == State::Running && !deadline.Over()) {
        if (!startup.SyncStarted() && syncDeadline.Over()) {
            PrintLine("start-up: the synchronisation screen did not start in time");
            return false;
        }
        RunFrame();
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

// The prompt of --interactive: commands from standard input, run between the frames, which go
// on while nobody types. Ends on "quit", at the end of input or when the game exits. The frames
// on the wire (heartbeats among them) are not printed into what the person types, unless asked.
void RunConsole(qx::client::ClientStartup& startup, qx::client::LoginRoadRun* road) {
    auto frame = [&startup] {
        RunFrame();
        startup.OnFrame();
        PrintPayOrders();
    };
    auto trace = [road](bool on) {
        if (road) road->SetFrameTrace(on);
    };
    trace(false);
    qx::client::ClientConsole console({PrintLine, frame, trace, nullptr, HoldPace});
    qx::client::InputLines input(STDIN_FILENO);
    // Lines from a pipe or file are shown as they are run; a terminal shows them itself, after
    // the prompt.
    const bool terminal = isatty(STDIN_FILENO);
    PrintLine(
        "interactive: one command a line, 'help' lists them; frames on the wire are not "
        "printed ('trace on' prints them)");
    PrintLine(qx::client::ClientConsole::ScreensLine());
    bool ready = true;
    while (true) {
        if (terminal) ShowPrompt(ready);
        ready = false;
        for (const auto& line : input.Poll()) {
            ready = true;
            // Lines that came together (pasted) each get their prompt.
            if (terminal) {
                ShowPrompt(true);
                PromptAnswered();
            }
            if (line.refused()) {
                if (!terminal) PrintLine("> (" + std::to_string(line.refusedBytes) + " bytes)");
                console.Refuse(line);
                continue;
            }
            if (!terminal) PrintLine("> " + line.text);
            if (!console.RunLine(line.text)) return;
        }
        if (input.Ended()) {
            PrintLine("end of input");
            return;
        }
        if (device::SdkPeer::ExitGameRequested() || qx::QXMain::ExitGame()) {
            PrintLine("the game exits");
            return;
        }
        frame();
    }
}

// The login list in use, as printed, and the address the login screen's picker applies: the
// first of the list. Answers false when the URL table has no login endpoint.
bool PickLoginAddress(const std::string& chosenSource) {
    std::shared_ptr<msg::QXURL> login;
    std::string source = chosenSource;
    try {
        auto& urls = qx::URLMgr::Instance();
        // The URL table is read even when an override names the login server.
        const auto current = urls.Current();
        login = urls.LoginURL();
        if (source.empty() && current)
            source = "the URL table's endpoint set " + std::to_string(current->get_Id());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qx_client: the URL table does not load: %s\n", e.what());
    }
    if (!login || !login->get_Address() || login->get_Address()->empty()) {
        std::fprintf(stderr, "qx_client: the URL table has no login endpoint\n");
        return false;
    }
    std::string list;
    for (const auto& address : *login->get_Address())
        list += (list.empty() ? "" : ", ") + (address ? AddressText(*address) : "<null>");
    PrintLine("login server: " + list + " (from " + source + ")");
    // The picker of a hand-picked login address connects to the address it holds; the list in use
    // replaces an address picked in an earlier run.
    const auto& first = login->get_Address()->front();
    if (first) {
        const std::string ip = first->get_Ip().value_or(std::string());
        const std::string picked =
            first->get_Port() != 0 ? ip + ":" + std::to_string(first->get_Port()) : ip;
        qx::utility::Prefs::SetString(qx::shell::login::LoginHelper::PP_URLPopList, picked);
        qx::utility::Prefs::Save();
    }
    return true;
}

// One client at a time on a user data folder, held until this process ends (over its own
// restart too). Answers false when another client holds it (and it is not waited for).
bool HoldUserDataFolder(bool wait) {
    const std::string folder = engine::Application::persistentDataPath();
    std::string note;
    const auto lock = qx::client::LockUserDataFolder(
        folder, wait,
        [&folder](long holder) {
            PrintLine("user data folder " + folder + ": in use by another client (" +
                      (holder > 0 ? "process " + std::to_string(holder) : "a process") +
                      "); waiting until it ends");
        },
        &note);
    if (!note.empty()) PrintLine("user data folder: " + note);
    using Result = qx::client::FolderLock::Result;
    switch (lock.result) {
        case Result::Held:
            return true;
        case Result::InUse:
            std::fprintf(stderr,
                         "qx_client: the user data folder %s is in use by another client (%s); "
                         "one client at a time uses a folder: let that one end first, or start "
                         "this one with --wait-for-folder\n",
                         folder.c_str(),
                         lock.holder > 0 ? ("process " + std::to_string(lock.holder)).c_str()
                                         : "its process did not say which");
            return false;
        case Result::Failed:
            PrintLine("user data folder " + folder + ": cannot be locked (" + lock.file + ": " +
                      lock.error + "); going on without guarding it against a second client");
            return true;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    namespace client = qx::client;
    using Outcome = client::LoginRoadRun::Outcome;
    client::Options options;
    std::string settingsPath;
    std::shared_ptr<TableTrail> trail;
    std::unique_ptr<client::ClientStartup> startup;
    std::unique_ptr<client::ClientView> view;
    // The first fight's watcher sees every frame, the console's settling ones too: a fight that
    // starts while a press settles is traced from its first action.
    std::unique_ptr<client::FightWalk> fight;
    auto frame = [&startup, &fight] {
        RunFrame();
        startup->OnFrame();
        PrintPayOrders();
        if (fight) fight->OnFrame();
    };
    // The login road's hand and printing, attached as the login screen opens: it connects then.
    client::ClientConsole console({PrintLine, frame, nullptr, nullptr, HoldPace});
    auto road = std::make_unique<client::LoginRoadRun>(
        client::kDefaultUser, client::kDefaultPassword, PrintLine, &console);
    bool loginListed = true;
    // A save that fails (a full disk, a read-only folder) is said: the game goes on without it.
    engine::Debug::AddListener([](const engine::LogEntry& entry) {
        if (entry.tag == "Preferences") PrintLine(entry.message);
    });
    try {
        options = client::ParseCommandLine(argc, argv);
        if (options.help) {
            std::fputs(client::Usage().c_str(), stdout);
            return 0;
        }
        if (options.replay) {
            road.reset();
            return client::RunReplay(options);
        }
        gUnpaced = options.unpaced;
        if (!HoldUserDataFolder(options.waitForFolder)) {
            road.reset();
            return client::kFolderInUseStatus;
        }
        settingsPath = options.settingsFile.value_or(client::DefaultSettingsPath());
        const auto settings =
            client::ReadSettingsFile(settingsPath, options.settingsFile.has_value());
        if (settings.account) road->SetAccount(*settings.account, *settings.password);
        if (settings.payment) device::SdkPeer::SetPayResult(*settings.payment);
        if (settings.frameRate) qx::QXRuntimeTracker::Asked() = *settings.frameRate;
        // The command line wins over the settings file here too.
        if (auto notices =
                options.paymentNotices ? options.paymentNotices : settings.paymentNotices)
            ReportPaidOrders(*notices);
        // The command line wins over the settings file, which wins over the table.
        const std::vector<Endpoint>* chosen = nullptr;
        std::string source;
        if (!options.login.empty()) {
            chosen = &options.login;
            source = "--login";
        } else if (settings.login) {
            chosen = &*settings.login;
            source = settingsPath;
        }
        if (chosen) {
            AddressList addresses;
            for (const auto& endpoint : *chosen) addresses.push_back(Address(endpoint));
            qx::URLMgr::SetLoginOverride(SocketURL(std::move(addresses)));
        }
        client::StartupConfig config;
        config.contentDir = options.contentDir.value_or(client::DefaultContentDir());
        config.downloadRoot = client::DefaultDownloadRoot();
        config.update = options.update ? options.update : settings.update;
        config.updateSource = options.update ? "--update" : settingsPath;
        config.print = PrintLine;
        config.beforeLoginScreen = [&road, &loginListed, source] {
            loginListed = PickLoginAddress(source);
            road->Attach();
        };
        if (options.screen)
            engine::Screen::SetResolution(options.screen->first, options.screen->second);
        // Labels wrap and shrink by the fonts the page and the screen check measure them with.
        webdisplay::LayOutWithPageFonts();
        startup = std::make_unique<client::ClientStartup>(std::move(config));
        startup->Prepare();
        // A restart after a script install runs this program again with the same arguments.
        device::ProcessControl::SetRealRun(true);
        startup->Init();
        trail = TraceTables(startup->Config().contentDir);
        if (options.view) {
            view = std::make_unique<client::ClientView>(PrintLine);
            try {
                view->Start();
            } catch (const std::runtime_error& e) {
                throw client::UsageError(std::string("--view: ") + e.what());
            }
        }
    } catch (const client::UsageError& e) {
        std::fprintf(stderr, "qx_client: %s\nTry 'qx_client --help'.\n", e.what());
        view.reset();
        road.reset();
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
    if (!loginListed) {
        view.reset();
        road.reset();
        startup.reset();
        qx::ResetAllStatics();
        return 1;
    }

    // The response types come from their table, read through the version manager.
    auto& responses = qx::ResponseProtocolManager::Instance();
    responses.Load();
    trail->Report("ResponseItemList", responses.Data() != nullptr);
    if (!responses.Data()) {
        std::fprintf(stderr, "qx_client: the response-type table does not load\n");
        view.reset();
        road.reset();
        startup.reset();
        qx::ResetAllStatics();
        return 1;
    }

    bool entered = false;
    if (view) {
        // The person at the browser walks the road; the prompt, when asked for, runs beside.
        road->WatchOnly();
        if (options.interactive) {
            RunConsole(*startup, road.get());
            entered = client::MainCity().shown;
        } else {
            entered = view->Run(*road, frame);
        }
        view.reset();
        qx::SocketClient::instance().Quit();
        road.reset();
    } else {
        fight = std::make_unique<client::FightWalk>(PrintLine);
        road->Start();
        // Long enough for the transport to try every address of the list before it gives up,
        // and for the game manager's entry to wait out its force load.
        const Bound deadline(60s);
        while (road->State() == Outcome::Running && !deadline.Over()) {
            frame();
            road->OnFrame();
        }
        switch (road->State()) {
            case Outcome::Entered: {
                for (const auto& line : road->Summary()) PrintLine(line);
                // A new account's tutorial opens with a fight (its request goes out as the game
                // starts): it plays to its result panel, which the player leaves for the main
                // city. Wait for the main city or the fight's start.
                const Bound fightOrCity(10s);
                while (!fight->Started() && !client::MainCity().shown && !fightOrCity.Over()) {
                    frame();
                }
                if (road->FightAsked() || fight->Started()) {
                    const Bound fightUntil(180s);
                    while (!fight->Done() && !fightUntil.Over()) {
                        frame();
                    }
                    if (!fight->Done())
                        PrintLine(fight->Started() ? "the fight did not end in time"
                                                   : "the fight did not begin");
                }
                // The main city's HUD: built by the notice overlay as the game starts; it shows
                // under a screen that wants it (a little wait for it, on the real clock).
                const Bound until(10s);
                while (!client::MainCity().shown && !until.Over()) frame();
                // Its buttons come as it starts and lays out; the answers already on their way
                // (the day's first ones) are routed before it is shown.
                console.Settle();
                if (auto lines = client::MainCityLines()) {
                    for (const auto& line : *lines) PrintLine(line);
                    entered = client::MainCity().shown;
                    // A player saved inside a chain of tutorial steps (the clan war's guided
                    // war) enters on the steps' own screens, the main city built under them.
                    if (!entered && client::MainCity().built &&
                        qx::shell::tutorial::GuideManager::Instance().IsHasNextGuide()) {
                        PrintLine("the main city waits under the tutorial's screens");
                        entered = true;
                    }
                    if (!entered) PrintLine("the main city did not show");
                } else {
                    PrintLine("the main city was not built");
                }
                break;
            }
            case Outcome::Refused:
                PrintLine("the login server refused: " + road->Reason());
                break;
            case Outcome::Unreachable:
                PrintLine(road->Reason());
                break;
            case Outcome::Running:
                PrintLine(road->TimeoutReason());
                break;
        }
        // The prompt's presses are the person's own, the result panel's too.
        fight.reset();
        if (options.interactive) {
            if (!entered)
                PrintLine("interactive: the road did not complete; commands run on what stands");
            RunConsole(*startup, road.get());
        }
        qx::SocketClient::instance().Quit();
        road.reset();
    }
    trail.reset();
    startup.reset();
    if (options.missingSeams) {
        for (const auto& name : qx::app::MissingSeams())
            std::printf("missing seam: %s\n", name.c_str());
        for (const auto& entry : qx::MissingContent())
            std::printf("missing content: %s\n", entry.c_str());
    }
    // Ends the transport's threads and frees every singleton before exit.
    qx::ResetAllStatics();
    if (!entered) {
        std::printf("the login road did not complete\n");
        return 1;
    }
    std::printf("entered the game server: login road complete\n");
    return 0;
}
