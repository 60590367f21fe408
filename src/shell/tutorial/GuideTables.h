#pragma once
// The tutorial's id-correction table, which repairs a saved position that no longer fits the
// steps, and the evaluation texts grouped by number ranges.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/ThriftDataManager.h"
#include "tables/EvaluateItem.h"
#include "tables/EvaluateItemList.h"
#include "tables/GuideIdRectifyItem.h"
#include "tables/GuideIdRectifyItemList.h"

namespace qx::shell::tutorial {

namespace msg = com::tolvo::messages;

class GuideIdRectifyManager
    : public DefaultThriftListDataManager<msg::GuideIdRectifyItemList, msg::GuideIdRectifyItem,
                                          int32_t, GuideIdRectifyManager> {
  public:
    using Row = std::shared_ptr<msg::GuideIdRectifyItem>;

    std::string _VersionName() override;
    // The first row that fits the player's level, dungeon progress and latest guide id.
    Row Find();
    Row Find(int32_t playerLevel, int32_t dungeonGeneralId, int32_t latestGuideId);
};

class EvaluateDataManager
    : public DefaultThriftListDataManager<msg::EvaluateItemList, msg::EvaluateItem, int16_t,
                                          EvaluateDataManager> {
  public:
    using Row = std::shared_ptr<msg::EvaluateItem>;

    std::vector<Row> GetItemsByGroupId(int8_t groupId);
    // The group of the first row whose range holds the number; -1 when none does.
    int8_t GetGroupId(int16_t containId);
};

}  // namespace qx::shell::tutorial
