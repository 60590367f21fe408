#pragma once
// The war's cost (`ClanFightCtrl::Cost`) on a screen frame's right bar.
#include "engine/Object.h"

namespace qx {
class IQXUIBackground;
}

namespace qx::features::clanwar {

// Adds (or takes away) the cost once: `shown` keeps whether this screen's frame holds it. Nothing
// without a cost or a frame.
void ShowWarCost(const engine::Ref<IQXUIBackground>& background, bool add, bool& shown);

}  // namespace qx::features::clanwar
