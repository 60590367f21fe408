#pragma once
// The screen shown when a fight ends (68006): both sides' names and HP, the win or loss look with
// the result text and stars, the awards, the generals of both sides as cards, and after a loss
// the ways to grow stronger. From it the player leaves, replays, opens the log or the statistics
// page, or compares strength with the other player. Bound to the fight record.
#include <cstdint>
#include <memory>
#include <vector>

#include "battle/presentation/results/AdvanceItem.h"
#include "battle/presentation/results/QXFightResultGeneralItem.h"
#include "dispatch/StepTargets.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/RpgFightResponse.h"
#include "ui/framework/QXSceneViewer.h"
#include "ui/toolkit/AwardGrid.h"

namespace qx::battle::presentation::results {

class QXFightResultPanel : public QXSceneViewer<msg::RpgFightResponse>,
                           public dispatch::IQXFightResultPanel {
  public:
    static constexpr int32_t SceneId = 68006;
    static constexpr int32_t kFightViewId = 50106, kChildFightViewId = 50107;
    static constexpr int32_t kCompareViewId = 69082;

    // Elements.
    static constexpr int kAwardMount = 1, kRealPlayer = 2, kWinText = 3, kLossText = 4;
    static constexpr int kLossTexture = 10, kStateBase = 10;
    static constexpr int kCountPage = 15, kLogPage = 16;
    static constexpr int kSeqLoss = 20, kSeqWin = 21, kSeqLossPlayer = 22, kSeqWinPlayer = 23;
    static constexpr int kAttackerName = 101, kAttackerHpBar = 102, kAttackerHpText = 103;
    static constexpr int kAttackerTrigger = 104, kAttackerGrid = 105;
    static constexpr int kTargetName = 201, kTargetHpBar = 202, kTargetHpText = 203;
    static constexpr int kTargetTrigger = 204, kTargetGrid = 205;
    static constexpr int kCardItem = 13;
    static constexpr int kStarBase = 300, kStars = 3;
    static constexpr int kAdviceList = 500, kTitle = 501;

    // Constant texts and maps.
    static constexpr int32_t kHpFormat = 1005, kLossTitle = 6006, kWinTitle = 6007;
    static constexpr int32_t kResultTexts = 10806;
    static constexpr int32_t kOfferData = 10004, kOfferScreen = 10009, kOfferGuide = 10010;

    static constexpr int8_t kExpAward = 23;
    static constexpr int8_t kFragmentGoods = 8;
    static constexpr int32_t kFragmentToGeneral = 90000;
    static constexpr int8_t kRespResult = 11;
    static constexpr int32_t kFightPhaseCondition = 4;
    static constexpr float kStarDelay = 0.6f, kTempResponseDelay = 1.0f;

    std::vector<std::shared_ptr<msg::QX8_ResourceResponse>> GeneralClipList;
    int32_t addExp = 0;
    std::vector<engine::Ref<QXFightResultGeneralItem>> playerGenerals;
    std::vector<engine::Ref<QXFightResultGeneralItem>> enemyGenerals;
    bool mInst = false;
    engine::Ref<ResourceTemplateContrl> resourcePrefabContrl;
    int8_t generalType = 0;
    bool mProcessedTempResponse = false;
    std::vector<engine::Ref<AdvanceItem>> advanceItems;

    void OnFunction(int32_t keyCode);
    void OnClickExit();
    void OnReplay();
    void OnShowLog();
    void OnShowCount();
    void ShowCompareView();
    void StarAnimation(int8_t count, int32_t idNum);
    void StrengthPromote();
    void PlayWinCardAnimation();
    void PlayFailCardAnimation();
    void DungeonTypeLogicProess(dispatch::steps::FightRecord resp) override;

  protected:
    void _OnStart() override;
    void _OnInit() override;
    // The device back key (the screen's row hands it here): an open log or statistics page
    // closes as its Close does, otherwise the player leaves the fight as by Leave.
    void _OnProcessBackKey() override;

  private:
    void ShowAwards();
    void BindGenerals(
        int grid,
        const std::shared_ptr<std::vector<std::shared_ptr<msg::QX8_GeneralResponse>>>& list,
        std::vector<engine::Ref<QXFightResultGeneralItem>>& items, bool indexed);
    void PlayCardAnimation(std::vector<engine::Ref<QXFightResultGeneralItem>>& cards, bool win);
    void SetTriggersEnabled(bool enabled);
    void OnAdviceClicked(const engine::Ref<AdvanceItem>& item);

    bool awardsLoading_ = false;
    bool promoted_ = false;
    std::shared_ptr<msg::QX8_GeneralResponse> weakest_;
};

}  // namespace qx::battle::presentation::results
