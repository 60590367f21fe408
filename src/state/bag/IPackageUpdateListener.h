#pragma once
// A listener of a bag store. In the store's common list it hears every change of the store and,
// per change, the new total of the changed item kind; registered for one item id it hears only
// that kind's totals.
#include <cstdint>

#include "data/DoubleKeyUpdateManager.h"

namespace qx {

template <class T>
class IPackageUpdateListener : public IDoubleKeyUpdateListener<T, int32_t, int32_t> {
  public:
    // Common list: itemNum is the total of itemId after the change of instanceId.
    virtual void UpdatePackageNum(int32_t itemNum, int32_t instanceId, int32_t itemId,
                                  const T& item) {
        (void)itemNum, (void)instanceId, (void)itemId, (void)item;
    }
    // Per item id: the total of itemId and its representative record (null when none is held).
    virtual void UpdatePackageNum(int32_t itemNum, int32_t itemId, const T& item) {
        (void)itemNum, (void)itemId, (void)item;
    }

    // Store notices a per-item listener does not need.
    void UpdateItem(const T&, const int32_t&, const int32_t&, EUpdateType) override {}
    void UpdateK1ItemList(OrderedMap<int32_t, T>&) override {}
    void UpdateK2ItemList(OrderedMap<int32_t, T>&) override {}
};

}  // namespace qx
