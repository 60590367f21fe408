#pragma once
// The expedition: chapters of stages fought in order, accumulative awards counted up by the
// stages beaten, the ranking with the player's own row apart, and a final face once everything
// is cleared. Request 202 and its answer; the first chapter request comes with whatever opens
// the screen.
#include <cstdint>
#include <memory>
#include <vector>

#include "base/Callback.h"
#include "features/campaign/challenges/GrottoChallenge.h"
#include "features/campaign/challenges/RoadCampaign.h"
#include "framework/QXBaseBehaviour.h"
#include "protocol/HeapAward.h"
#include "protocol/QX8_ExpeditionAllReponse.h"
#include "protocol/QX8_ExpeditionDungeonPassItem.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx::features::campaign {

using ExpeditionStagePtr = std::shared_ptr<com::tolvo::messages::QX8_ExpeditionDungeonPassItem>;

class ExpeditionWuHuanDungeonItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kImage = 1, kLocked = 100, kName = 101, kPowerTip = 102;
    static constexpr int32_t kPassed = 103, kCurrent = 104;
    static constexpr int32_t kLockedHint = 6127, kPassedHint = 6128;
    ExpeditionStagePtr Response;
    void Init(const ExpeditionStagePtr& stage);
    void UpdateData(const ExpeditionStagePtr& stage);
    void UnLockState(int32_t current);
    void CurrentFight(int32_t current);
    void OnFunction(int32_t code);
};

class ExpeditionWuHuanView : public QXSceneViewer<com::tolvo::messages::QX8_ExpeditionAllReponse> {
  public:
    static constexpr int32_t SceneId = 97507;
    static constexpr int32_t kChapter = 2, kFightTip = 3, kAwards = 4, kAwardButton = 5;
    static constexpr int32_t kAwardTemplate = 6, kFinalAwards = 7, kFinalButton = 8;
    static constexpr int32_t kStageTemplate = 10, kFirstSlot = 20, kStages = 50, kCleared = 51;
    static constexpr int32_t kLayoutAnim = 100, kRankTemplate = 200, kRankList = 201;
    static constexpr int32_t kOwnRank = 202, kNoStage = -9999;

    std::vector<engine::Ref<ExpeditionWuHuanDungeonItem>> passItems;
    std::vector<engine::Ref<MultiplayerCampaignMode1AccumulativeItem>> accumulativeItems;
    ExpeditionStagePtr updateData;
    std::shared_ptr<std::vector<HeapPtr>> accumulativeAwards;
    int32_t nextPassItemId = kNoStage;
    // The chapter was asked again for a current stage it did not list; a second such answer in
    // a row is not asked again, so a server that keeps answering so cannot loop the screen.
    bool askedForMissingStage = false;
    std::vector<engine::Ref<GrottoChallengeItem>> rankingList;
    // Flying icons started for grown award cells (a count for tests and the walk's dump).
    int32_t flights = 0;

    void OnFunction(int32_t code);
    void Clear();
    void CurrentItem(int32_t stageId);
    void FillAccumulativeAwardsData(
        int32_t parent, int32_t button,
        std::function<void(const engine::Ref<MultiplayerCampaignMode1AccumulativeItem>&)> onUpdate =
            nullptr);
    void FillRankingList();

  protected:
    void _OnInit() override;
    void _OnCachePop() override;

  private:
    void Delay(const engine::Ref<ExpeditionWuHuanDungeonItem>& item);
    void Fly(const engine::Ref<ExpeditionWuHuanDungeonItem>& from,
             const engine::Ref<MultiplayerCampaignMode1AccumulativeItem>& cell);
};

void RegisterExpedition();

}  // namespace qx::features::campaign
