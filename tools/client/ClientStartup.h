#pragma once
// The client's start from its entry: the package's folders over the built content, the headless
// stand-ins of the phone SDK, the screens' language and the update's dialogs, QXMain::Init, and
// the update sequence
// with receivers that print each step, its progress and what was installed. Frames are driven by
// the caller (the real clock in the client, a simulated one in tests); OnFrame runs between them.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "tools/client/ClientOptions.h"

namespace qx::client {

using Print = std::function<void(const std::string& line)>;

struct StartupConfig {
    std::string contentDir;
    std::string downloadRoot;
    std::optional<Endpoint> update;  // replaces the URL table's update endpoints
    std::string updateSource;        // where the update endpoint came from, as printed
    Print print;
    // Answers of the headless dialogs: yes for the first `confirmations` times a question is asked
    // in one run, then no, so a server that keeps failing cannot hold the client for good.
    int confirmations = 3;
};

class ClientStartup {
  public:
    enum class UpdateState { NotStarted, Running, Preloaded, Restarting, Ended };

    explicit ClientStartup(StartupConfig config);
    // Quits the application once prepared (the preferences are saved then).
    ~ClientStartup();
    ClientStartup(const ClientStartup&) = delete;
    ClientStartup& operator=(const ClientStartup&) = delete;

    // Points the engine at the content (its StreamingAssets folder is the package's), fixes the
    // download root, registers the stand-ins and the bundle service. Throws UsageError for a
    // folder without the table index.
    void Prepare();
    // QXMain::Init: the services, the bundle manifest, then the first scene template; then the
    // script revision of a downloaded script folder in use is taken up.
    void Init();
    // The first scene template stands: answers its line ("first scene: ...") once it does.
    std::optional<std::string> FirstScene() const;

    // A text of the language database in use (the built-in one, or the downloaded one when the
    // configuration brought it); none when the key has no text.
    std::optional<std::string> Text(const std::string& key) const;

    // Starts the update sequence with the printing receivers.
    void StartUpdate();
    UpdateState State() const;
    // Between frames: a reload the sequence asked for is carried out here, never inside its
    // handlers.
    void OnFrame();

    const StartupConfig& Config() const { return config_; }

  private:
    class Dialogs;
    struct Before {
        std::string configuration, bundles, scripts;
    };
    void Print(const std::string& line) const;
    void RedirectUpdateEndpoints();
    void RegisterStandIns();
    void PrintInstalled();
    void OnProgress(float progress, const std::string& message, int32_t step,
                    const std::optional<std::string>& speed);

    StartupConfig config_;
    std::set<std::string> rootsBefore_;
    std::shared_ptr<Dialogs> dialogs_;
    Before before_;
    bool prepared_ = false, started_ = false, preloaded_ = false, reloadRequested_ = false,
         printed_ = false;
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
