#pragma once

namespace qx {

// Component types and handler names of the tips and notices: the bubble ticker, the new-function,
// player, acquisition and general tips.
void RegisterTipDialogComponents();

}  // namespace qx
