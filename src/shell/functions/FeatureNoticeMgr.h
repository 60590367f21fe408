#pragma once
// The upcoming-feature notices: the notice that fits the player's level, campaign progress and
// tutorial position, announced on the game event bus for the main city's notice widget.
#include <cstdint>
#include <memory>

#include "data/ThriftDataManager.h"
#include "uirecords/FeatureNoticeItem.h"
#include "uirecords/FeatureNoticeItemList.h"

namespace qx {

class InputEventParam;

class FeatureNoticeMgr
    : public DefaultThriftListDataManager<com::tolvo::messages::FeatureNoticeItemList,
                                          com::tolvo::messages::FeatureNoticeItem, int32_t,
                                          FeatureNoticeMgr> {
  public:
    using Item = com::tolvo::messages::FeatureNoticeItem;
    using ItemPtr = std::shared_ptr<Item>;
    static constexpr const char* TableName = "FeatureNoticeItemList";
    static constexpr int32_t PlayerLevelAttribute = 3;
    static constexpr int32_t DungeonGeneralIdAttribute = 34;

    std::string _VersionName() override { return TableName; }
    // The table is read on first use and again on the first use after a reset.
    void OnSingletonInit() override {}
    void OnSingletonReset() override { Unload(); }
    // A table that does not load logs once per attempt and counts as having no rows.
    void Load() override;

    // Loads the table when needed; true while the player is below the table's last level. A
    // table that does not load ends the notices.
    bool IsValid();
    // Raises Update_FeatureNotice (1012) with the notice the player has reached, with no
    // parameter once notices are over, and nothing when no notice qualifies yet.
    void UpdateData();
    // The latest row, walking from the end, whose three thresholds the player meets.
    ItemPtr Pick(int32_t playerLevel, int32_t dungeonGeneralId, int32_t latestGuideId);
    // The row an event of Update_FeatureNotice carries; null for "notices are over".
    static ItemPtr FromEvent(const InputEventParam* input);
};

// Serves the player mirror's IPlayerFeatureNotices over FeatureNoticeMgr (when missing).
void RegisterFeatureNoticeService();

}  // namespace qx
