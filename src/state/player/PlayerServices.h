#pragma once
// The player mirror as the start-up's payment and SDK code read it (IAppPlayer).
#include "app/AppPlayer.h"

namespace qx {

class PlayerMgrAppPlayer : public IAppPlayer {
  public:
    std::optional<int64_t> NumberAttribute(int32_t id) override;
    std::optional<std::optional<std::string>> TextAttribute(int32_t id) override;
};

namespace state {
// Registers the mirror's IAppPlayer in QXServices.
void RegisterPlayerServices();
}  // namespace state

}  // namespace qx
