#pragma once
// The screens and dialogs of the client without a UI: each screen it is asked to
// open is printed; the first start-up screen stands for the chain up to the synchronisation screen
// and puts that screen's logic on a scene object; the login screen opens on the real screen stack,
// its screen dump is printed, and it ends the start-up. Questions
// are printed and answered, callbacks complete on the next frame.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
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
class HeadlessAnswers {
  public:
    HeadlessAnswers(Print print, int confirmations)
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

class HeadlessScreens final : public IAppScreens {
  public:
    struct Hooks {
        Print print;
        // The first start-up screen was asked for; OpenSyncScreen opens what it stands for.
        std::function<void()> onFirstScreen;
        // The synchronisation screen's logic stands (before it starts the sequence).
        std::function<void(SyncViewer&)> onSyncScreen;
        // The login screen is about to open (it connects as it opens).
        std::function<void()> beforeLoginScreen;
        // The login screen is up: the start-up is over.
        std::function<void()> onLoginScreen;
        // The real screen stack: the login screen opens there from its template, and what it
        // shows is printed. Without it the login screen is only named.
        std::shared_ptr<IAppScreens> stack;
    };
    static constexpr const char* SyncScreenName = "SyncScreen";
    // The start-up notices the first screen stands for: the health notice, which chains to the
    // privacy screen when the agreement is still to be accepted, then to the synchronisation
    // screen of the stack.
    static constexpr int32_t HealthNotice = 50007, PrivacyScreen = 50003, SyncScreen = 50009;

    explicit HeadlessScreens(Hooks hooks) : hooks_(std::move(hooks)) {}
    void Detach() { hooks_ = {}; }
    // Opens the start-up notices on the real stack, where their screens exist; otherwise puts
    // the synchronisation screen's logic on a scene object under the screen root at once.
    void OpenSyncScreen();
    // Between frames: the notices' screens as they come (each dump printed once), the agreement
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
    std::vector<int32_t> OpenScreens() override { return open_; }
    std::optional<int8_t> TopBackKeyState() override { return std::nullopt; }
    void TopOnBack() override {}
    void TopProcessBackKey() override {}
    void ClearAll() override;
    void LoadGuideScene(int32_t id, const GuideItem& item, std::function<void()> onFinish) override;
    bool TopIsGuideScene() override;
    void ReviseTopEventMask() override;

  private:
    // The screen opens on the real stack from its template.
    bool OnStack(int32_t id) const;
    void Say(const std::string& line) const {
        if (hooks_.print) hooks_.print(line);
    }

    // The logic of the stack's synchronisation screen under `parent`, else the logic on an object
    // of its own there.
    void AttachSyncLogic(engine::Transform* parent);

    Hooks hooks_;
    bool noticesOpened_ = false, syncAttached_ = false, accepted_ = false;
    std::vector<int32_t> noticesShown_;
    engine::Ref<engine::Transform> uiRoot_;
    std::vector<int32_t> open_;
};

class HeadlessDialogs final : public IAppDialogs {
  public:
    explicit HeadlessDialogs(std::shared_ptr<HeadlessAnswers> answers)
        : answers_(std::move(answers)) {}

    void OpenDialog(const std::string& message, std::function<void(bool)> answer, bool isNoCancel,
                    int32_t componentId, int32_t priority) override;
    void OpenAppUpdateDialog(int32_t state, std::shared_ptr<com::tolvo::messages::QXAPPInfo> info,
                             std::function<void(bool)> answer, int32_t componentId,
                             int32_t priority) override;
    void SetTopScenePriority(int32_t) override {}
    void Pop() override {}
    void OpenMessage(int32_t textId, bool autoClose, int32_t componentId,
                     int32_t priority) override;
    void MobilePermissionDialog(int32_t componentId, std::function<void(bool)> answer) override;
    void ApplicationAgreementDialog(int32_t componentId, std::function<void(bool)> answer) override;

  private:
    std::shared_ptr<HeadlessAnswers> answers_;
};

// Runs `action` on the next frame (at its end), as a shown screen or overlay answers.
void NextFrame(std::function<void()> action);

}  // namespace qx::client
