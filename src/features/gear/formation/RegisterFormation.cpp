/*
 * Registers the component types of the formation page and then those of its side panel.
 */
#include "features/gear/GearAreas.h"
#include "features/gear/formation/ZhenfaSubPanel.h"
#include "features/gear/formation/ZhenfaView.h"

namespace qx::features::gear::formation {

void Register() {
    RegisterZhenfaView();
    RegisterZhenfaSubPanel();
}

}  // namespace qx::features::gear::formation
