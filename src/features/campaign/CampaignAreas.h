#pragma once
// The campaign feature's areas, each registering what is not registered yet.
namespace qx::features::campaign {

// Everything below, in order.
void RegisterAll();

namespace conquest {
// The conquest map 68020 with its capture (68038) and unlock-tip (68008) screens, and the
// region's satrap screen 68007, and a home-city dungeon's map list 68004.
void Register();
}  // namespace conquest

namespace challenges {
// The sweep tip (68013, 68025), the sweep count chooser 68014, the sweep results 68015 and the
// famous-general ladder 68003.
void Register();
}  // namespace challenges

}  // namespace qx::features::campaign
