#pragma once

namespace qx {

// Makes the click trigger, its companions and their handler names known to templates.
void RegisterTriggers();

}  // namespace qx
