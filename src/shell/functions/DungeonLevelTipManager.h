#pragma once
// The campaign dungeons' unlock tips, by the dungeon id the conquest map looks up.
#include <cstdint>
#include <memory>
#include <string>

#include "data/ThriftDataManager.h"
#include "uirecords/DungeonLevelTipItem.h"
#include "uirecords/DungeonLevelTipItemList.h"

namespace qx {

class DungeonLevelTipManager
    : public DefaultThriftDictDataManager<com::tolvo::messages::DungeonLevelTipItemList,
                                          com::tolvo::messages::DungeonLevelTipItem, int32_t,
                                          DungeonLevelTipManager> {
  public:
    static constexpr const char* TableName = "DungeonLevelTipItemList";
    std::string _VersionName() override { return TableName; }
    // The table is read on first use and again on the first use after a reset.
    void OnSingletonInit() override {}
    void OnSingletonReset() override { Unload(); }
    // A table that does not load, or has no map, has no tips (GetItem answers none).
    void Load() override;
};

}  // namespace qx
