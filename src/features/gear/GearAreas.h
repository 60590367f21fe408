#pragma once
// The gear feature's areas, each registering what is not registered yet.
namespace qx::features::gear {

// Everything below, in order.
void RegisterAll();

namespace character {
// The character screen (scene 6802000) over the tabs of function group 15.
void Register();
}  // namespace character

namespace equipment {
// The equipment bag manager (IEquipBagManager, response 325), the equipment page, its
// operation view and pop-up panels.
void Register();
}  // namespace equipment

namespace techniques {
// The technique cache (ITechniqueManager, response 372), the technique page and its panels.
void Register();
}  // namespace techniques

namespace mounts {
// The mount page and its addition panel.
void Register();
}  // namespace mounts

namespace warflag {
// The war flag page and its skill panel.
void Register();
}  // namespace warflag

namespace nobility {
// The badge page, the nobility page and its rank names tip.
void Register();
}  // namespace nobility

namespace dragonsoul {
// The dragon soul page, its feeding panel and potential filter.
void Register();
}  // namespace dragonsoul

namespace wardrum {
// The war drum page with its locked and unlocked panels.
void Register();
}  // namespace wardrum

namespace formation {
// The formation page, its cards, side panel and the formation editor's set-up.
void Register();
}  // namespace formation

namespace soldiers {
// The soldier page, its training panel and the attribute panel.
void Register();
}  // namespace soldiers

}  // namespace qx::features::gear
