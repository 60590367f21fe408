#include "tools/client/ClientView.h"

#include <csignal>
#include <filesystem>

#include "tools/client/LoginRoadRun.h"
#include "tools/client/MainCityView.h"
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

}  // namespace

ClientView::ClientView(Print print) : print_(std::move(print)) {}

ClientView::~ClientView() = default;

std::string ClientView::PageDir() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ((ec ? std::filesystem::current_path() : exe.parent_path()) / "webdisplay").string();
}

void ClientView::Start() {
    display_ = std::make_unique<webdisplay::WebDisplay>(PageDir(), print_);
    const std::string address = display_->Start();
    print_("view: " + address);
    print_("view: port " + std::to_string(display_->server().port()) +
           ", open the address above in a browser on this machine");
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
    while (!stopRequested) {
        frame();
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
        if (shownFor < kShownFrames) continue;
        if (auto lines = MainCityLines())
            for (const auto& line : *lines) print_(line);
        entered = true;
    }
    print_("view: stopped");
    display_->Stop();
    return entered;
}

}  // namespace qx::client
