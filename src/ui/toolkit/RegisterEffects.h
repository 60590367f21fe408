#pragma once

namespace qx {

// Makes the look tweeners, the glow particles, the camera fit and the hint markers known to
// templates by name. Safe to call again.
void RegisterEffectComponents();

}  // namespace qx
