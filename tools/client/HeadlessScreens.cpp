/*
 * Opens screens on the real stack where it can, answers in place of the player where it cannot,
 * and turns what shows into printed lines. A load request either goes to the stack, whose result
 * is then polled frame by frame until its dump settles, or just completes at the end of the next
 * frame. The start-up notices take a path of their own: OpenSyncScreen starts them, and OnFrame
 * must then be called between frames to carry them to the synchronisation logic. Dialogs share one
 * answer counter, and their callbacks also wait for the next frame. Every hook is optional and
 * tested before use.
 */
#include "tools/client/HeadlessScreens.h"

#include <algorithm>

#include "app/GameMgr.h"
#include "app/QXGameInfo.h"
#include "engine/GameObject.h"
#include "framework/QXTickHelper.h"
#include "shell/login/SyncScreen.h"
#include "tools/client/ClientConsole.h"
#include "ui/framework/SceneMgr.h"
#include "ui/framework/SceneTemplateManager.h"
#include "ui/toolkit/QXUIBackground.h"
#include "widgets/Events.h"
#include "widgets/ScreenDump.h"

namespace qx::client {

// The count is kept per kind and full question text: with two confirmations, the same question
// gets yes, yes, then no, while a differently worded one starts afresh. Once detached, the test of
// `print_` comes first, so the answer is no and nothing more is counted.
bool HeadlessAnswers::Answer(const std::string& kind, const std::string& question) {
    const bool yes = print_ && ++asked_[kind + "\n" + question] <= confirmations_;
    if (print_) print_(kind + ": " + question + " -> " + (yes ? "yes" : "no"));
    return yes;
}

void NextFrame(std::function<void()> action) {
    if (!action) return;
    QXTickHelper::Waitfor(QXTickHelper::Action(std::move(action)), 1, FramePoint::EndOfFrame);
}

// `uiRoot` must point to an engine::Ref<engine::Transform>, since the cast from void is unchecked;
// null leaves an empty root.
void HeadlessScreens::Init(std::shared_ptr<void> uiRoot, std::shared_ptr<void> uiCacheRoot) {
    if (hooks_.stack) hooks_.stack->Init(uiRoot, uiCacheRoot);
    uiRoot_ = uiRoot ? *std::static_pointer_cast<engine::Ref<engine::Transform>>(uiRoot)
                     : engine::Ref<engine::Transform>();
}

// Empty when the screen is absent or has no scene object yet, which ShowWhenSettled reads as still
// loading.
std::vector<std::string> HeadlessScreens::DumpLines(int32_t id) {
    std::vector<std::string> lines;
    auto screen = SceneMgr::Instance().Get(id);
    auto root = screen ? screen->GetSceneObject() : engine::Ref<engine::GameObject>();
    if (!root) return lines;
    return IndentedLines(widgets::DumpTree(*root));
}

// "a\n\nb" gives "  a" and "  b": the empty line has end equal to start and is skipped, and a last
// line without a newline ends at the dump's size.
std::vector<std::string> HeadlessScreens::IndentedLines(const std::string& dump) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < dump.size()) {
        size_t end = dump.find('\n', start);
        if (end == std::string::npos) end = dump.size();
        if (end > start) lines.push_back("  " + dump.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// `onLoaded` runs once on either path: after the dump has settled for a screen on the stack,
// otherwise at the end of the next frame.
void HeadlessScreens::LoadAsync(int32_t id, std::function<void()> onLoaded, bool silent) {
    Say("screen " + std::to_string(id) + " opens");
    open_.push_back(id);
    if (id == GameMgr::FirstScreen) {
        // The start-up screens before synchronisation have no view here: the chain goes straight
        // to the synchronisation screen, when the start-up says so.
        if (hooks_.onFirstScreen)
            hooks_.onFirstScreen();
        else
            OpenSyncScreen();
    } else if (OnStack(id)) {
        if (id == GameMgr::LoginScreen && hooks_.beforeLoginScreen) hooks_.beforeLoginScreen();
        hooks_.stack->LoadAsync(
            id,
            [this, id, onLoaded = std::move(onLoaded)]() mutable {
                // Parts of a screen (its window frame) arrive on later frames: the dump waits
                // for the frame its row names and a frame that changes nothing, 300 at most.
                ShowWhenSettled(id, DumpLines(id), 300, [this, id, onLoaded = std::move(onLoaded)] {
                    // The hook comes before `onLoaded`, so the start-up counts as over by the time
                    // the caller carries on.
                    if (id == GameMgr::LoginScreen && hooks_.onLoginScreen) hooks_.onLoginScreen();
                    if (onLoaded) onLoaded();
                });
            },
            silent);
        // `onLoaded` has been moved into the stack's callback, so the shared NextFrame below must
        // not be reached.
        return;
    } else if (id == GameMgr::LoginScreen) {
        if (hooks_.onLoginScreen) hooks_.onLoginScreen();
    }
    NextFrame(std::move(onLoaded));
}

// True also when there is nothing to wait for: no screen, no row, no background named or no scene
// object. Otherwise a QXUIBackground must stand somewhere under the root.
bool HeadlessScreens::FrameArrived(int32_t id) {
    auto screen = SceneMgr::Instance().Get(id);
    if (!screen) return true;
    auto row = screen->GetConfigure();
    if (!row || !row->__isset.background || !row->get_Background()) return true;
    auto root = screen->GetSceneObject();
    return !root || static_cast<bool>(root->GetComponentInChildren<QXUIBackground>());
}

// Each look is one frame after the one before, compared with that frame's lines, so a screen that
// is ready at once still takes one frame. With framesLeft at 300 the 300th look prints whatever is
// there, even nothing, and goes on. `then` is called unchecked and must not be empty.
void HeadlessScreens::ShowWhenSettled(int32_t id, std::vector<std::string> last, int framesLeft,
                                      std::function<void()> then) {
    NextFrame([this, id, last = std::move(last), framesLeft, then = std::move(then)]() mutable {
        auto now = DumpLines(id);
        // A screen still loading has no lines yet.
        if ((now.empty() || now != last || !FrameArrived(id)) && framesLeft > 1) {
            // The new lines become the ones to compare with, so only two equal looks in a row
            // count as settled.
            ShowWhenSettled(id, std::move(now), framesLeft - 1, std::move(then));
            return;
        }
        Say("screen " + std::to_string(id) + " shows:");
        for (const auto& line : now) Say(line);
        then();
    });
}

void HeadlessScreens::OpenSyncScreen() {
    auto& table = SceneTemplateManager::Instance();
    if (hooks_.stack && table.Contains(HealthNotice) && table.Contains(SyncScreen)) {
        // A repeated request while the notices are under way must not open them again.
        if (noticesOpened_) return;
        noticesOpened_ = true;
        Say("screen " + std::to_string(HealthNotice) + " opens (the health notice)");
        // Goes straight to the stack, past this class's LoadAsync, so the notice is not listed in
        // `open_` and its dump is printed by OnFrame.
        hooks_.stack->LoadAsync(HealthNotice, nullptr, false);
        return;
    }
    AttachSyncLogic(uiRoot_.Get());
}

void HeadlessScreens::AttachSyncLogic(engine::Transform* parent) {
    if (parent)
        if (auto screen = parent->gameObject().GetComponent<SyncScreenView>()) {
            if (auto logic = screen->Logic(); logic && hooks_.onSyncScreen)
                hooks_.onSyncScreen(*logic);
            // Returns even when the view has no logic to hand over, so a second SyncViewer is
            // never made beside the stack's own screen.
            return;
        }
    auto go = engine::GameObject::Create(SyncScreenName);
    if (parent) go->transform().SetParent(parent, false);
    auto screen = go->AddComponent<SyncViewer>();
    if (hooks_.onSyncScreen) hooks_.onSyncScreen(*screen);
}

void HeadlessScreens::OnFrame() {
    // Idle until OpenSyncScreen has opened the notices, and again once the logic is attached.
    if (!noticesOpened_ || syncAttached_ || !SceneMgr::HasInstance()) return;
    for (int32_t id : {HealthNotice, PrivacyScreen, SyncScreen}) {
        auto screen = SceneMgr::Instance().Get(id);
        auto root = screen ? screen->GetSceneObject() : engine::Ref<engine::GameObject>();
        if (!root) continue;
        if (std::find(noticesShown_.begin(), noticesShown_.end(), id) == noticesShown_.end()) {
            noticesShown_.push_back(id);
            Say("screen " + std::to_string(id) + " shows:");
            for (const auto& line : DumpLines(id)) Say(line);
        }
        // `accepted_` is set only when the click lands, so a press that is not taken is tried
        // again on the next frame, and one that is taken is not repeated.
        if (id == PrivacyScreen && !accepted_ && !widgets::UICamera::inputLocked()) {
            // The player accepts the agreement once the screen takes touches; it then opens the
            // next screen.
            if (auto accept = root->transform().Find("Accept")) {
                const std::string target = ClientConsole::PathOf(accept->gameObject());
                if (widgets::SimulatedInput::Click(target)) {
                    accepted_ = true;
                    Say("start-up: pressed " + target + ": the agreement accepted");
                }
            }
        }
        if (id == SyncScreen) {
            syncAttached_ = true;
            // The update's logic runs on the stack's synchronisation screen, and goes with it.
            AttachSyncLogic(&root->transform());
        }
    }
}

void HeadlessScreens::Goto(const std::string& commands, std::function<void()> onDone) {
    Say("screen commands " + commands);
    // The real stack runs the list (its screens, presses and requests); without it the list is
    // only printed.
    if (hooks_.stack) {
        hooks_.stack->Goto(commands, std::move(onDone));
        return;
    }
    NextFrame(std::move(onDone));
}

// Keeps every entry equal to `exceptId`, repeats included: {5, 7, 5} with 5 excepted becomes {5,
// 5}, and an id that was not open is not added.
void HeadlessScreens::ClearAllScene(int32_t exceptId, bool callUpdate) {
    if (hooks_.stack) hooks_.stack->ClearAllScene(exceptId, callUpdate);
    std::vector<int32_t> kept;
    for (int32_t id : open_)
        if (id == exceptId) kept.push_back(id);
    open_ = std::move(kept);
}

void HeadlessScreens::ClearAll() {
    if (hooks_.stack) hooks_.stack->ClearAll();
    open_.clear();
}

void HeadlessScreens::LoadGuideScene(int32_t id, const GuideItem& item,
                                     std::function<void()> onFinish) {
    Say("guide screen " + std::to_string(id) + " opens for step " + std::to_string(item.GuideId));
    open_.push_back(id);
    if (!OnStack(id)) return;
    hooks_.stack->LoadGuideScene(id, item, std::move(onFinish));
    // The wait starts right after the request instead of in a load callback; empty dumps count as
    // loading, so the 300 frames cover the load too. It runs apart from `onFinish`, hence the
    // empty continuation.
    ShowWhenSettled(id, DumpLines(id), 300, [] {});
}

// True implies that the stack is set, so callers use `hooks_.stack` without testing it again.
bool HeadlessScreens::OnStack(int32_t id) const {
    // The screens before the synchronisation screen stand in for themselves; every screen of the
    // scene table opens from its template.
    return hooks_.stack && id != GameMgr::FirstScreen &&
           SceneTemplateManager::Instance().Contains(id);
}

bool HeadlessScreens::TopIsGuideScene() { return hooks_.stack && hooks_.stack->TopIsGuideScene(); }

void HeadlessScreens::ReviseTopEventMask() {
    if (hooks_.stack) hooks_.stack->ReviseTopEventMask();
}

void HeadlessDialogs::OpenDialog(const std::string& message, std::function<void(bool)> answer, bool,
                                 int32_t, int32_t) {
    // Decided and printed now, delivered a frame later: the printed order follows the order of the
    // questions, and the caller's code never runs inside its own OpenDialog call.
    const bool yes = answers_->Answer("dialog", message);
    NextFrame([answer = std::move(answer), yes] {
        if (answer) answer(yes);
    });
}

void HeadlessDialogs::OpenAppUpdateDialog(int32_t state,
                                          std::shared_ptr<com::tolvo::messages::QXAPPInfo> info,
                                          std::function<void(bool)> answer, int32_t, int32_t) {
    const std::string version = info ? info->get_Lastest().value_or("?") : "?";
    // The version is part of the question, so each version has its own count of confirmations. Any
    // state other than Must reads as "offered".
    const bool yes = answers_->Answer(
        "update question",
        std::string("a newer application is ") +
            (state == static_cast<int32_t>(AppUpdateType::Must) ? "required" : "offered") + " (" +
            version + ")");
    NextFrame([answer = std::move(answer), yes] {
        if (answer) answer(yes);
    });
}

void HeadlessDialogs::OpenMessage(int32_t textId, bool, int32_t, int32_t) {
    answers_->Say("message: text " + std::to_string(textId));
}

void HeadlessDialogs::MobilePermissionDialog(int32_t, std::function<void(bool)> answer) {
    // The text is fixed, so all permission requests of one start share a single count, whichever
    // component asks.
    const bool yes = answers_->Answer("dialog", "permissions");
    NextFrame([answer = std::move(answer), yes] {
        if (answer) answer(yes);
    });
}

void HeadlessDialogs::ApplicationAgreementDialog(int32_t, std::function<void(bool)> answer) {
    const bool yes = answers_->Answer("dialog", "user agreement");
    NextFrame([answer = std::move(answer), yes] {
        if (answer) answer(yes);
    });
}

}  // namespace qx::client
