#pragma once
// The loading table, "LoadingItemList": the row the loading overlay shows for a kind of loading
// screen, chosen among the rows whose progress bounds hold for the player, weighted by priority.
#include <cstdint>
#include <memory>

#include "data/ThriftDataManager.h"
#include "uirecords/LoadingItem.h"
#include "uirecords/LoadingItemList.h"

namespace qx {

class LoadingDataManager
    : public DefaultThriftDictDataManager<com::tolvo::messages::LoadingItemList,
                                          com::tolvo::messages::LoadingItem, int32_t,
                                          LoadingDataManager> {
  public:
    using Item = com::tolvo::messages::LoadingItem;
    // Player attributes of the progress bounds.
    static constexpr int32_t DungeonGeneralIdAttribute = 34;
    static constexpr int32_t PlayerLevelAttribute = 3;
    // The row that answers when no row applies.
    static constexpr int32_t FallbackRow = 1;

    // The row for a loading screen of kind `type` (0: any kind), or none.
    std::shared_ptr<Item> Get(int8_t type);
    static bool IsValid(const Item& item, int8_t type);
    // Every bound the row sets holds, inclusively; an unset bound does not restrict.
    static bool IsValid(const Item& item, int32_t guidId, int32_t dungeonGeneralId,
                        int32_t playerLevel);
};

}  // namespace qx
