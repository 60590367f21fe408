/*
 * The fakes write the calls they receive as short texts and keep the callbacks instead of running
 * them. A test drives the code under test, compares the texts, and then finishes a load, dialog or
 * fade by running the stored callback itself. This makes each waiting state visible and leaves the
 * order of completion to the test. The texts are matched exactly, so a change to their wording or
 * spacing breaks the tests that compare them.
 */
#pragma once
// Recording stand-ins for the screen manager, the dialog queue and the loading overlay, shared by
// every test of the parts that reach the screens through their services.
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/AppGuide.h"
#include "app/AppScreens.h"

namespace qx::apptest {

class RecordingScreens final : public IAppScreens {
  public:
    // One list for all kinds of calls, so it also shows their order relative to each other.
    std::vector<std::string> calls;
    std::vector<int32_t> loads;      // screen ids asked for, in order
    std::vector<std::string> gotos;  // goto-command lists asked for, in order
    std::shared_ptr<void> uiRoot, uiCacheRoot;
    // Callbacks of LoadAsync, Goto and LoadGuideScene, by the call that gave them.
    std::vector<std::pair<std::string, std::function<void()>>> pending;
    std::vector<int32_t> open;  // what OpenScreens answers
    // Empty until a test sets it, which is the answer for having no state to report.
    std::optional<int8_t> backKeyState;
    bool topIsGuide = false;
    std::vector<GuideItem> guideItems;

    void Init(std::shared_ptr<void> root, std::shared_ptr<void> cacheRoot) override {
        uiRoot = std::move(root);
        uiCacheRoot = std::move(cacheRoot);
        calls.push_back("init");
    }
    void LoadAsync(int32_t id, std::function<void()> onLoaded, bool silent) override {
        // Loading screen 12 silently gives "load 12 silent"; otherwise the text is "load 12".
        const std::string call = "load " + std::to_string(id) + (silent ? " silent" : "");
        calls.push_back(call);
        loads.push_back(id);
        // Filed under the same text as in calls, which is the text to pass to Complete.
        pending.emplace_back(call, std::move(onLoaded));
    }
    void Goto(const std::string& commands, std::function<void()> onDone) override {
        calls.push_back("goto " + commands);
        gotos.push_back(commands);
        pending.emplace_back("goto " + commands, std::move(onDone));
    }
    void ClearAllScene(int32_t exceptId, bool callUpdate) override {
        // With 7 to be kept and an update wanted, the text is "clear all scene 7 update".
        calls.push_back("clear all scene " + std::to_string(exceptId) +
                        (callUpdate ? " update" : ""));
    }
    std::vector<int32_t> OpenScreens() override { return open; }
    std::optional<int8_t> TopBackKeyState() override { return backKeyState; }
    void TopOnBack() override { calls.push_back("top back"); }
    void TopProcessBackKey() override { calls.push_back("top key"); }
    void ClearAll() override { calls.push_back("clear all"); }
    void LoadGuideScene(int32_t id, const GuideItem& item,
                        std::function<void()> onFinish) override {
        calls.push_back("guide scene " + std::to_string(id));
        // The item is kept apart from the text, which carries only the id.
        guideItems.push_back(item);
        pending.emplace_back("guide scene " + std::to_string(id), std::move(onFinish));
    }
    bool TopIsGuideScene() override { return topIsGuide; }
    void ReviseTopEventMask() override { calls.push_back("event mask"); }

