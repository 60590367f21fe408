// The loopback login and game servers of the login road and the update server of the client's
// releases as their own process, until SIGINT or SIGTERM or, with --seconds, for that long. Prints
// the ports it bound in one line for scripts.
#include <httplib.h>
#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <ctime>
#include <exception>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/QXGameInfo.h"
#include "network/NetSetting.h"
#include "testing/devserver/DevServer.h"
#include "testing/devserver/LoginRoad.h"
#include "testing/devserver/ShopWorld.h"
#include "testing/updateserver/UpdateServer.h"
#include "tools/client/DefaultLogin.h"
#include "utility/QXCiphers.h"

namespace {

namespace fs = std::filesystem;

// The game server sits beside the login server the client's URL table names, the update server
// beside it.
constexpr uint16_t kDefaultGamePort = qx::client::kDefaultLoginPort + 1;
constexpr uint16_t kDefaultUpdatePort = qx::client::kDefaultLoginPort + 2;
// The payment backend's notices: the SDK stand-in of the client's run posts its paid orders here.
// Any free port unless told: the runs that use it read it from the port line.
constexpr uint16_t kDefaultPaymentPort = 0;
// The help text spells this path out as well, so the two have to change together.
constexpr const char* kPaidPath = "/payments/paid";

// A mistake in the arguments or in the choice of release. main prints the message with a pointer
// to --help and exits with status 2.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// This is a printf format: one %s for the releases folder, then four %u for the login, game,
// update and payment ports, in the order main passes them. A percent sign meant as text would have
// to be doubled.
const char* const kUsage =
    "usage: qx_devserver [--login-port PORT] [--game-port PORT] [--update-port PORT]\n"
    "                    [--payment-port PORT] [--release VERSION] [--seconds N]\n"
    "                    [--requests FILE] [--permission-version N]\n"
    "\n"
    "Serves the login road on 127.0.0.1: a login server that knows the client's default account\n"
    "and answers its login with the account and the server list, and the choice of a server with\n"
    "the game server's address and the session id; a game server that checks the session id,\n"
    "answers the enter-game request with the player and the pushes that follow, and the bag,\n"
    "generals, formations and player-city requests, keeps the tutorial's saved step and plays the\n"
    "tutorial's first fight of the built content (the fight at its dungeon point, its "
    "settlement);\n"
    "and the update server of one release of the client's content, built under %s.\n"
    "\n"
    "  --login-port PORT  the login server's port (default %u; 0 = any free port)\n"
    "  --game-port PORT   the game server's port (default %u; 0 = any free port)\n"
    "  --update-port PORT the update server's port (default %u; 0 = any free port)\n"
    "  --payment-port PORT the test payment backend's port (default %u: any free port):\n"
    "                     POST /payments/paid with the fields tradeNo, amount, goodsId,\n"
    "                     shopId and roleName pays out a paid order the role placed (the SDK\n"
    "                     stand-in's notice; 200, or 409 with the reason)\n"
    "  --release VERSION  the release it serves (default: the newest built)\n"
    "  --seconds N        stop after N seconds (default: run until SIGINT or SIGTERM)\n"
    "  --requests FILE    on stop, write the type of every game request received after the\n"
    "                     entry to FILE, one a line, in arrival order, followed by \" kind K\"\n"
    "                     when the request names its kind\n"
    "  --permission-version N the agreement form the publisher information names (default 1:\n"
    "                     the login and settings screens ask through the permission and\n"
    "                     agreement dialogs; 0: no publisher information, the agreement screen)\n"
    "  --help             this text\n"
    "\n"
    "Once listening it prints one line:\n"
    "  listening login=PORT game=PORT session=ID update=PORT release=VERSION payment=PORT\n"
    "Exit status: 0 after a clean stop, 1 when a port cannot be had or a request failed the\n"
    "server's checks (printed on stop), 2 on bad arguments.\n";

// Digits alone are taken, so a sign, a space or an empty text is refused. The limit of nine digits
// keeps std::stol from overflowing even where long has 32 bits. For a port, "70000" passes the
// first check and fails the second, being more than 65535.
long Number(const std::string& name, const std::string& text, long max) {
    if (text.empty() || text.size() > 9 ||
        !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }))
        throw UsageError(name + " needs a number, not '" + text + "'");
    const long value = std::stol(text);
    if (value > max) throw UsageError(name + " " + text + " is more than " + std::to_string(max));
    return value;
}

