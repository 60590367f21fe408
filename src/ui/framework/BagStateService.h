#pragma once
// The views' bag reads over the bag mirror: counts by item id, and per view listener and item id
// one store listener of the bag's own that forwards the item's totals.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>

#include "state/bag/PlayerBagMgr.h"
#include "ui/framework/StateSeams.h"

namespace qx::ui {

class BagStateService : public IUIBagState {
  public:
    ~BagStateService() override;
    int64_t GetItemNumByK2(int32_t itemId) override;
    // Like the bag's own item-id lists, the registration lasts until the next full bag list.
    void Regist(IBagCountListener* listener, int32_t itemId, bool getValueNow) override;
    void Unregist(IBagCountListener* listener, int32_t itemId) override;
    // Store listeners held for the views now.
    std::size_t ForwarderCount() const { return forwarders_.size(); }

  private:
    struct Forwarder : IPackageUpdateListener<BagRecord> {
        explicit Forwarder(IBagCountListener* v) : view(v) {}
        // The view may unregister from inside its notice, which frees this forwarder: nothing
        // of it is touched after the call.
        void UpdatePackageNum(int32_t itemNum, int32_t itemId, const BagRecord&) override {
            IBagCountListener* const target = view;
            target->UpdatePackageNum(itemNum, itemId);
        }
        using IPackageUpdateListener<BagRecord>::UpdatePackageNum;
        IBagCountListener* view;
    };
    std::map<std::pair<IBagCountListener*, int32_t>, std::unique_ptr<Forwarder>> forwarders_;
};

// Registers the service as IUIBagState in QXServices.
void RegisterBagStateService();

}  // namespace qx::ui
