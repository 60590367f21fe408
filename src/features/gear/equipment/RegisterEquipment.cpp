/*
 * Registers the component types of the equipment screens, then publishes the bag service. One
 * EquipBagServices object is registered under two interfaces, qx::IEquipBagManager and
 * dispatch::IEquipBagManager, so callers of either work on the same state.
 */
#include <memory>

#include "features/gear/GearAreas.h"
#include "features/gear/equipment/EquipBagManager.h"
#include "features/gear/equipment/EquipBagView.h"
#include "features/gear/equipment/EquipDecomposeView.h"
#include "features/gear/equipment/EquipFeatureCombinePanel.h"
#include "features/gear/equipment/EquipGemCombineView.h"
#include "features/gear/equipment/EquipGemSelectView.h"
#include "features/gear/equipment/EquipListPanels.h"
#include "features/gear/equipment/EquipOperationView.h"
#include "features/gear/equipment/EquipSlotInlayPanel.h"
#include "features/gear/equipment/EquipSlotIntensifyPanel.h"
#include "features/gear/equipment/EquipSlotPanel.h"
#include "features/gear/equipment/EquipSlotRefinePanel.h"
#include "features/gear/equipment/EquipView.h"
#include "framework/QXServices.h"

namespace qx::features::gear::equipment {

void Register() {
    RegisterEquipOperationView();
    RegisterEquipSlotPanel();
    RegisterEquipSlotIntensifyPanel();
    RegisterEquipSlotRefinePanel();
    RegisterEquipGemSelectView();
    RegisterEquipSlotInlayPanel();
    RegisterEquipFeatureCombinePanel();
    RegisterEquipListPanels();
    RegisterEquipView();
    RegisterEquipGemCombineView();
    RegisterEquipDecomposeView();
    RegisterEquipBagView();
    auto& services = QXServices::Instance();
    // On a repeated call the service that is already there stays, along with whatever it holds.
    // Only the qx interface is tested, so the two registrations below belong together.
    if (services.GetService<qx::IEquipBagManager>()) return;
    auto bag = std::make_shared<EquipBagServices>();
    // The pointer casts share ownership of the one object. Making a second object for the other
    // interface would split the bag's state in two.
    services.Regist<qx::IEquipBagManager>(std::static_pointer_cast<qx::IEquipBagManager>(bag));
    services.Regist<dispatch::IEquipBagManager>(
        std::static_pointer_cast<dispatch::IEquipBagManager>(bag));
}

}  // namespace qx::features::gear::equipment
