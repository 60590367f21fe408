#pragma once
// The gear feature's areas, each registering what is not registered yet.
namespace qx::features::gear {

// Everything below, in order.
void RegisterAll();

namespace equipment {
// The equipment bag manager (IEquipBagManager, response 325).
void Register();
}  // namespace equipment

namespace techniques {
// The technique cache (ITechniqueManager, response 372).
void Register();
}  // namespace techniques

}  // namespace qx::features::gear
