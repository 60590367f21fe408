#pragma once
// The preload-pool table: which pools the application makes ahead of need, at which phase.
// Looked up by its root type's name, "PreloadPoolItemList", through the table service.
#include <cstdint>
#include <vector>

#include "app/PoolLifeCycleCtrl.h"
#include "data/ThriftDataManager.h"
#include "updaterecords/PreloadPoolItem.h"
#include "updaterecords/PreloadPoolItemList.h"

namespace qx {

class PreloadPoolManager
    : public DefaultThriftListDataManager<com::tolvo::messages::PreloadPoolItemList,
                                          com::tolvo::messages::PreloadPoolItem, int32_t,
                                          PreloadPoolManager> {};

// The table as the pool life-cycle controller reads it (IPreloadPoolTable): every row, with the
// optional fields the row leaves out as 0 (the life time as none).
class PreloadPoolTable final : public IPreloadPoolTable {
  public:
    std::vector<PreloadPoolRow> PreloadPoolRows() override;
    static PreloadPoolRow RowOf(const com::tolvo::messages::PreloadPoolItem& item);
    // Registers the table service; the start-up calls it with its basic services.
    static void Install();
};

}  // namespace qx
