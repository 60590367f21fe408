#include "app/GameMgr.h"

#include "engine/ComponentTypes.h"
#include "engine/Fields.h"

namespace qx {

void GameMgr::RegisterComponentType() { engine::ComponentTypes::Register<GameMgr>("GameMgr"); }

std::atomic<bool>& GameMgr::IsUserOp() {
    static std::atomic<bool> value{false};
    return value;
}
std::atomic<int32_t>& GameMgr::ResendCount() {
    static std::atomic<int32_t> value{0};
    return value;
}

void GameMgr::VisitFields(engine::FieldVisitor& visitor) {
    Singleton<GameMgr>::VisitFields(visitor);
    visitor.Field("uiRoot", uiRoot);
    visitor.Field("uiCacheRoot", uiCacheRoot);
}

void GameMgr::_OnAwake() { Singleton<GameMgr>::_OnAwake(); }
void GameMgr::_OnDestroy() { Singleton<GameMgr>::_OnDestroy(); }
void GameMgr::OnApplicationPause(bool) {}
void GameMgr::Setup() {}
void GameMgr::InitServices() {}
void GameMgr::OnSDKInited(const std::string&) {}
void GameMgr::StartGame() {}
void GameMgr::LoadFirstUI() {}
void GameMgr::OnPreload(std::function<void()>) {}
void GameMgr::setAutoRotationModel() {}
void GameMgr::setNetSetting() {}
void GameMgr::Preload(std::function<void()>) {}
void GameMgr::ConnectToLoginServer(const std::string&, int32_t) {}
void GameMgr::InToGameServer() {}
void GameMgr::InitGuide() {}
engine::Routine GameMgr::GotoGame(bool, std::string) { co_return; }
void GameMgr::Forceload() {}
void GameMgr::LoadFirstFightRes(std::function<void()>) {}
engine::RoutineHandle GameMgr::StartRoutineLogic(engine::Routine routine) {
    return Instance()->StartRoutine(std::move(routine));
}
void GameMgr::Relogin(bool) {}
void GameMgr::ForceExitGame() {}
void GameMgr::ExitGame() {}
void GameMgr::LoadExitView() {}
void GameMgr::ProcessBackKey() {}
void GameMgr::ResendLoginRequest() {}
void GameMgr::UpdateVersionConfig() {}
void GameMgr::InstallNewVerApp(const std::string&) {}
void GameMgr::RevertGame() {}
void GameMgr::OnGUI(const GuiKeyEvent&) {}
void GameMgr::activeGuide(const GuideItem&, std::function<void()>) {}
void GameMgr::saveGuide(const GuideItem&) {}
void GameMgr::handleGuide(int32_t) {}
void GameMgr::BreakGuide() {}
void GameMgr::GuideStateRevise(bool) {}
void GameMgr::OnTemplate102(const engine::Ref<engine::GameObject>&, bool) {}
void GameMgr::OnTemplate103(const engine::Ref<engine::GameObject>&, bool) {}
void GameMgr::releaseToLogin() {}
void GameMgr::HandOver(const GuideItem&) {}
void GameMgr::OnGuideTick() {}

}  // namespace qx
