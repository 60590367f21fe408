#pragma once

namespace qx {

// The tabbed screen base, feedback texts, item descriptions, the empty item and the countdown.
void RegisterNavigationViewComponents();

}  // namespace qx
