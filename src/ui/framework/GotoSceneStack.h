#pragma once
// Goto lists and the dialog queue over the screen stack: screens open through SceneMgr, and a
// screen that does not come (refused, its template failed, no screen on it) is answered with null,
// which the stack itself does not do.
#include <cstdint>
#include <functional>
#include <string>

#include "ui/framework/GotoSeams.h"
#include "ui/framework/SceneMgrSeams.h"

namespace qx {

class SceneMgrGotoStack final : public IGotoSceneStack, public ISceneGotoRunner {
  public:
    void LoadAsync(int32_t id, std::function<void(IGotoScreen*)> onLoaded) override;
    void LoadDialogHost(std::function<void(IDialogHost*)> onLoaded) override;
    // Lists of the game's own tables and the tutorial.
    void Goto(const std::string& commands, std::function<void()> onDone) override;
};

// Registers the stack side of goto lists (IGotoSceneStack, ISceneGotoRunner), the function-button
// presses by guide id (IGotoGuide), the platform actions (IGotoActions) and the dialog queue as
// the application's dialog service.
void RegistGotoServices();

}  // namespace qx
