#include "app/CDTimeManager.h"

#include <vector>

#include "app/AppSeams.h"
#include "app/SecondUpdater.h"
#include "framework/XLogger.h"
#include "protocol/session/SessionTexts.h"

namespace qx {
namespace {

SecondUpdater::Action TickAction(CDTimeManager& manager) {
    // The ticker holds the action by the store's identity, so a released store is skipped.
    auto& self = data::DefaultInstance<CDTimeManager>::state().instance;
    if (self.get() == &manager) return SecondUpdater::Action::Bind<&CDTimeManager::OnUpdate>(self);
    return SecondUpdater::Action([&manager] { manager.OnUpdate(); })
        .WithKey(MemberKey<&CDTimeManager::OnUpdate>());
}

}  // namespace

void CDTimeManager::AddCDTime(int32_t id, int32_t cdTime, bool callback) {
    auto item = std::make_shared<com::tolvo::messages::CDTimeResponse>();
    item->set_CdTime(cdTime);
    item->set_Id(session::ClientCooldownId(id));
    item->set_State(session::kClientCooldownState);
    Add(item, callback);
}

void CDTimeManager::RemoveCDTime(int32_t id) { Remove(session::ClientCooldownId(id)); }

int32_t CDTimeManager::GetCDTime(int32_t id) {
    auto item = Get(session::ClientCooldownId(id));
    return item ? item->get_CdTime() : 0;
}

void CDTimeManager::OnUpdate() {
    // By key: a listener told of one timer may add or remove others.
    const std::vector<int32_t> keys = Keys();
    for (int32_t key : keys) {
        auto it = Dict().find(key);
        if (it == Dict().end()) continue;
        CDTimeResponsePtr item = it->second;
        if (!item || item->get_CdTime() < 1) continue;
        const int32_t before = item->get_CdTime();
        item->set_CdTime(before - 1);
        if (before == 1 && item->get_State() != session::kClientCooldownState)
            SendRefresh(item->get_Id());
        CallUpdate(item, item->get_Id(), EUpdateType::Update);
    }
}

void CDTimeManager::SendRefresh(int32_t id) {
    auto sender = app::Seam<ICDTimeRequestSender>("Asking for a run-out cooldown again");
    if (sender) sender->SendCDTimeRequest(ReqType_Refresh, id);
}

void CDTimeManager::OnSingletonInit() {
    BaseUpdateManger::OnSingletonInit();
    onGetKey = [](const CDTimeResponsePtr& item) { return item->get_Id(); };
    SecondUpdater::Regist(TickAction(*this));
}

void CDTimeManager::OnSingletonRelease() {
    BaseUpdateManger::OnSingletonRelease();
    SecondUpdater::Unregist(TickAction(*this));
}

}  // namespace qx
