#include "tools/client/ClientView.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include "engine/Time.h"
#include "tools/client/ClientConsole.h"
#include "tools/client/LoginRoadRun.h"
#include "tools/client/MainCityView.h"
#include "ui/framework/QXKeyBinding.h"
#include "webdisplay/WebDisplay.h"

namespace qx::client {

namespace {

volatile std::sig_atomic_t stopRequested = 0;
extern "C" void OnStopSignal(int) { stopRequested = 1; }

// Catches SIGINT and SIGTERM while it lives, so the run ends between frames and cleans up.
class StopSignals {
  public:
    StopSignals() {
        stopRequested = 0;
        struct sigaction action = {};
        action.sa_handler = OnStopSignal;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &oldInt_);
        sigaction(SIGTERM, &action, &oldTerm_);
    }
    ~StopSignals() {
        sigaction(SIGINT, &oldInt_, nullptr);
        sigaction(SIGTERM, &oldTerm_, nullptr);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

  private:
    struct sigaction oldInt_ = {}, oldTerm_ = {};
};

// A restart of the client (after new scripts) runs this program again with the environment of
// this one: the page's port and token go with it, so the page a person has open reconnects.
constexpr const char* kAddressVariable = "QX_VIEW_ADDRESS";

struct KeptAddress {
    uint16_t port = 0;
    std::string token;
};

// "PORT TOKEN" as a restart left it; none for anything else.
std::optional<KeptAddress> KeptFromRestart() {
    const char* value = std::getenv(kAddressVariable);
    if (!value) return std::nullopt;
    const std::string text = value;
    const auto blank = text.find(' ');
    if (blank == std::string::npos || blank == 0 || blank > 5) return std::nullopt;
    const std::string digits = text.substr(0, blank), token = text.substr(blank + 1);
    const bool isPort = std::all_of(digits.begin(), digits.end(),
                                    [](unsigned char c) { return c >= '0' && c <= '9'; });
    const bool isToken =
        token.size() == 32 && std::all_of(token.begin(), token.end(), [](unsigned char c) {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
        });
    if (!isPort || !isToken) return std::nullopt;
    const int port = std::stoi(digits);
    if (port < 1 || port > 65535) return std::nullopt;
    return KeptAddress{static_cast<uint16_t>(port), token};
}

}  // namespace

ClientView::ClientView(Print print) : print_(std::move(print)) {}

ClientView::~ClientView() = default;

void ClientView::Log(const std::string& line) {
    ++told_;
    print_(line);
}

std::string ClientView::PageDir() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ((ec ? std::filesystem::current_path() : exe.parent_path()) / "webdisplay").string();
}

void ClientView::Start() {
    display_ = std::make_unique<webdisplay::WebDisplay>(
        PageDir(), [this](const std::string& line) { Log(line); });
    std::string address;
    bool kept = false;
    if (const auto earlier = KeptFromRestart()) {
        display_->server().set_token(earlier->token);
        try {
            address = display_->Start(earlier->port);
            kept = true;
        } catch (const std::runtime_error&) {
            print_("view: port " + std::to_string(earlier->port) +
                   " of the run before the restart is taken; the page moves to a new address");
            display_ = std::make_unique<webdisplay::WebDisplay>(
                PageDir(), [this](const std::string& line) { Log(line); });
        }
    }
    if (!kept) address = display_->Start();
    // The page's Escape is the back key, as the prompt's "back" presses it.
    display_->SetKeyHook([](int32_t key, bool down) {
        if (down)
            QXKeyInput::Press(key);
        else
            QXKeyInput::Release(key);
    });
    const auto& server = display_->server();
    ::setenv(kAddressVariable, (std::to_string(server.port()) + " " + server.token()).c_str(), 1);
    print_("view: " + address);
    print_("view: port " + std::to_string(server.port()) +
           (kept ? ", the address of the run before the restart: the open page reconnects by "
                   "itself"
                 : ", open the address above in a browser on this machine"));
}

bool ClientView::Run(LoginRoadRun& road, const std::function<void()>& frame) {
    StopSignals signals;
    road.WatchOnly();
    print_("view: the login road is yours to walk in the browser; Ctrl-C ends the run");
    bool entered = false;
    auto state = LoginRoadRun::Outcome::Running;
    // The main city's buttons come as it starts and lays out: it is printed once it has shown
    // for a while.
    constexpr int kShownFrames = 30;
    int shownFor = 0;
    // What the page shows has settled once nothing the client set going is still to come and the
    // page's version stayed the same for a third of a second of game time (a clock that ticks each
    // second still leaves it that): said once for each version, so that a walk in the browser
    // waits for that instead of a moment of the real clock.
    constexpr int kStillFrames = 10;
    const ClientConsole settling({});
    uint64_t version = 0;
    int still = 0, inputs = 0;
    bool told = false;
    // As a settling's bound: what is still to come that long after the last change (an answer the
    // dev world never sends) holds the page's settling no longer.
    double changedAt = engine::Time::timeAsDouble();
    while (!stopRequested) {
        frame();
        if (display_->version() != version || told_ != inputs) {
            version = display_->version();
            inputs = told_;
            still = 0;
            told = false;
            changedAt = engine::Time::timeAsDouble();
        }
        const bool bounded =
            engine::Time::timeAsDouble() - changedAt >= ClientConsole::kSettleSeconds;
        still = bounded || settling.Outstanding().empty() ? still + 1 : 0;
        if (!told && version > 0 && still >= kStillFrames) {
            print_("view: settled at version " + std::to_string(version));
            told = true;
        }
        const auto now = road.State();
        if (now != state) {
            state = now;
            if (now == LoginRoadRun::Outcome::Entered)
                for (const auto& line : road.Summary()) print_(line);
            else if (now == LoginRoadRun::Outcome::Refused)
                print_("the login server refused: " + road.Reason());
            else if (now == LoginRoadRun::Outcome::Unreachable)
                print_(road.Reason());
        }
        if (entered || state != LoginRoadRun::Outcome::Entered) continue;
        shownFor = MainCity().shown ? shownFor + 1 : 0;
        // Bounded: a fade or move still playing ends before the check looks, a stuck one
        // does not hold it.
        if (shownFor < kShownFrames || (TweensPlaying() && shownFor < kShownFrames * 10)) continue;
        if (auto lines = MainCityLines())
            for (const auto& line : *lines) print_(line);
        for (const auto& line : ScreenCheckLines()) print_(line);
        entered = true;
    }
    print_("view: stopped");
    display_->Stop();
    return entered;
}

}  // namespace qx::client
