#pragma once
// A screen's anchor lent to the mini chat while the screen shows: lent once, and taken back only
// while it is lent, however many of the screen's ways out ask for it back.
#include <cstdint>

#include "engine/Transform.h"

namespace qx {
class IQXRefData;
}

namespace qx::shell::mainui {

class MiniChatLoan {
  public:
    // The element `anchor` of `table` becomes the mini chat's parent, unless it already is.
    void Lend(IQXRefData& table, int32_t anchor);
    // The mini chat goes back to where it was, if this loan holds it.
    void TakeBack();
    bool Lent() const { return lent_; }

  private:
    bool lent_ = false;
};

}  // namespace qx::shell::mainui
