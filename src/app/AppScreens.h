#pragma once
// What the life cycle, the SDK side and the update ask of the screens: the screen manager, the
// dialog queue, the loading overlay and the tutorial. The UI framework and the login screens own
// them and register these services in QXServices; until they do, callers reach them through
// app::Seam (AppSeams.h), which logs once and lets the caller carry on without them.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "framework/QXServices.h"

namespace com::tolvo::messages {
class QXAPPInfo;
}

namespace qx {

struct GuideItem;

// The screen manager.
class IAppScreens : public IService {
  public:
    // The parents of open and of cached screens (the start-up template's transforms).
    virtual void Init(std::shared_ptr<void> uiRoot, std::shared_ptr<void> uiCacheRoot) = 0;
    // Opens screen `id`; onLoaded runs on the main thread once it is shown. `silent` loads it
    // without the loading overlay.
    virtual void LoadAsync(int32_t id, std::function<void()> onLoaded, bool silent) = 0;
    // Runs a JSON goto-command list; onDone runs when it completes.
    virtual void Goto(const std::string& commands, std::function<void()> onDone) = 0;
    // Closes every open screen but exceptId (0: none).
    virtual void ClearAllScene(int32_t exceptId, bool callUpdate) = 0;
    // The open screens as ids, top last.
    virtual std::vector<int32_t> OpenScreens() = 0;
    // The top screen's back-key state from its scene-table row; none without a top screen.
    virtual std::optional<int8_t> TopBackKeyState() = 0;
    // The top screen's own back handling (OnBack) and its special key handling
    // (_OnProcessBackKey).
    virtual void TopOnBack() = 0;
    virtual void TopProcessBackKey() = 0;
    // Closes and drops every screen.
    virtual void ClearAll() = 0;
    // Opens screen `id` as a guide screen; once loaded the screen holds `item` and runs onFinish
    // when its step is done.
    virtual void LoadGuideScene(int32_t id, const GuideItem& item,
                                std::function<void()> onFinish) = 0;
    virtual bool TopIsGuideScene() = 0;
    // The top screen's UI camera takes the culling mask of the top screen's camera as its event
    // mask, when the top screen has a scene object and both cameras exist.
    virtual void ReviseTopEventMask() = 0;
};

// The dialog queue.
class IAppDialogs : public IService {
  public:
    // A confirmation dialog; answer gets true on confirm, false on cancel.
    virtual void OpenDialog(const std::string& message, std::function<void(bool)> answer,
                            bool isNoCancel, int32_t componentId, int32_t priority) = 0;
    // The application-update dialog with the application information and the update state.
    virtual void OpenAppUpdateDialog(int32_t state,
                                     std::shared_ptr<com::tolvo::messages::QXAPPInfo> info,
                                     std::function<void(bool)> answer, int32_t componentId,
                                     int32_t priority) = 0;
    // Dialogs at or below this priority wait.
    virtual void SetTopScenePriority(int32_t priority) = 0;
    // Shows the next queued dialog.
    virtual void Pop() = 0;
    // A message of text `textId` in dialog template `componentId`; `autoClose`: it closes by
    // itself.
    virtual void OpenMessage(int32_t textId, bool autoClose, int32_t componentId,
                             int32_t priority) = 0;
    // The permission dialog and the user-agreement dialog of template componentId, queued at
    // priority 60; answer gets true once the player confirmed.
    virtual void MobilePermissionDialog(int32_t componentId, std::function<void(bool)> answer) = 0;
    virtual void ApplicationAgreementDialog(int32_t componentId,
                                            std::function<void(bool)> answer) = 0;
};

// The loading overlay.
class IAppLoadingOverlay : public IService {
  public:
    enum class LoadingStyle : int32_t { None = 0, CG = 1 };
    // Shows the overlay in a style at a progress; onStart runs once it is shown.
    virtual void Load(std::function<void()> onStart, LoadingStyle style, float progress) = 0;
    virtual void Progress(float value) = 0;
    virtual void FadeOut(std::function<void()> onFinish, bool immediately) = 0;
    // The relogin prompt; safe from any thread.
    virtual void Relogin() = 0;
    // Covers the screens while a purchase is on its way; the lock lets go by itself after 3 s
    // unless UnLockByPurchase comes first.
    virtual void LockByPurchase() = 0;
    virtual void UnLockByPurchase() = 0;
};

// The toolkit pieces the start-up warms and the return to login resets.
class IAppWidgets : public IService {
  public:
    // The emoji provider; onDone once it can serve.
    virtual void InitEmoji(std::function<void()> onDone) = 0;
    // Adds the atlases to the general-icon loader and starts its caching for the owner.
    virtual void CacheGeneralIcons(const std::vector<int32_t>& atlasIds,
                                   engine::Ref<engine::GameObject> owner) = 0;
    // The chat view's default channel selection.
    virtual void ResetChatSelectDefault() = 0;
};

// The notice overlay's component on the second start-up template; other features reach it
// through the game manager.
class IAppNoticeView {
  public:
    virtual ~IAppNoticeView() = default;
};

}  // namespace qx
