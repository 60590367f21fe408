/*
 * Forwards the character area's registration entry point to RegisterCharacterView.
 */
#include "features/gear/GearAreas.h"
#include "features/gear/character/CharacterView.h"

namespace qx::features::gear::character {

void Register() { RegisterCharacterView(); }

}  // namespace qx::features::gear::character
