/*
 * Dispatches a Single return icon whenever the screen stack settles with the conquest map on top.
 * Start and Stop subscribe and unsubscribe the one handler, and started_ makes a repeated call to
 * either do nothing.
 */
#include "features/city/map/ConquestMapStandIn.h"

#include "network/GameEventConst.h"
#include "shell/mainui/QXMapType.h"
#include "ui/framework/SceneMgr.h"

namespace qx::features::city {

ConquestMapStandIn& ConquestMapStandIn::Instance() {
    static ConquestMapStandIn instance;
    return instance;
}

void ConquestMapStandIn::Start() {
    if (started_) return;
    started_ = true;
    handler_ = GameEventHandler::Bind<&ConquestMapStandIn::OnStackChanged>(
        this, std::weak_ptr<const void>(token_));
    GameEventManager::Instance().Register(GameEventConst::MAINUI_VISIBLE, handler_);
}

void ConquestMapStandIn::Stop() {
    if (!started_) return;
    started_ = false;
    // Stop may run at shutdown, so the manager is asked for only while it exists.
    if (GameEventManager::HasInstance())
        GameEventManager::Instance().UnRegister(GameEventConst::MAINUI_VISIBLE, handler_);
}

// The stack raises this once it has chosen its top screen.
OutPtr ConquestMapStandIn::OnStackChanged(const InputPtr&) {
    if (!SceneMgr::HasInstance()) return nullptr;
    auto& stack = SceneMgr::Instance();
    auto top = stack.TopScene();
    // The null test on top matters: an empty stack and a map that Get does not find would
    // otherwise compare equal.
    if (!top || top != stack.Get(SceneId)) return nullptr;
    // Kept for a HUD that is built after the map.
    GameEventManager::Instance().Dispatch(
        GameEventConst::CHANGE_RETURN_ICON,
        std::make_shared<InputEventParam>(std::vector<std::any>{shell::mainui::QXMapType::Single}),
        nullptr, true);
    return nullptr;
}

}  // namespace qx::features::city
