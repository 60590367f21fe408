#pragma once
// One point of a dungeon map in a single-city region: a guard general to fight, the map's award
// chest, or an elite event. The screen places it at its slot and hands it its record; a tap
// fights the guard, asks for the sweep of a beaten one, takes the chest or follows the event.
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/QXRefThriftBehaviour.h"
#include "protocol/QX8_DungeonGeneralEliteResponse.h"
#include "protocol/QX8_DungeonGeneralResponse.h"
#include "protocol/QX8_DungeonMapResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "tables/QXMapItem.h"

namespace qx::features::city {

class DungeonCityView;

class DungeonCityDungeonItem
    : public QXRefThriftBehaviour<com::tolvo::messages::QX8_DungeonGeneralResponse> {
  public:
    using Record = com::tolvo::messages::QX8_DungeonGeneralResponse;
    using Resource = std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse>;
    enum class DungeonType : int32_t { DungeonGeneral = 0, Award = 1, Event = 2 };
    // Guard elements.
    static constexpr int32_t kMark1 = 1, kMark2 = 2, kMark3 = 3, kDefeat = 4, kFight = 5;
    static constexpr int32_t kEnemy = 6, kBoss = 7, kExtra = 8;
    // Chest and event elements.
    static constexpr int32_t kTip = 1, kFirstAward = 100, kSoulAward = 200, kSoulFrame = 13;
    // The soul's cell is a general icon with its own table: the half-length portrait (1) and
    // the quality mark (3); the frame and the mark follow the soul's quality.
    static constexpr int32_t kSoulPortrait = 1, kSoulQuality = 3;
    static constexpr int32_t kQualityColours = 100014, kQualitySprites = 100040;
    // The boss portrait's trail mark (its own element 3) from int map 100012.
    static constexpr int32_t kBossTrailMark = 3, kBossTrails = 100012;
    static constexpr int32_t kEventName = 1, kEventPortrait = 2, kEventMark = 3;
    // Keys.
    static constexpr int32_t kGuardKey = 1, kEventKey = 200, kHintKey = 300;
    static constexpr int8_t kReqFight = 2, kReqSweep = 4, kReqAward = 6;
    static constexpr int32_t kEnemyText = 20314, kBeatenText = 20315, kLockedText = 50013;
    static constexpr int32_t kAwardTipText = 6204, kSoulGoods = 8, kSoulBase = 90000;
    static constexpr int32_t kPveEmbattle = 1;

    engine::Ref<DungeonCityView> ParentView;
    int32_t Index = 0;
    bool IsLast = false;
    bool IsPassAll = false;
    std::shared_ptr<com::tolvo::messages::QXMapItem> mapData;
    std::shared_ptr<com::tolvo::messages::QX8_DungeonMapResponse> dungeonMapResponse;
    DungeonType LType = DungeonType::DungeonGeneral;
    int32_t cacheState = -1;
    bool HasAward = false;
    bool HasAnimation = false;
    // The defeat's animation is still playing (its end checks the progress).
    bool DefeatPlaying = false;
    int32_t GeneralSoulId = 0;
    std::shared_ptr<com::tolvo::messages::QX8_DungeonGeneralEliteResponse> eliteResponse;
    bool mInitedElite = false;
    int8_t stateElite = 0;
    int32_t EliteId = 0;

    int32_t MapId() const {
        return dungeonMapResponse ? dungeonMapResponse->get_Dungeon_map_id() : 0;
    }
    int32_t DungeonId() const {
        return dungeonMapResponse ? dungeonMapResponse->get_Dungeon_id() : 0;
    }
    bool HasGeneral() const { return LType == DungeonType::DungeonGeneral && QXThriftData(); }

    void updateState(int32_t state);
    void SetElite(
        const std::shared_ptr<com::tolvo::messages::QX8_DungeonGeneralEliteResponse>& resp);
    void SetAwards(const std::vector<Resource>& awards);
    // The element keys the chest's awards took, in list order.
    const std::vector<int32_t>& AwardKeys() const { return awardKeys_; }
    void OnFunction(int32_t keyEvent);
    void hideAllAwards();
    void updateEnemyInfo();
    void ClickTipState(bool hasTip);
    void ShowTip(bool isShow);
    bool TipIsExist();

  protected:
    void _OnStart() override;
    void _OnInit() override;

  private:
    void OnDefeated();
    void ShowSoul(const com::tolvo::messages::QX8_ResourceResponse& award);
    void SetShown(int32_t id, bool shown);
    bool Exists(int32_t id);
    std::vector<int32_t> awardKeys_;
};

void RegisterDungeonItem();

}  // namespace qx::features::city
