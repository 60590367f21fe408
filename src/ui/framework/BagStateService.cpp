#include "ui/framework/BagStateService.h"

#include "data/DefaultInstance.h"
#include "framework/QXServices.h"

namespace qx::ui {

// The bag keeps raw pointers: the forwarders leave it before they go. A bag that was never made
// is not made for this.
BagStateService::~BagStateService() {
    const auto& bag = data::DefaultInstance<PlayerBagMgr>::state().instance;
    if (!bag) return;
    for (auto& [key, forwarder] : forwarders_) bag->Unregist(forwarder.get(), key.second);
}

int64_t BagStateService::GetItemNumByK2(int32_t itemId) {
    return PlayerBagMgr::Instance().GetItemNumByK2(itemId);
}

void BagStateService::Regist(IBagCountListener* listener, int32_t itemId, bool getValueNow) {
    if (!listener) return;
    auto& forwarder = forwarders_[{listener, itemId}];
    if (!forwarder) forwarder = std::make_unique<Forwarder>(listener);
    // Entered again each time: a full bag list since the last registration emptied the list.
    PlayerBagMgr::Instance().Regist(forwarder.get(), itemId, getValueNow);
}

void BagStateService::Unregist(IBagCountListener* listener, int32_t itemId) {
    auto it = forwarders_.find({listener, itemId});
    if (it == forwarders_.end()) return;
    PlayerBagMgr::Instance().Unregist(it->second.get(), itemId);
    forwarders_.erase(it);
}

void RegisterBagStateService() {
    QXServices::Instance().Regist<IUIBagState>(std::make_shared<BagStateService>());
}

}  // namespace qx::ui
