/*
 * Sends the children request with empty name and ability fields, and registers the manager whose
 * Start sends kind 100 with child id 0.
 */
#include "features/heirs/children/ChildrenManger.h"

#include <memory>
#include <string>
#include <vector>

#include "framework/QXServices.h"
#include "requests/BattleRequests.h"

namespace qx::features::heirs {

void SendChildren(int8_t kind, int32_t childId, int32_t generalId) {
    RequestFactory::SendQX8_ChildrenRequest(
        kind, childId, generalId, 0, std::string(),
        std::make_shared<::qx::OrderedMap<int32_t, std::shared_ptr<std::vector<int32_t>>>>());
}

void ChildrenManger::Start() { SendChildren(kEntry, 0); }

void RegisterChildrenManger() {
    auto& services = QXServices::Instance();
    // A repeated call leaves the first registered instance in place.
    if (services.GetService<IChildrenManger>()) return;
    services.Regist<IChildrenManger>(std::make_shared<ChildrenManger>());
}

}  // namespace qx::features::heirs
