#pragma once
// The client's start from its entry: the package's folders over the built content, the SDK peer's
// start-up data, the real screen stack and dialog queue with what they show printed (the run
// answers the start-up's dialogs by pressing their buttons), the shell's loading overlay on its
// start-up template under the game manager's UI root, then QXMain::Init, whose game manager walks
// the start-up phases to the synchronisation screen; that screen runs the update sequence, whose
// steps, progress and installs are printed, and opens the login screen. Frames are driven by the
// caller (the real clock in the client, a simulated one in tests); OnFrame runs between them.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engine/Object.h"
#include "tools/client/ClientOptions.h"

namespace qx {
class SyncViewer;
}  // namespace qx

namespace qx::client {

using Print = std::function<void(const std::string& line)>;

class StartupAnswers;
class StartupDialogs;
class ReportedLoadingOverlay;
class StartupScreens;

struct StartupConfig {
    std::string contentDir;
    std::string downloadRoot;
    std::optional<Endpoint> update;  // replaces the URL table's update endpoints
    std::string updateSource;        // where the update endpoint came from, as printed
    Print print;
    // Runs as the login screen is about to open.
    std::function<void()> beforeLoginScreen;
    // The run's answers to the start-up's dialogs: yes for the first `confirmations` times a
    // question is asked in one start, then no, so a server that keeps failing cannot hold the
    // client for good.
    int confirmations = 3;
};

class ClientStartup {
  public:
    // Running: the start-up chain or the update goes on; AtLogin: the update preloaded and the
    // login screen was asked for; Restarting: the process is to start again; Ended: the sequence
    // stopped before its preload, or the game asked to exit.
    enum class UpdateState { Running, AtLogin, Restarting, Ended };

    explicit ClientStartup(StartupConfig config);
    // Quits the application once prepared (the preferences are saved then).
    ~ClientStartup();
    ClientStartup(const ClientStartup&) = delete;
    ClientStartup& operator=(const ClientStartup&) = delete;

    // Points the engine at the content (its StreamingAssets folder is the package's), fixes the
    // download root, the SDK peer's start-up data, registers the stand-ins (screens, dialogs,
    // overlay) and the bundle service. Throws UsageError for a folder without the table index.
    void Prepare();
    // QXMain::Init: the services, the bundle manifest, then the first scene template, whose game
    // manager walks the start-up phases to the synchronisation screen over the coming frames;
    // the script revision of a downloaded script folder in use is taken up, the update endpoints
    // redirected and what the client holds printed.
    void Init();
    // The first scene template stands: answers its line ("first scene: ...") once it does.
    std::optional<std::string> FirstScene() const;
    // The synchronisation screen started the update sequence.
    bool SyncStarted() const { return syncStarted_; }

    // A text of the language database in use (the built-in one, or the downloaded one when the
    // configuration brought it); none when the key has no text.
    std::optional<std::string> Text(const std::string& key) const;

    UpdateState State() const;
    // Between frames: a reload the sequence asked for is carried out here, never inside its
    // handlers; the loading overlay's template is loaded once the game manager's UI root stands
    // (again after a reload or a return to login took it).
    void OnFrame();

    const StartupConfig& Config() const { return config_; }

  private:
    class Phases;
    struct Before {
        std::string configuration, bundles, scripts;
    };
    void Print(const std::string& line) const;
    void RedirectUpdateEndpoints();
    void RegisterStandIns();
    void DetachStandIns();
    // What the client holds before the sequence runs, printed.
    void TakeBefore();
    void OnPhase(int32_t phase);
    void OnSyncScreen(SyncViewer& screen);
    void EnsureOverlay();
    void PrintInstalled();
    void OnProgress(float progress, const std::string& message, int32_t step,
                    const std::optional<std::string>& speed);

    StartupConfig config_;
    std::set<std::string> rootsBefore_;
    std::shared_ptr<StartupAnswers> answers_;
    std::shared_ptr<StartupDialogs> dialogs_;
    std::shared_ptr<StartupScreens> screens_;
    std::shared_ptr<ReportedLoadingOverlay> overlay_;
    // The overlay's template is on its way (shared with the load's callback).
    std::shared_ptr<bool> overlayPending_ = std::make_shared<bool>(false);
    bool overlayFailed_ = false;
    std::unique_ptr<Phases> phases_;
    engine::Ref<SyncViewer> syncScreen_;
    Before before_;
    bool prepared_ = false, syncStarted_ = false, preloaded_ = false, atLogin_ = false,
         reloadRequested_ = false, printed_ = false;
    int reloads_ = 0;
    int restartsBefore_ = 0;
    int32_t lastStep_ = -1;
    int lastQuarter_ = -1;
};

// The script revision of the downloaded script folder in use (its name, src/<revision>), when it
// is above the package's: the scripts the client runs are that folder's. The bundles held for the
// package's revision are marked as held for this one. Answers the revision taken up, none when
// the package's stays.
std::optional<std::string> TakeUpScriptRevision();

}  // namespace qx::client
