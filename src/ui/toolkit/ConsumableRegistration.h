#pragma once

namespace qx {

// The counter bar, the cost cells and the obtain guide, with their handlers, for templates.
void RegisterConsumableComponents();

}  // namespace qx
