#pragma once
// Rows and slots the city screens fill from records: the level-up bar of an upgradable building
// and the supremacy cards, ranking rows and log lines.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "framework/QXBaseBehaviour.h"
#include "protocol/PlayerRankingPVPResponse.h"
#include "protocol/QX8_BuildFunctionResponse.h"
#include "protocol/QX8_DungeonBuildResponse.h"
#include "protocol/QX8_WorldDungeonPVPLogResponse.h"

namespace qx {
class ItemData6;
class ResourceTemplateContrl;
}  // namespace qx

namespace qx::features::city {

using RankingPtr = std::shared_ptr<com::tolvo::messages::PlayerRankingPVPResponse>;

// Title sprites 400-402 (402 animated with its number as prefix); zeros clear them.
void ShowTitles(IQXRefData& table, int32_t t1, int32_t t2, int32_t t3);

// The experience bar of an upgradable building: each level gained runs the bar full once (and
// hands the next pending level picture to the building), then it moves to the new fraction.
class DungeonCityBuildUpgradItem : public QXRefBehaviour {
  public:
    static constexpr int32_t TemplateId = 97404;
    static constexpr int32_t kIcon = 1, kBar = 2, kText = 3;
    static constexpr int32_t kIconId = 31010130, kGainTemplate = 88888, kGainText = 7038,
                             kCountFormat = 1005;
    static constexpr float kStep = 0.2f;

    std::function<void()> onCallBack;
    std::function<void(int32_t)> onUpgradCallback;
    std::vector<int32_t> imgs;

    void Init(int32_t iconId,
              const std::shared_ptr<com::tolvo::messages::QX8_DungeonBuildResponse>& oldResp,
              const std::shared_ptr<com::tolvo::messages::QX8_BuildFunctionResponse>& newResp,
              std::function<void()> callBack, std::function<void(int32_t)> upgradCallback);
    void Additional(
        const std::shared_ptr<com::tolvo::messages::QX8_DungeonBuildResponse>& oldResp,
        const std::shared_ptr<com::tolvo::messages::QX8_BuildFunctionResponse>& newResp);
    void AddExp(int32_t v);
    void SliderAnimation(int32_t lerpLv, int32_t cv, int32_t mv);
};

// A free ally place of the supremacy screen.
class DungeonCityMineSupremacyItem : public QXRefBehaviour {
  public:
    static constexpr int32_t TemplateId = 97405;
    static constexpr int32_t kFindCode = 100;
    std::function<void()> FindAllyCallBack;
    void OnFunction(int32_t code);
};

// One player card of the supremacy screen.
class DungeonCityPlayerSupremacyItem : public QXRefBehaviour {
  public:
    static constexpr int32_t TemplateId = 97406;
    static constexpr int32_t kBack = 1, kIcon = 3, kLevel = 4, kRanking = 5, kName = 6, kLeader = 7,
                             kPower = 8, kOwn = 9;
    static constexpr int32_t kOwnBack = 21020040, kOtherBack = 21020020, kRankingText = 7019,
                             kNoRanking = 6056;
    static constexpr int32_t kProfileCode = 100;
    RankingPtr Response;
    void Init(const RankingPtr& d);
    void OnFunction(int32_t code);
};

// One challengeable player of the supremacy ranking.
class DungeonCitySupremacyRankingItem : public QXRefBehaviour {
  public:
    static constexpr int32_t TemplateId = 97407;
    static constexpr int32_t kRanking = 1, kName = 2, kPortrait = 3, kPower = 4, kLevel = 5,
                             kClan = 6;
    static constexpr int32_t kChallengeCode = 100, kProfileCode = 101;
    std::function<void(DungeonCitySupremacyRankingItem&)> ChallengeCallBack;
    RankingPtr Response;
    void Init(const RankingPtr& d);
    void OnFunction(int32_t code);
};

// One fight log line of the supremacy screen, with its replay button.
class DungeonCitySupremacyLogItem : public QXRefBehaviour {
  public:
    static constexpr int32_t TemplateId = 97408;
    static constexpr int32_t kText = 1, kReplay = 2;
    std::shared_ptr<com::tolvo::messages::QX8_WorldDungeonPVPLogResponse> Response;
    void Init(const std::shared_ptr<com::tolvo::messages::QX8_WorldDungeonPVPLogResponse>& d);
    void OnFunction(int32_t code);
};

// One row of the full supremacy ranking, with its awards and the join button.
class DungeonCitySupremacyAllRankingItem : public QXRefBehaviour {
  public:
    static constexpr int32_t TemplateId = 97409;
    static constexpr int32_t kName = 1, kMedal = 2, kRanking = 3, kAllies = 4, kIcon = 5, kOwn = 6,
                             kAloneMark = 7, kAwards = 8, kLeader = 9, kFirst = 10, kAllyMark = 11,
                             kClan = 12, kJoin = 20;
    static constexpr int32_t kMedals = 100030, kAllyText = 6057, kNoAllies = 6058,
                             kAwardCell = 100010000;
    static constexpr int32_t kProfileCode = 100, kJoinCode = 101;
    static constexpr int32_t kItemTip = 79992;
    static constexpr float kAwardScale = 0.7f;
    RankingPtr Response;
    std::function<void(DungeonCitySupremacyAllRankingItem&)> OnClickItem;
    engine::Ref<ResourceTemplateContrl> rCtrl;
    std::vector<engine::Ref<ItemData6>> items;

    void Init(const RankingPtr& rData, bool isAlone,
              const std::function<bool(const RankingPtr&)>& checkAlly);
    // The award grid under element 8 (kept in rCtrl), its cells' taps showing the item's tip.
    void LoadResourceTemplateContrl();
    void OnFunction(int32_t code);

  private:
    bool loadingGrid_ = false;
};

void RegisterListItems();

}  // namespace qx::features::city
