#pragma once
// What goto lists and the dialog queue need of the screen stack, the tutorial and the platform.
// The screen stack and the tutorial register these services in QXServices; until one is
// registered, callers log once and the chain ends there.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "framework/QXServices.h"
#include "uirecords/QXGotoCmdList.h"

namespace qx {

struct QXDialogItem;
using QXGotoCmdListPtr = std::shared_ptr<const com::tolvo::messages::QXGotoCmdList>;

// A screen opened by a goto command: it handles the rest of command `index` (delay, message,
// extra id, function id, request) and carries the chain on.
class IGotoScreen {
  public:
    virtual ~IGotoScreen() = default;
    virtual void Goto(const QXGotoCmdListPtr& data, int32_t index,
                      std::function<void()> onFinish) = 0;
};

// The dialog host screen: loads the item's dialog template and mounts the dialog;
// onLoaded(true) once it is mounted, onLoaded(false) when the template did not load.
class IDialogHost {
  public:
    virtual ~IDialogHost() = default;
    virtual void OpenDialog(const std::shared_ptr<QXDialogItem>& item,
                            std::function<void(bool mounted)> onLoaded) = 0;
};

// The screen stack as goto lists and the dialog queue use it.
class IGotoSceneStack : public IService {
  public:
    // Opens screen `id` (without the loading overlay choice of the caller); onLoaded gets the
    // screen, or null when it was refused or its template did not load. Called once.
    virtual void LoadAsync(int32_t id, std::function<void(IGotoScreen*)> onLoaded) = 0;
    // Opens the dialog host screen (50002); onLoaded gets it, or null when it did not load.
    virtual void LoadDialogHost(std::function<void(IDialogHost*)> onLoaded) = 0;
};

// The tutorial's registry of function buttons by guide id.
class IGotoGuide : public IService {
  public:
    // Presses the click trigger registered under `guideId` (every event kind, changing a toggle's
    // value without sending its event); false when nothing or no click trigger is registered.
    virtual bool PressFunction(int32_t guideId) = 0;
};

// The function table: a command with only a function id runs that game function, as its
// button in the main city would.
class IGotoFunctions : public IService {
  public:
    // False when the function is not open or unknown.
    virtual bool RunFunction(int32_t functionId) = 0;
};

// The platform actions a goto command may take. The default form calls the payment, the SDK
// bridge and the game manager; tests and other platforms register their own.
class IGotoActions : public IService {
  public:
    virtual void Recharge(int32_t amount, int32_t goodsId, int32_t shopId) = 0;
    // A URL template, expanded before the system browser opens it.
    virtual void OpenWeb(const std::string& urlTemplate) = 0;
    virtual void ExitGame() = 0;
    // An address as it stands, in the system browser.
    virtual void OpenUrl(const std::string& url) = 0;
    // The SDK's own screen described by `info`.
    virtual void EnterSdkUI(const std::string& info) = 0;
};

}  // namespace qx
