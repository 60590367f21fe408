#pragma once

namespace qx {

// Makes the frame-rate meter, the shader marker and the localised texture known to templates by
// name. Safe to call again.
void RegisterRuntimeComponents();

}  // namespace qx
