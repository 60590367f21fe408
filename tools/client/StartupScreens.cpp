/*
 * Wraps the real screen stack so that each screen opened is also printed, and presses the
 * start-up's buttons through simulated input. Opening calls go straight to the stack; a chain of
 * end-of-frame checks then compares dumps until a screen stands still, prints it and lets the
 * caller's callback run. Two per-frame passes work beside that: one follows the start-up chain
 * until the synchronisation logic is handed over, the other answers dialogs through the shared
 * StartupAnswers. The frame loop must keep running, since the waiting is done by frames and
 * nothing blocks.
 */
#include "tools/client/StartupScreens.h"

#include <algorithm>

#include "app/GameMgr.h"
#include "app/QXGameInfo.h"
#include "engine/GameObject.h"
#include "framework/QXTickHelper.h"
#include "shell/login/SyncScreen.h"
#include "tools/client/ClientConsole.h"
#include "ui/framework/CommonDialogs.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/SceneMgr.h"
#include "ui/framework/SceneTemplateManager.h"
#include "ui/toolkit/QXUIBackground.h"
#include "widgets/Events.h"
#include "widgets/Label.h"
#include "widgets/ScreenDump.h"

namespace qx::client {

bool StartupAnswers::Answer(const std::string& kind, const std::string& question) {
    // The count is raised before the comparison: with confirmations_ at 2, the same question gets
    // yes, yes, then no. Kind and question together form the key, so the same text asked by
    // another kind has its own count. After Detach the test stops at print_ and nothing is
    // counted.
    const bool yes = print_ && ++asked_[kind + "\n" + question] <= confirmations_;
    if (print_) print_(kind + ": " + question + " -> " + (yes ? "yes" : "no"));
    return yes;
}

void NextFrame(std::function<void()> action) {
    if (!action) return;
    QXTickHelper::Waitfor(QXTickHelper::Action(std::move(action)), 1, FramePoint::EndOfFrame);
}

void StartupScreens::Init(std::shared_ptr<void> uiRoot, std::shared_ptr<void> uiCacheRoot) {
    hooks_.stack->Init(uiRoot, uiCacheRoot);
}

// Empty while the screen is unknown to the scene manager or has no scene object yet;
// ShowWhenSettled reads an empty result as still loading.
std::vector<std::string> StartupScreens::DumpLines(int32_t id) {
    std::vector<std::string> lines;
    auto screen = SceneMgr::Instance().Get(id);
    auto root = screen ? screen->GetSceneObject() : engine::Ref<engine::GameObject>();
    if (!root) return lines;
    return IndentedLines(widgets::DumpTree(*root));
}

std::vector<std::string> StartupScreens::IndentedLines(const std::string& dump) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < dump.size()) {
        size_t end = dump.find('\n', start);
        if (end == std::string::npos) end = dump.size();
        // An empty line has end equal to start and is dropped: "a\n\nb" gives "  a" and "  b".
        if (end > start) lines.push_back("  " + dump.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

void StartupScreens::LoadAsync(int32_t id, std::function<void()> onLoaded, bool silent) {
    Say("screen " + std::to_string(id) + " opens");
    // Runs before the stack is asked for the screen, because the login screen connects while it
    // opens.
    if (id == GameMgr::LoginScreen && hooks_.beforeLoginScreen) hooks_.beforeLoginScreen();
    if (id == GameMgr::FirstScreen) chainShown_.push_back(id);
    hooks_.stack->LoadAsync(
        id,
        [this, id, onLoaded = std::move(onLoaded)]() mutable {
            // Parts of a screen (its window frame) arrive on later frames: the dump waits for the
            // frame its row names and a frame that changes nothing, 300 at most.
            ShowWhenSettled(id, DumpLines(id), 300, [this, id, onLoaded = std::move(onLoaded)] {
                // The login hook comes before the caller's callback, and both wait until the dump
                // has been printed.
                if (id == GameMgr::LoginScreen && hooks_.onLoginScreen) hooks_.onLoginScreen();
                if (onLoaded) onLoaded();
            });
        },
        silent);
}

// Answers true whenever there is no frame to wait for, a missing screen, row or root included, so
// that only a named background still absent holds the dump back.
bool StartupScreens::FrameArrived(int32_t id) {
    auto screen = SceneMgr::Instance().Get(id);
    if (!screen) return true;
    auto row = screen->GetConfigure();
    if (!row || !row->__isset.background || !row->get_Background()) return true;
    auto root = screen->GetSceneObject();
    return !root || static_cast<bool>(root->GetComponentInChildren<QXUIBackground>());
}

// Each check runs one frame after the last and passes its own dump on as the next one's `last`.
// Starting from 300 there are at most 300 checks; the one with framesLeft at 1 prints whatever
// stands, even a heading with no lines. `then` is called without a test, so it must not be empty.
void StartupScreens::ShowWhenSettled(int32_t id, std::vector<std::string> last, int framesLeft,
                                     std::function<void()> then) {
    NextFrame([this, id, last = std::move(last), framesLeft, then = std::move(then)]() mutable {
        auto now = DumpLines(id);
        // A screen still loading has no lines yet.
        if ((now.empty() || now != last || !FrameArrived(id)) && framesLeft > 1) {
            ShowWhenSettled(id, std::move(now), framesLeft - 1, std::move(then));
            return;
        }
        Say("screen " + std::to_string(id) + " shows:");
        for (const auto& line : now) Say(line);
        then();
    });
}

void StartupScreens::AttachSyncLogic(engine::Transform* parent) {
    // The stack's screen carries its own logic; an object of its own only where it does not.
    if (parent)
        if (auto screen = parent->gameObject().GetComponent<SyncScreenView>()) {
            // Where the screen has no logic yet the hook is not called, and no second object is
            // made either.
            if (auto logic = screen->Logic(); logic && hooks_.onSyncScreen)
                hooks_.onSyncScreen(*logic);
            return;
        }
    auto go = engine::GameObject::Create(SyncScreenName);
    if (parent) go->transform().SetParent(parent, false);
    auto screen = go->AddComponent<SyncViewer>();
    if (hooks_.onSyncScreen) hooks_.onSyncScreen(*screen);
}

void StartupScreens::OnFrame() {
    if (syncAttached_ || !SceneMgr::HasInstance()) return;
    for (int32_t id : {HealthNotice, PrivacyScreen, SyncScreen}) {
        auto screen = SceneMgr::Instance().Get(id);
        auto root = screen ? screen->GetSceneObject() : engine::Ref<engine::GameObject>();
        if (!root) continue;
        // An id stays in chainShown_, so a screen still standing on later frames is not printed
        // again.
        if (std::find(chainShown_.begin(), chainShown_.end(), id) == chainShown_.end()) {
            chainShown_.push_back(id);
            Say("screen " + std::to_string(id) + " shows:");
            for (const auto& line : DumpLines(id)) Say(line);
        }
        if (id == PrivacyScreen && !accepted_ && !widgets::UICamera::inputLocked()) {
            // The player accepts the agreement once the screen takes touches; it then opens the
            // next screen.
            if (auto accept = root->transform().Find("Accept")) {
                const std::string target = ClientConsole::PathOf(accept->gameObject());
                if (widgets::SimulatedInput::Click(target)) {
                    // Set only when the press was taken; otherwise the next frame tries again.
                    accepted_ = true;
                    Say("start-up: pressed " + target + ": the agreement accepted");
                }
            }
        }
        if (id == SyncScreen) {
            // Set before the hook runs, so a frame pass started from within it returns at once
            // instead of attaching twice.
            syncAttached_ = true;
            // The update's logic runs on the stack's synchronisation screen, and goes with it.
            AttachSyncLogic(&root->transform());
        }
    }
}

void StartupDialogs::OnFrame() {
    if (!answers_ || !answers_->Attached() || widgets::UICamera::inputLocked()) return;
    for (const auto& view : engine::FindObjectsOfType<DialogViewScript>()) {
        if (!view || answered_.count(static_cast<uint64_t>(view->GetInstanceID()))) continue;
        auto ok = view->transform().Find("Buttons/Ok");
        // A dialog whose OK button is not active yet is not marked as answered, so a later frame
        // looks at it again.
        if (!ok || !ok->gameObject().activeInHierarchy()) continue;
        auto cancel = view->transform().Find("Buttons/Cancel");
        const bool canCancel = cancel && cancel->gameObject().activeInHierarchy();
        std::string message;
        if (auto content = view->transform().Find("Body/Content"))
            if (auto label = content->gameObject().GetComponent<widgets::Label>())
                message = label->text();
        // Marked before the press: a press that something blocks is reported below but not
        // repeated.
        answered_.insert(static_cast<uint64_t>(view->GetInstanceID()));
        // Answer stands first so that the question is printed and counted even where the missing
        // cancel button decides. A no therefore implies an active cancel button, which keeps the
        // choice of target below from using a null one.
        const bool yes =
            answers_->Answer("dialog " + std::to_string(DialogMgr::ConfirmComponentId), message) ||
            !canCancel;
        // Told before the click, since the press may set off what the dialog confirms.
        if (yes && beforeConfirm_) beforeConfirm_(message);
        const std::string target = ClientConsole::PathOf((yes ? ok : cancel)->gameObject());
        const auto result = widgets::SimulatedInput::Click(target);
        answers_->Say(
            "start-up: pressed " + target +
            (result ? std::string() : " (it did not take the press: " + result.blockedBy + ")"));
    }
}

void StartupScreens::Goto(const std::string& commands, std::function<void()> onDone) {
    Say("screen commands " + commands);
    hooks_.stack->Goto(commands, std::move(onDone));
}

void StartupScreens::ClearAllScene(int32_t exceptId, bool callUpdate) {
    hooks_.stack->ClearAllScene(exceptId, callUpdate);
}

// Like the other plain pass-throughs, this needs hooks_.stack to be set, which is why Detach keeps
// it.
std::vector<int32_t> StartupScreens::OpenScreens() { return hooks_.stack->OpenScreens(); }

std::optional<int8_t> StartupScreens::TopBackKeyState() { return hooks_.stack->TopBackKeyState(); }

void StartupScreens::TopOnBack() { hooks_.stack->TopOnBack(); }

void StartupScreens::TopProcessBackKey() { hooks_.stack->TopProcessBackKey(); }

void StartupScreens::ClearAll() { hooks_.stack->ClearAll(); }

void StartupScreens::LoadGuideScene(int32_t id, const GuideItem& item,
                                    std::function<void()> onFinish) {
    Say("guide screen " + std::to_string(id) + " opens for step " + std::to_string(item.GuideId));
    hooks_.stack->LoadGuideScene(id, item, std::move(onFinish));
    // The settling starts at once, not when the stack has loaded the screen, so loading time
    // counts against the 300 frames. onFinish belongs to the stack alone and does not wait for the
    // dump.
    ShowWhenSettled(id, DumpLines(id), 300, [] {});
}

bool StartupScreens::TopIsGuideScene() { return hooks_.stack->TopIsGuideScene(); }

void StartupScreens::ReviseTopEventMask() { hooks_.stack->ReviseTopEventMask(); }

}  // namespace qx::client
