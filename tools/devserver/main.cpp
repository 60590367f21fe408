// The loopback login and game servers of the login road as their own process, until SIGINT or
// SIGTERM or, with --seconds, for that long. Prints the ports it bound in one line for scripts.
#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "network/NetSetting.h"
#include "testing/devserver/DevServer.h"
#include "tools/client/DefaultLogin.h"

namespace {

// The game server sits beside the login server the client's URL table names.
constexpr uint16_t kDefaultGamePort = qx::client::kDefaultLoginPort + 1;

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

const char* const kUsage =
    "usage: qx_devserver [--login-port PORT] [--game-port PORT] [--seconds N]\n"
    "\n"
    "Serves the login road on 127.0.0.1: a login server that answers the login with the account\n"
    "and the game server's address, and a game server that answers the enter-game request.\n"
    "\n"
    "  --login-port PORT  the login server's port (default %u; 0 = any free port)\n"
    "  --game-port PORT   the game server's port (default %u; 0 = any free port)\n"
    "  --seconds N        stop after N seconds (default: run until SIGINT or SIGTERM)\n"
    "  --help             this text\n"
    "\n"
    "Once listening it prints one line: listening login=PORT game=PORT session=ID\n"
    "Exit status: 0 after a clean stop, 1 when a port cannot be had or a request failed the\n"
    "server's checks (printed on stop), 2 on bad arguments.\n";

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
    long seconds = 0;
};

Options Parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](const std::string& name) -> std::optional<std::string> {
            if (arg == name) {
                if (i + 1 >= argc) throw UsageError(name + " needs a value");
                return std::string(argv[++i]);
            }
            if (arg.rfind(name + "=", 0) == 0) return arg.substr(name.size() + 1);
            return std::nullopt;
        };
        if (arg == "--help" || arg == "-h")
            options.help = true;
        else if (auto v = value("--login-port"))
            options.loginPort = static_cast<uint16_t>(Number("--login-port", *v, 65535));
        else if (auto v = value("--game-port"))
            options.gamePort = static_cast<uint16_t>(Number("--game-port", *v, 65535));
        else if (auto v = value("--seconds"))
            options.seconds = Number("--seconds", *v, 86400L * 365);
        else
            throw UsageError("unknown argument '" + arg + "'");
    }
    if (options.loginPort != 0 && options.loginPort == options.gamePort)
        throw UsageError("the login and game servers need different ports");
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    try {
        options = Parse(argc, argv);
    } catch (const UsageError& e) {
        std::fprintf(stderr, "qx_devserver: %s\nTry 'qx_devserver --help'.\n", e.what());
        return 2;
    }
    if (options.help) {
        std::printf(kUsage, qx::client::kDefaultLoginPort, kDefaultGamePort);
        return 0;
    }

    // Blocked before the servers start their threads, so that only the wait below takes them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    std::optional<qx::devserver::LoginRoad> road;
    try {
        road.emplace(qx::NetSetting::EncodeKey(), 7001, options.loginPort, options.gamePort);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qx_devserver: cannot listen on login port %u, game port %u: %s\n",
                     options.loginPort, options.gamePort, e.what());
        return 1;
    }
    std::printf("listening login=%u game=%u session=%d\n", road->LoginPort(), road->GamePort(),
                road->SessionId());
    std::fflush(stdout);

    if (options.seconds > 0) {
        timespec limit{options.seconds, 0};
        while (sigtimedwait(&stopSignals, nullptr, &limit) < 0 && errno == EINTR) {
        }
    } else {
        int signal = 0;
        sigwait(&stopSignals, &signal);
    }

    int failures = 0;
    for (auto [name, server] :
         {std::pair{"login", &road->LoginServer()}, std::pair{"game", &road->GameServer()}})
        for (const auto& e : server->Errors()) {
            std::fprintf(stderr, "qx_devserver: %s server check failed: %s\n", name, e.c_str());
            ++failures;
        }
    road->Stop();
    return failures ? 1 : 0;
}
