#pragma once
// The main-city HUD as the notice overlay holds it: the overlay loads the HUD's template when the
// game server is entered, hands it the button events while it lives and destroys it on leaving.
#include <cstdint>

#include "network/GameEventManager.h"

namespace qx {

class IMainUIView {
  public:
    // The scene template the overlay loads.
    static constexpr int32_t TemplateId = 104;
    virtual ~IMainUIView() = default;
    virtual OutPtr ChangeReturnIcon(const InputPtr& input) = 0;
    virtual OutPtr UpdateOperations(const InputPtr& input) = 0;
    virtual OutPtr AddFunctionButton(const InputPtr& input) = 0;
    virtual OutPtr RemoveFunctionButton(const InputPtr& input) = 0;
    virtual OutPtr UpdateFunctionButton(const InputPtr& input) = 0;
    virtual void Active(bool isActive) = 0;
};

}  // namespace qx