struct Options {
    bool help = false;
    uint16_t loginPort = qx::client::kDefaultLoginPort;
    uint16_t gamePort = kDefaultGamePort;
    uint16_t updatePort = kDefaultUpdatePort;
    uint16_t paymentPort = kDefaultPaymentPort;
    // Unset means the newest release built.
    std::optional<std::string> release;
    // 0 means no limit: main then waits for a signal.
    long seconds = 0;
    std::optional<std::string> requests;
    long permissionVersion = 1;
};

// Options may come as "--name VALUE" or "--name=VALUE", and a repeated one replaces the earlier
// value. Reading goes on after --help, so a bad argument beside it is still refused.
Options Parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Gives the option's value if `arg` is that option, and nothing otherwise, so the chain
        // below can try one name after another. In the two-word form it moves `i` on, which keeps
        // the value from being read as the next option.
        auto value = [&](const std::string& name) -> std::optional<std::string> {
            if (arg == name) {
                if (i + 1 >= argc) throw UsageError(name + " needs a value");
                return std::string(argv[++i]);
            }
            // The "=" is part of the comparison, so a longer option that merely begins with this
            // name does not match. "--seconds=5" gives "5", and "--seconds=" gives an empty text
            // that Number refuses.
            if (arg.rfind(name + "=", 0) == 0) return arg.substr(name.size() + 1);
            return std::nullopt;
        };
        if (arg == "--help" || arg == "-h")
            options.help = true;
        else if (auto v = value("--login-port"))
            options.loginPort = static_cast<uint16_t>(Number("--login-port", *v, 65535));
        else if (auto v = value("--game-port"))
            options.gamePort = static_cast<uint16_t>(Number("--game-port", *v, 65535));
        else if (auto v = value("--update-port"))
            options.updatePort = static_cast<uint16_t>(Number("--update-port", *v, 65535));
        else if (auto v = value("--payment-port"))
            options.paymentPort = static_cast<uint16_t>(Number("--payment-port", *v, 65535));
        else if (auto v = value("--release")) {
            // "--release=" would otherwise look for a release with an empty name.
            if (v->empty()) throw UsageError("--release needs a version");
            options.release = *v;
        } else if (auto v = value("--seconds"))
            options.seconds = Number("--seconds", *v, 86400L * 365);
        else if (auto v = value("--permission-version"))
            options.permissionVersion = Number("--permission-version", *v, 9);
        else if (auto v = value("--requests")) {
            if (v->empty()) throw UsageError("--requests needs a file");
            options.requests = *v;
        } else
            throw UsageError("unknown argument '" + arg + "'");
    }
    const uint16_t ports[] = {options.loginPort, options.gamePort, options.updatePort,
                              options.paymentPort};
    // Compares each pair once. Port 0 is left out because each server that asks for it gets a free
    // port of its own. Defaults count too: --login-port set to the default game port is refused
    // unless --game-port moves as well.
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            if (ports[i] != 0 && ports[i] == ports[j])
                throw UsageError(
                    "the login, game, update and payment servers need different ports");
    return options;
}

