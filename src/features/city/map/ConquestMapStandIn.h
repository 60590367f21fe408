#pragma once
// The conquest map (68020) until the campaigns build it: whenever it is on top (after it wakes
// and each time the screens over it close), the HUD's return button leads to the home city. It
// watches the screen stack rather than sitting on the map's template, so that template stays
// the shell's own.
#include <memory>

#include "network/GameEventManager.h"

namespace qx::features::city {

class ConquestMapStandIn {
  public:
    static constexpr int32_t SceneId = 68020;
    static ConquestMapStandIn& Instance();
    void Start();
    void Stop();
    bool Started() const { return started_; }

  private:
    OutPtr OnStackChanged(const InputPtr& input);
    bool started_ = false;
    GameEventHandler handler_;
    std::shared_ptr<int> token_ = std::make_shared<int>(0);
};

}  // namespace qx::features::city
