#pragma once
// The level map of a single-player region (68040): its levels as points on background pages,
// the levels that can be attacked now flagged, fights through the formation panel, and the
// server's updates: cleared points vanish, the next targets get their flags, a boss talks, or the
// finished region hands over to the conquest map.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "protocol/QX8_DungeonAllResponse.h"
#include "protocol/QX9_MapLevelAttachData.h"
#include "protocol/QX9_MapLevelBackground.h"
#include "protocol/QX9_MapLevelItem.h"
#include "protocol/QX9_MapLevelNode.h"
#include "ui/framework/ConquestSeams.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx::features::city {

class MainLevelView;

class LevelPointItem : public QXRefThriftBehaviour<com::tolvo::messages::QX9_MapLevelItem> {
  public:
    static constexpr int32_t kName = 1, kButton = 2, kRequirement = 4, kFlag = 5, kBossFlag = 6;
    static constexpr int32_t kPlayerLevel = 3, kLevelText = 20409;
    static constexpr const char* kAward = "-9999";
    static constexpr const char* kFight = "68005";
    static constexpr const char* kSweepTip = "68013";
    static constexpr int32_t kBossBelow = -9999;

    int32_t DungeonID = 0;
    int32_t MapID = 0;
    bool IsSweep = false;
    std::string cacheGoto;

    // Copies the fields set in `record` onto the point's own, then redraws.
    void UpdateData(const com::tolvo::messages::QX9_MapLevelItem& record);
    void ShowFlag(bool on);
    bool FlagShown();
    // Taps do nothing until EnableTap; the command is kept aside (an empty one is not kept, so
    // a second disable leaves the kept command alone).
    void DisableTap();
    void EnableTap();
    void OnFunction();
    int32_t Id() const;

  protected:
    void _OnInit() override;

  private:
    bool tapDisabled_ = false;
};

class MainLevelView : public QXSceneViewer<com::tolvo::messages::QX8_DungeonAllResponse>,
                      public ILevelMapSetup {
  public:
    using Item = com::tolvo::messages::QX9_MapLevelItem;
    using ItemPtr = std::shared_ptr<Item>;
    static constexpr int32_t SceneId = 68040;
    static constexpr int32_t kName = 1, kCard = 12, kPageTemplate = 50, kPager = 51;
    static constexpr int32_t kPointTemplate = 52, kPageWidth = 1280;
    static constexpr int8_t kLoadMap = 1, kFight = 2, kSweep = 4, kAward = 6;
    static constexpr int8_t kAwardMarker = 1, kBossTalk = 2, kFinished = -1;
    static constexpr int32_t kRegionNames = 20401, kFinishPriority = 59;

    int32_t DungeonId() const { return dungeonId; }
    bool IsSweep() const { return isSweep; }
    void Init(int32_t mapId, const std::string& levelName) override;
    // The point of a level on any page; none when it is not on the map.
    engine::Ref<LevelPointItem> Point(int32_t id) const;
    std::vector<int32_t> Flagged() const;
    const std::vector<engine::Ref<LevelPointItem>>& Points() const { return points_; }
    bool TapsEnabled() const { return tapsEnabled_; }
    // The boss's talk from an attachment's JSON: icon, talk, visits; none when it does not read.
    struct BossTalk {
        int32_t icon = 0;
        std::string talk;
        int8_t visits = 0;
    };
    static std::optional<BossTalk> ReadBossTalk(const std::string& json);

  protected:
    void _OnInit() override;
    void _OnCachePop() override;
    void HandleGotoExtraEvent(int32_t extraId) override;

  private:
    void FullMap(const com::tolvo::messages::QX9_MapLevelNode& node);
    void ApplyUpdate(const com::tolvo::messages::QX9_MapLevelNode& node);
    void PlayCleared();
    void AttackDestroy();
    void EnableTaps();
    void ShowCard(const ItemPtr& record);

    int32_t dungeonId = 0;
    bool isSweep = false;
    bool tapsEnabled_ = true;
    std::vector<engine::Ref<engine::GameObject>> pages_;
    std::vector<engine::Ref<LevelPointItem>> points_;
    std::vector<std::pair<engine::Ref<LevelPointItem>, ItemPtr>> processDict;
    std::vector<ItemPtr> nextTarget;
    std::shared_ptr<com::tolvo::messages::QX9_MapLevelAttachData> attach_;
};

void RegisterLevelMap();

}  // namespace qx::features::city