    // Runs the callback the named call gave; false when there is none.
    bool Complete(const std::string& call) {
        // Takes the oldest entry with this text, so two equal loads need two calls and finish in
        // the order they were asked for.
        for (auto it = pending.begin(); it != pending.end(); ++it)
            if (it->first == call) {
                // The entry is taken out before its callback runs, because the callback may ask
                // for another screen, and growing the vector would invalidate the iterator.
                auto f = std::move(it->second);
                pending.erase(it);
                // A call made without a callback still counts as found and returns true.
                if (f) f();
                return true;
            }
        return false;
    }
};

// The arguments of one OpenDialog call, filled by position, so the fields must stay in the order
// used there.
struct DialogCall {
    std::string message;
    // Run by the test to play the user's choice; the fake does not call it.
    std::function<void(bool)> answer;
    bool isNoCancel = false;
    int32_t componentId = 0;
    int32_t priority = 0;
};

// The arguments of one OpenAppUpdateDialog call, also filled by position.
struct UpdateDialogCall {
    int32_t state = 0;
    std::shared_ptr<com::tolvo::messages::QXAPPInfo> info;
    std::function<void(bool)> answer;
    int32_t componentId = 0;
    int32_t priority = 0;
};

// Dialogs that expect an answer go into lists with their callbacks; the calls that expect none
// become texts.
class RecordingDialogs final : public IAppDialogs {
  public:
    std::vector<DialogCall> dialogs;
    std::vector<UpdateDialogCall> updateDialogs;
    // Queue calls and the dialogs without an answer: "priority N", "pop", "message ...".
    std::vector<std::string> calls;
    // The answers of the permission and agreement dialogs, by template id.
    std::vector<std::pair<int32_t, std::function<void(bool)>>> permissionDialogs;

    void OpenDialog(const std::string& message, std::function<void(bool)> answer, bool isNoCancel,
                    int32_t componentId, int32_t priority) override {
        dialogs.push_back({message, std::move(answer), isNoCancel, componentId, priority});
    }
    void OpenAppUpdateDialog(int32_t state, std::shared_ptr<com::tolvo::messages::QXAPPInfo> info,
                             std::function<void(bool)> answer, int32_t componentId,
                             int32_t priority) override {
        updateDialogs.push_back({state, std::move(info), std::move(answer), componentId, priority});
    }
    void SetTopScenePriority(int32_t priority) override {
        calls.push_back("priority " + std::to_string(priority));
    }
    void Pop() override { calls.push_back("pop"); }
    void OpenMessage(int32_t textId, bool autoClose, int32_t componentId,
                     int32_t priority) override {
        // Text 5 with auto close, component 100 and priority 3 gives "message 5 auto 100 3";
        // without auto close it gives "message 5 100 3".
        calls.push_back("message " + std::to_string(textId) + (autoClose ? " auto " : " ") +
                        std::to_string(componentId) + " " + std::to_string(priority));
    }
    void MobilePermissionDialog(int32_t componentId, std::function<void(bool)> answer) override {
        permissionDialogs.emplace_back(componentId, std::move(answer));
    }
    void ApplicationAgreementDialog(int32_t componentId,
                                    std::function<void(bool)> answer) override {
        // Shares the list with the permission dialogs, so a test tells the two apart by template
        // id.
        permissionDialogs.emplace_back(componentId, std::move(answer));
    }
};

// Holds one waiting callback for the fade-in and one for the fade-out; a newer Load or FadeOut
// replaces the one still waiting.
class RecordingOverlay final : public IAppLoadingOverlay {
  public:
    std::vector<std::string> calls;
    std::vector<float> progress;
    std::function<void()> onShown, onFaded;

    void Load(std::function<void()> onStart, LoadingStyle style, float value) override {
        // The value is cut to three characters, not rounded: 0.5 prints as "0.500000" and is kept
        // as "0.5", while 0.25 is kept as "0.2". The style appears as its number.
        calls.push_back("load " + std::to_string(static_cast<int>(style)) + " " +
                        std::to_string(value).substr(0, 3));
        onShown = std::move(onStart);
    }
    // Kept out of calls, so the number of progress steps does not disturb comparisons of the call
    // order.
    void Progress(float value) override { progress.push_back(value); }
    void FadeOut(std::function<void()> onFinish, bool immediately) override {
        calls.push_back(immediately ? "fade now" : "fade");
        onFaded = std::move(onFinish);
    }
    void Relogin() override { calls.push_back("relogin"); }
    void LockByPurchase() override { calls.push_back("lock"); }
    void UnLockByPurchase() override { calls.push_back("unlock"); }

    int Count(const std::string& call) const {
        // Counts whole texts, so "fade" does not include "fade now".
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }
    // The overlay has faded in / out: runs what waited for it.
    void Show() {
        // Moved to a local first, so a callback that calls Load again can store its successor
        // without replacing the function that is still running.
        auto f = std::move(onShown);
        if (f) f();
    }
    void Faded() {
        // Taken out first for the same reason: the callback may start another fade.
        auto f = std::move(onFaded);
        if (f) f();
    }
};

}  // namespace qx::apptest
