#pragma once
// A general's skill rows (their requirement or cost, and press-and-hold levelling counted locally
// with one request on release), the skill page that lists them, and the skill dialog.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "features/generals/pages/ExpBooks.h"
#include "framework/QXRefThriftBehaviour.h"
#include "protocol/QX8_GeneralSkillAllResponse.h"
#include "protocol/QX8_GeneralSkillResponse.h"
#include "ui/framework/AbstractDialogView.h"
#include "ui/framework/GeneralStateService.h"
#include "ui/framework/QXTriggerSeams.h"
#include "ui/toolkit/CostBar.h"

namespace qx::features::generals {

using SkillRow = com::tolvo::messages::QX8_GeneralSkillResponse;

namespace skills {
// What a row shows for a skill of a general: its state (0 keeps the row's), the requirement text
// (element 8), the button and its label (map 22002).
struct RowLook {
    int32_t state = 0;
    std::string requirement;
    QXUITriggerState button = QXUITriggerState::Normal;
    int32_t label = 0;
    bool plainBackground = false;  // sprite -1: nothing left to raise
    bool traitShown = false;       // this row showed the list's trait message
};
RowLook Row(const GeneralRecordPtr& general, const SkillRow& skill, bool traitShownBefore);
// The dialog's state and button for the same pair.
RowLook Dialog(const GeneralRecordPtr& general, const SkillRow& skill);
// Levels a hold step counts: from `upgradeLevel` (cost `cost`) with `money`, at most `num`,
// never to `cap` or beyond; `cost(level)` the price of leaving a level. The money and cost
// after the step are written back.
int32_t CountLevels(int32_t upgradeLevel, int32_t cap, int32_t num, int64_t& money, int32_t& cost,
                    const std::function<int32_t(int32_t)>& costFrom);
}  // namespace skills

class QX8GeneralSkillItem : public QXRefThriftBehaviour<SkillRow> {
  public:
    static constexpr int32_t kName = 1, kIcon = 2, kLevel = 3, kDesc = 4, kType = 5, kTypeMark = 6;
    static constexpr int32_t kCostMount = 7, kRequirement = 8, kButton = 10, kLongPress = 11;
    static constexpr int32_t kEffect = 20, kBackground = 100;
    static constexpr int32_t kLabels = 22002, kTypeNames = 22004, kAtLevelHint = 50033;
    static constexpr int32_t kGuideBase = 1600021130, kSkillTip = 1600020505;
    static constexpr int32_t kMaxEffects = 20;
    static constexpr float kCostScale = 0.45f;

    static bool IsShowTip;
    GeneralRecordPtr mGeneral;
    int32_t Index = 0;
    int32_t state = 0;
    CostBar contrl;
    int32_t mSkillId = 0;
    int32_t generalStarLevel = -1;
    int64_t money = 0;
    int32_t skillLevel = 0;
    int32_t cost = 0;
    int32_t upgradeLevel = 0;
    bool isSimulating = false;
    int32_t totalLevel = 0;
    std::shared_ptr<std::vector<std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse>>>
        costItems;
    books::SpendEffects particles{kMaxEffects, books::SpendEffects::kUpgradeEffect, kEffect};

    void SetGeneral(const GeneralRecordPtr& general);
    void ResetGeneralData();
    void SetSkillId(int32_t id);
    void OnHandleLongPress(int32_t num);
    void OnHandleRelease(int32_t totalNum);
    void OnClickUpgrade();
    void OnClickActivity();
    void OnClickItem();
    void UpGradeSkillPlayEffect();
    // Drops the press and the levels counted but not sent, back to the bound record's level.
    void ResetInputState();
    void ResetData();

  protected:
    void _OnInit() override;

  private:
    void updateViewData(int32_t level);
    void tryUpgradeSkill(int32_t num);
    void simulateUpgrade();
    void send(int32_t levels);
    // Stops the button's long-press handler (element 11).
    void stopHold();
};

class QX8GeneralSkillView : public AbstractDialogView {
  public:
    static constexpr int32_t TemplateId = 160002006;
    GeneralRecordPtr General;
    std::shared_ptr<SkillRow> skill;
    int32_t state = 0;
    void OnFunction() {}

  protected:
    void _OnInit() override;
};

class QXGeneralSkillPageComp
    : public QXRefThriftBehaviour<com::tolvo::messages::QX8_GeneralSkillAllResponse>,
      public IGeneralPage {
  public:
    static constexpr int32_t kRows = 1, kAnim = 500, kRowTemplate = 160002001;
    static constexpr int16_t kAnswer = 311;
    static constexpr int8_t kListAnswer = 3, kInputReset = 2;

    GeneralRecordPtr General;
    bool isShowItemButton = true;
    std::vector<engine::Ref<QX8GeneralSkillItem>> items;

    void SetGeneral(const GeneralRecordPtr& general) override;
    // Takes effect at the next binding of the rows.
    void ShowItemButton(bool isShow) { isShowItemButton = isShow; }
    void OnFunction(int32_t keyCode);

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;
    void _OnInit() override;

  private:
    void prepare(const engine::Ref<QX8GeneralSkillItem>& row, int32_t index,
                 const std::shared_ptr<SkillRow>& skill);
    int32_t shownId_ = 0;
    uint32_t build_ = 0;
};

void RegisterSkillItems();

}  // namespace qx::features::generals
