#pragma once

namespace qx {

// The item popup, the bag rows, the award preview and the buy dialog with their handlers, for
// templates.
void RegisterItemComponents();

}  // namespace qx
