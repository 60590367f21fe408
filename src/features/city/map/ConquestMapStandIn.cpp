#include "features/city/map/ConquestMapStandIn.h"

#include "engine/ComponentTypes.h"
#include "network/GameEventManager.h"
#include "shell/mainui/QXMapType.h"

namespace qx::features::city {

void ConquestMapStandIn::_OnEable() {
    QXSceneViewerNoneResponse::_OnEable();
    ReturnToCity();
}

void ConquestMapStandIn::_OnForceground(bool topViewerIsfullScreen) {
    QXSceneViewerNoneResponse::_OnForceground(topViewerIsfullScreen);
    ReturnToCity();
}

void ConquestMapStandIn::ReturnToCity() {
    GameEventManager::Instance().Dispatch(
        GameEventConst::CHANGE_RETURN_ICON,
        std::make_shared<InputEventParam>(std::vector<std::any>{shell::mainui::QXMapType::Single}));
}

void RegisterConquestStandIn() {
    engine::ComponentTypes::RegisterOnce<ConquestMapStandIn>("ConquestMapStandIn");
}

}  // namespace qx::features::city
