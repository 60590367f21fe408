#pragma once
// The screen stack of the run, with what it shows printed: every screen opens on the real stack
// from its template; the start-up chain (50006, the health notice, the privacy screen, the
// synchronisation screen) is printed as each screen stands, the agreement is accepted and the
// dialogs of the queue are answered by pressing their buttons, as a player would. The login
// screen's dump is printed and ends the start-up. The back key is the stack's.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/AppScreens.h"
#include "app/sync/SyncViewer.h"
#include "engine/Transform.h"

namespace qx::client {

using Print = std::function<void(const std::string& line)>;

// The player's answers: every question printed with its answer, yes for its first
// `confirmations` times in one start, then no, so a server that keeps failing cannot hold the
// client for good.
class StartupAnswers {
  public:
    StartupAnswers(Print print, int confirmations)
        : print_(std::move(print)), confirmations_(confirmations) {}
    // Prints "<kind>: <question> -> yes|no" and answers it.
    bool Answer(const std::string& kind, const std::string& question);
    void Say(const std::string& line) const {
        if (print_) print_(line);
    }
    // Nothing more is printed; every later question is declined.
    void Detach() { print_ = nullptr; }
    bool Attached() const { return static_cast<bool>(print_); }

  private:
    Print print_;
    int confirmations_;
    std::map<std::string, int> asked_;
};

// The confirmation dialogs the queue shows in its host (template 50002001), answered by a press
// on their OK or cancel button once they take touches. A dialog without a cancel button is
// confirmed.
class StartupDialogs {
  public:
    StartupDialogs(std::shared_ptr<StartupAnswers> answers,
                   std::function<void(const std::string& message)> beforeConfirm)
        : answers_(std::move(answers)), beforeConfirm_(std::move(beforeConfirm)) {}
    void Detach() { beforeConfirm_ = nullptr; }
    // Between frames: answers the dialog on show, once.
    void OnFrame();

  private:
    std::shared_ptr<StartupAnswers> answers_;
    std::function<void(const std::string& message)> beforeConfirm_;
    std::set<uint64_t> answered_;
};

class StartupScreens final : public IAppScreens {
  public:
    struct Hooks {
        Print print;
        // The synchronisation screen stands, with its logic (before it starts the sequence).
        std::function<void(SyncViewer&)> onSyncScreen;
        // The login screen is about to open (it connects as it opens).
        std::function<void()> beforeLoginScreen;
        // The login screen is up: the start-up is over.
        std::function<void()> onLoginScreen;
        // The real screen stack.
        std::shared_ptr<IAppScreens> stack;
    };
    static constexpr const char* SyncScreenName = "SyncScreen";
    // The start-up chain: the first screen, the health notice, the privacy screen (when the
    // agreement is still to be accepted) and the synchronisation screen. Each opens the next by
    // the id its template holds.
    static constexpr int32_t HealthNotice = 50007, PrivacyScreen = 50003, SyncScreen = 50009;

    explicit StartupScreens(Hooks hooks) : hooks_(std::move(hooks)) {}
    // Nothing more is printed or told; the stack goes on serving.
    void Detach() {
        auto stack = std::move(hooks_.stack);
        hooks_ = {};
        hooks_.stack = std::move(stack);
    }
    // Between frames: the chain's screens as they come (each dump printed once), the agreement
    // accepted as a player would, and the synchronisation logic put on the stack's
    // synchronisation screen once it stands.
    void OnFrame();
    // The lines of what a screen of the real stack shows, indented under its heading.
    static std::vector<std::string> DumpLines(int32_t id);
    // A dump's non-empty lines, each indented by two blanks.
    static std::vector<std::string> IndentedLines(const std::string& dump);
    // Prints the screen's dump once a frame leaves it unchanged (or after framesLeft frames),
    // then runs `then`.
    void ShowWhenSettled(int32_t id, std::vector<std::string> last, int framesLeft,
                         std::function<void()> then);
    // The window frame the screen's row names is in place (or the row names none).
    static bool FrameArrived(int32_t id);

    void Init(std::shared_ptr<void> uiRoot, std::shared_ptr<void> uiCacheRoot) override;
    void LoadAsync(int32_t id, std::function<void()> onLoaded, bool silent) override;
    void Goto(const std::string& commands, std::function<void()> onDone) override;
    void ClearAllScene(int32_t exceptId, bool callUpdate) override;
    std::vector<int32_t> OpenScreens() override;
    std::optional<int8_t> TopBackKeyState() override;
    void TopOnBack() override;
    void TopProcessBackKey() override;
    void ClearAll() override;
    void LoadGuideScene(int32_t id, const GuideItem& item, std::function<void()> onFinish) override;
    bool TopIsGuideScene() override;
    void ReviseTopEventMask() override;

  private:
    void Say(const std::string& line) const {
        if (hooks_.print) hooks_.print(line);
    }
    // Puts the synchronisation screen's logic on an object under `parent`.
    void AttachSyncLogic(engine::Transform* parent);

    Hooks hooks_;
    bool syncAttached_ = false, accepted_ = false;
    std::vector<int32_t> chainShown_;
};

// Runs `action` on the next frame (at its end), as a shown screen or overlay answers.
void NextFrame(std::function<void()> action);

}  // namespace qx::client
