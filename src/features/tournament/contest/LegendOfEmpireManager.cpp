/*
 * Turns a contest answer into a call on a stage screen. Process loads the stage's screen for
 * response type 0, remembers it in view_ once loaded and gives it the stage's record; other types
 * go straight to the remembered screen. The show type is mapped twice, to a screen id and to a
 * record, so a new stage needs a case in both switches.
 */
#include "features/tournament/contest/LegendOfEmpireManager.h"

#include "framework/QXServices.h"
#include "protocol/FinalsInfo.h"
#include "protocol/PlayerRegister.h"
#include "protocol/PreliminaryRound.h"
#include "protocol/QX8_CrossServiceFightResponse.h"
#include "ui/framework/SceneMgr.h"

namespace qx::features::tournament {

namespace msg = com::tolvo::messages;

int32_t LegendOfEmpireManager::ScreenOf(int8_t showType) {
    switch (showType) {
        case kRegistration:
            return kRegistrationScreen;
        case kPreliminaries:
            return kPreliminariesScreen;
        case kFinals:
            return kFinalsScreen;
        default:
            // ShowView takes 0 as the sign to give up, so an unknown show type loads nothing and
            // its callback never runs.
            return 0;
    }
}

TBasePtr LegendOfEmpireManager::GetTypeData(const Response& resp) {
    if (!resp) return nullptr;
    switch (resp->get_ShowType()) {
        case kRegistration:
            return resp->get_PlayerRegister();
        case kPreliminaries:
            return resp->get_PreliminaryRound();
        case kFinals:
            return resp->get_FinalsInfo();
        default:
            return nullptr;
    }
}

IView* LegendOfEmpireManager::View() const { return dynamic_cast<IView*>(view_.Get()); }

void LegendOfEmpireManager::ShowView(int8_t showType, std::function<void(IView&)> onFinish) {
    const int32_t id = ScreenOf(showType);
    if (id == 0) return;
    SceneMgr::Instance().LoadAsync(
        id,
        [onFinish = std::move(onFinish)](const SceneMgr::Viewer& viewer) {
            auto* view = dynamic_cast<IView*>(viewer.Get());
            if (view && onFinish) onFinish(*view);
        },
        false, false);
}

void LegendOfEmpireManager::Process(const Response& resp) {
    if (!resp) return;
    if (resp->get_RespType() == 0) {
        // Loading ends later, so the callback holds the manager weakly and the response strongly:
        // the record is still there when the screen is.
        std::weak_ptr<LegendOfEmpireManager> self = weak_from_this();
        ShowView(resp->get_ShowType(), [self, resp](IView& view) {
            auto manager = self.lock();
            if (!manager) return;
            // view_ changes only here, after the load; until then other answers still go to the
            // screen remembered before, if it lives.
            manager->view_ = engine::Ref<engine::Object>(dynamic_cast<engine::Object*>(&view));
            view.InitData(GetTypeData(resp));
        });
        return;
    }
    // An answer for a stage that was never opened, or has closed since, has no one to go to.
    if (auto* view = View()) view->UpdateData(resp->get_RespType(), resp);
}

void RegisterLegendOfEmpireManager() {
    auto& services = QXServices::Instance();
    if (services.GetService<dispatch::ILegendOfEmpireManager>()) return;
    // The manager must be owned by a shared_ptr, or weak_from_this in Process would give an empty
    // pointer and no screen would get its record.
    services.Regist<dispatch::ILegendOfEmpireManager>(std::make_shared<LegendOfEmpireManager>());
}

}  // namespace qx::features::tournament