// Dotted numbers, missing pieces as 0; none for a name that is not such a version.
std::optional<std::vector<long>> VersionPieces(const std::string& text) {
    std::vector<long> pieces;
    std::size_t start = 0;
    while (true) {
        const auto dot = text.find('.', start);
        // On the last piece `dot` is npos and the length becomes very large; substr cuts it at the
        // end of the text. A doubled, leading or trailing dot gives an empty piece, and the whole
        // name is then no version.
        const std::string piece = text.substr(start, dot - start);
        if (piece.empty() || piece.size() > 9 ||
            !std::all_of(piece.begin(), piece.end(),
                         [](unsigned char c) { return std::isdigit(c); }))
            return std::nullopt;
        pieces.push_back(std::stol(piece));
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    while (pieces.size() > 1 && pieces.back() == 0) pieces.pop_back();
    // Zeros at the end are dropped by now, so "1.2.0" and "1.2" both give {1, 2} and compare as
    // equal. One piece stays in any case: "0.0" gives {0}.
    return pieces;
}

// The folder of the release asked for, or of the newest one built. Throws UsageError.
fs::path ReleaseFolder(const std::optional<std::string>& asked) {
    // Walks the folder once, collecting the usable names for the message and keeping the highest
    // version seen so far.
    const fs::path releases = fs::path(QX_DEVSERVER_CONTENT_DIR) / "releases";
    std::optional<std::pair<std::vector<long>, fs::path>> newest;
    std::vector<std::string> built;
    std::error_code ec;
    // With the error code a missing folder counts as "no" and does not throw, so it ends in the
    // message below that names the target to build.
    if (fs::is_directory(releases, ec))
        for (const auto& entry : fs::directory_iterator(releases)) {
            const std::string name = entry.path().filename().string();
            auto pieces = VersionPieces(name);
            // A release counts once it is a folder with a version for a name and holds an
            // appinfo.json; anything else beside it is passed over.
            if (!entry.is_directory() || !pieces ||
                !fs::is_regular_file(entry.path() / "appinfo.json", ec))
                continue;
            built.push_back(name);
            // The name must match as text: asking for "1.0" does not find a folder "1.0.0", though
            // the two are equal as versions.
            if (asked && *asked == name) return entry.path();
            // The pieces compare as numbers from the left, so 1.10 is newer than 1.9, where a
            // comparison of texts would say the opposite.
            if (!newest || *pieces > newest->first) newest.emplace(*pieces, entry.path());
        }
    // A release that was asked for and found has already been returned, so `asked` here means it
    // is not among those built.
    if (asked || !newest) {
        std::sort(built.begin(), built.end());
        std::string list;
        for (const auto& b : built) list += (list.empty() ? "" : ", ") + b;
        throw UsageError(
            (asked ? "no release " + *asked : std::string("no release")) + " is built under " +
            releases.string() +
            (list.empty() ? " (build the target qx_content)" : " (built: " + list + ")"));
    }
    return newest->second;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    fs::path release;
    try {
        options = Parse(argc, argv);
        // Skipped for --help, so the help can be read before any content is built.
        if (!options.help) release = ReleaseFolder(options.release);
    } catch (const UsageError& e) {
        std::fprintf(stderr, "qx_devserver: %s\nTry 'qx_devserver --help'.\n", e.what());
        return 2;
    }
    if (options.help) {
        // The temporary path lives until the end of this statement, so its c_str() stays valid for
        // the whole call.
        std::printf(kUsage, (fs::path(QX_DEVSERVER_CONTENT_DIR) / "releases").c_str(),
                    qx::client::kDefaultLoginPort, kDefaultGamePort, kDefaultUpdatePort,
                    kDefaultPaymentPort);
        return 0;
    }

    // Blocked before the servers start their threads, so that only the wait below takes them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Threads take over the mask of the thread that starts them, so this has to come before the
    // first server.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    // Outlives the try block: the payment handler and the end of main use it too.
    std::optional<qx::devserver::LoginRoad> road;
    try {
        qx::devserver::LoginRoadOptions roadOptions;
        roadOptions.loginPort = options.loginPort;
        roadOptions.gamePort = options.gamePort;
        roadOptions.firstFight =
            qx::devserver::TutorialFight::BuiltScript(QX_DEVSERVER_CONTENT_DIR);
        road.emplace(qx::NetSetting::EncodeKey(), std::move(roadOptions));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qx_devserver: cannot listen on login port %u, game port %u: %s\n",
                     options.loginPort, options.gamePort, e.what());
        return 1;
    }
    qx::updateserver::UpdateServerOptions updateOptions;
    updateOptions.contentRoot = release;
    updateOptions.port = options.updatePort;
    // The document patch is set before Start, so the first answer already carries it. With
    // permission version 0 no patch is set.
    qx::updateserver::UpdateServer update(updateOptions);
    // The publisher's settings travel enciphered in the application information, as the
    // update service of a deployment sends them.
    if (options.permissionVersion != 0)
        update.SetDocumentPatch(
            {{"extraInfo",
              qx::utility::Ciphers::DesEncrypt(
                  nlohmann::json{{"permissionVersion", options.permissionVersion}}.dump(),
                  qx::QXGameInfo::EncryKey())}});
    try {
        update.Start();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qx_devserver: cannot listen on update port %u: %s\n",
                     options.updatePort, e.what());
        // The login and game servers are running by now, so each early return from here on stops
        // what was started before it.
        road->Stop();
        return 1;
    }
    // The payment provider's side of the test payments: loopback only, and a notice pays out
    // only what the shop world finds the role placed.
    httplib::Server payments;
    // Runs on the payment server's own threads and reaches `road` by reference. That server
    // therefore has to be stopped and joined before the road is stopped.
    payments.Post(kPaidPath, [&road](const httplib::Request& req, httplib::Response& res) {
        // Null when the road has no world "shop" or it is of another class; the notice is then
        // refused below.
        auto* shop = dynamic_cast<qx::devserver::ShopWorld*>(road->World("shop"));
        qx::devserver::ShopWorld::PaidNotice notice;
        // The client's HTTP helper posts its fields as a JSON object of texts; form fields
        // are read too.
        nlohmann::json body = nlohmann::json::parse(req.body, nullptr, false);
        // A body that is not JSON was parsed without an exception into a value that is no object,
        // so the form fields are tried next. A JSON value counts only as a text: {"amount": 6} is
        // treated as missing, {"amount": "6"} is read. A field found nowhere gives an empty text.
        const auto field = [&req, &body](const char* key) -> std::string {
            if (body.is_object() && body.contains(key) && body[key].is_string())
                return body[key].get<std::string>();
            if (req.has_param(key)) return req.get_param_value(key);
            return {};
        };
        // Ten characters are enough for 2147483647 and far too few to overflow a long long, so the
        // range check sees the real value.
        const auto number = [&field](const char* key) -> std::optional<int32_t> {
            const std::string text = field(key);
            if (text.empty() || text.size() > 10) return std::nullopt;
            try {
                size_t used = 0;
                const long long v = std::stoll(text, &used, 10);
                // stoll stops at the first character it cannot use: "12x" gives 12 with 2 of 3
                // characters used, and is refused.
                if (used != text.size() || v < INT32_MIN || v > INT32_MAX) return std::nullopt;
                return static_cast<int32_t>(v);
            } catch (const std::exception&) {
                return std::nullopt;
            }
        };
        const auto amount = number("amount"), goods = number("goodsId"), shopId = number("shopId");
        // Stands as the reason when the shop or one of the three numbers is missing. It is cleared
        // before OnPaid, which then gives a reason of its own.
        std::string refusal = "the notice lacks amount, goods or shop";
        if (shop && amount && goods && shopId) {
            notice = {field("tradeNo"), *amount, *goods, *shopId, field("roleName")};
            refusal.clear();
            // An empty result means nothing was paid out; the notice then falls through to the 409
            // with the reason.
            if (!shop->OnPaid(notice, &refusal).empty()) {
                res.set_content("paid", "text/plain");
                return;
            }
        }
        std::fprintf(stderr, "qx_devserver: payment notice refused: %s\n", refusal.c_str());
        res.status = 409;
        res.set_content(refusal, "text/plain");
    });
    // Both ways end in one number: the bound port, or a negative one on failure. Binding is done
    // here, apart from listening, so that the port is known before the line for scripts is
    // printed.
    const int paymentPort =
        options.paymentPort == 0
            ? payments.bind_to_any_port("127.0.0.1")
            : (payments.bind_to_port("127.0.0.1", options.paymentPort) ? options.paymentPort : -1);
    if (paymentPort < 0) {
        std::fprintf(stderr, "qx_devserver: cannot listen on payment port %u\n",
                     options.paymentPort);
        update.Stop();
        road->Stop();
        return 1;
    }
    // Listening blocks until payments.stop(), so it needs a thread of its own.
    std::thread paymentThread([&payments] { payments.listen_after_bind(); });

    // Printed once all four ports are bound, and with the ports in use, so a port asked for as 0
    // shows its real number here.
    std::printf("listening login=%u game=%u session=%d update=%u release=%s payment=%d\n",
                road->LoginPort(), road->GamePort(), road->SessionId(), update.Port(),
                release.filename().string().c_str(), paymentPort);
    // Output into a pipe is buffered, and without the flush a script waiting for this line would
    // not see it while the servers run.
    std::fflush(stdout);

    if (options.seconds > 0) {
        timespec limit{options.seconds, 0};
        // Ends with the signal's number when one arrives, or with -1 and EAGAIN when the time is
        // up. EINTR is neither of these, so the wait is taken up again.
        while (sigtimedwait(&stopSignals, nullptr, &limit) < 0 && errno == EINTR) {
        }
    } else {
        int signal = 0;
        // Takes one of the two blocked signals off the queue, so main goes on to the reports and
        // the clean stop below instead of being ended by it.
        sigwait(&stopSignals, &signal);
    }

    // Requests the world has no handler for were refused with a warning; name them so the
    // screen that sent one can be served.
    const auto unanswered = road->Unanswered();
    if (!unanswered.empty()) {
        std::string types;
        for (auto t : unanswered) types += (types.empty() ? "" : ", ") + std::to_string(t);
        std::fprintf(stderr, "qx_devserver: refused as not served: request types %s\n",
                     types.c_str());
    }
    int failures = 0;
    if (options.requests) {
        // An earlier run's file is replaced, and with no requests received an empty file is left.
        std::ofstream out(*options.requests, std::ios::binary | std::ios::trunc);
        const auto types = road->Received();
        const auto kinds = road->ReceivedKinds();
        for (size_t i = 0; i < types.size(); ++i) {
            out << types[i];
            // `kinds` runs beside `types` by index and may be shorter or hold no kind for a
            // request; the line then has the type alone. Going through int makes the kind print as
            // a number.
            if (i < kinds.size() && kinds[i]) out << " kind " << int{*kinds[i]};
            out << '\n';
        }
        // A stream that failed to open stays bad and the loop writes nothing, so one test
        // afterwards is enough to report it.
        if (!out) {
            std::fprintf(stderr, "qx_devserver: cannot write %s\n", options.requests->c_str());
            ++failures;
        }
    }
    // Each error the road noted during the run is printed and turns the exit status to 1, which
    // lets a script notice a failed check.
    for (const auto& e : road->Errors()) {
        std::fprintf(stderr, "qx_devserver: a server check failed: %s\n", e.c_str());
        ++failures;
    }
    // The order matters: stop() makes the listening call return, join() waits for its thread, and
    // the road that the payment handler uses is stopped last. A thread still joinable when main
    // returns would end the process through std::terminate.
    payments.stop();
    paymentThread.join();
    update.Stop();
    road->Stop();
    return failures ? 1 : 0;
}
