#pragma once
// Small views of a general: the star-up success tip with its two summaries, the fetter icon with
// its stars, the fragment tip, and the information strip bound to one general record.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/QXBaseBehaviour.h"
#include "framework/QXRefThriftBehaviour.h"
#include "protocol/QX8_GeneralAdvanceInfoResponse.h"
#include "protocol/QX8_GeneralResponse.h"
#include "ui/framework/GeneralStateService.h"

namespace qx::features::generals {

namespace smallwidgets {
// A stat as the success tip shows it: two decimals.
std::string TwoDecimals(double value);
// Stars of the tip's two rows for an advance level: one fewer before, n after (none below 1).
std::pair<int32_t, int32_t> StarRows(int32_t advanceLevel);
}  // namespace smallwidgets

class QX8UpgradeStarGeneralInfo : public QXRefBehaviour {
  public:
    static constexpr int32_t kLevel = 1, kName = 2, kPortrait = 3, kFight = 4, kAttack = 5;
    static constexpr int32_t kDefense = 6, kFood = 7, kTroops = 8;
    static constexpr int32_t kAttackText = 7029, kDefenseText = 7030, kTroopsText = 7031;
    static constexpr int32_t kFoodText = 7028;

    GeneralRecordPtr currentGeneral;

    void SetGeneralInfo(const GeneralRecordPtr& general);
    void Init();
};

class QX8GeneralUpgradeStarSuccessTip : public QXRefBehaviour {
  public:
    static constexpr int32_t kInfoBefore = 1, kInfoAfter = 2;
    static constexpr int32_t kAttack = 10, kAttackUp = 11, kDefense = 12, kDefenseUp = 13;
    static constexpr int32_t kTroops = 14, kTroopsUp = 15, kFight = 16, kFightUp = 17;
    static constexpr int32_t kStarTable = 20, kStarTable2 = 21, kStarObj = 22, kScaleTween = 30;
    static constexpr int32_t kDepthBase = 106;

    GeneralRecordPtr OldGeneral, UpgradeGeneral;
    std::shared_ptr<com::tolvo::messages::QX8_GeneralAdvanceInfoResponse> infoResponse;
    std::function<void()> CallBack;
    std::vector<engine::Ref<engine::GameObject>> tmpStarList;

    void OnSetInfo(const GeneralRecordPtr& before, const GeneralRecordPtr& after,
                   std::shared_ptr<com::tolvo::messages::QX8_GeneralAdvanceInfoResponse> info);
    void DelayShowStars();
    void OnBack() override;
    void RemoveStars();

  protected:
    void _OnDisable() override;
};

class QX8FetterGernneralIcon : public QXRefBehaviour {
  public:
    static constexpr int32_t kIcon = 1, kLevel = 2, kName = 3, kStarTable = 4, kStarObj = 5;

    std::vector<engine::Ref<engine::GameObject>> tmpObjects;

    void SetData(int32_t iconId, int32_t level, const GeneralRecordPtr& general);
    void RemoveAllStars();
};

class QX8GeneralFragementTip : public QXRefBehaviour {
  public:
    GeneralRecordPtr General;

    void SetData(const GeneralRecordPtr& general) { General = general; }
    void OnBack() override;
};

class GeneralInfoView : public QXRefThriftBehaviour<com::tolvo::messages::QX8_GeneralResponse> {
  public:
    static constexpr int32_t kName = 1, kIcon = 2, kQuality = 3, kLevel = 4, kStars = 5;
    static constexpr int32_t kMarks = 6;
    static constexpr int32_t kQualityColours = 100014, kQualitySprites = 100012;
    static constexpr int32_t kMarkCounts = 100013;

    void UpdateTrait(int32_t trait);

  protected:
    void _OnInit() override;
};

// A layout's panel without behaviour of its own.
class QX8GeneralDetailsPanelNotObtained : public QXRefBehaviour {};

void RegisterSmallWidgets();

}  // namespace qx::features::generals
