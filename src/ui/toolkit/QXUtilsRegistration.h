#pragma once

namespace qx {

// Makes the toolkit utilities' components (model press, Bezier sampler, resolution fit, widget
// material, grey sprite, clippers, bounds) and the tip stack known to templates. Safe to call
// again.
void RegisterToolkitUtilities();

}  // namespace qx
