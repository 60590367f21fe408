#pragma once
// The official-rank tab of the general screen: the ladder as attribute rows and the skill row,
// the header picture, the rank skills listed from the answer's "#" texts, the next step's cost
// and the upgrade button; the small skill tip, the totals dialog and the rank-reached notice.
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "features/generals/widgets/OfficialRankItems.h"
#include "framework/QXBaseBehaviour.h"
#include "framework/QXRefThriftBehaviour.h"
#include "protocol/QX8_GeneralOfficialAllResponse.h"
#include "ui/framework/AbstractDialogView.h"
#include "ui/framework/GeneralSoulSeams.h"
#include "ui/framework/GeneralStateService.h"
#include "ui/framework/SubView.h"
#include "ui/framework/SupportWindowBackButtonView.h"
#include "ui/toolkit/CostBar.h"

namespace qx::features::generals {

using OfficialAll = com::tolvo::messages::QX8_GeneralOfficialAllResponse;

namespace officialrank {
// The header entry: picture sprite name and number; none with fewer than two fields or a
// number that does not read.
struct Header {
    std::string sprite;
    int32_t number = 0;
};
std::optional<Header> ParseHeader(const std::string& entry);
// A rank skill entry: icon, active flag, name, description; none with fewer than four fields
// or numbers that do not read.
struct SkillEntry {
    int32_t icon = 0;
    bool active = false;
    std::string name, desc;
};
std::optional<SkillEntry> ParseSkill(const std::string& entry);
}  // namespace officialrank

class OfficialMiniSkillTip : public SupportWindowBackButtonView,
                             public ISubViewContainerData,
                             public IMiniSkillTip {
  public:
    static constexpr int32_t TemplateId = IMiniSkillTip::TemplateId;
    static constexpr int32_t kHidden = 1, kIcon = 2, kName = 3, kDesc = 4;
    static constexpr int32_t kShowAnim = 1000, kHideAnim = 1001;

    void SetSkillData(const com::tolvo::messages::QX8_GeneralSkillResponse& skill) override;
    void SetSkillData(const std::string& name, const std::string& desc, int32_t iconId);
    // As a sub-view: [name, description, icon id].
    void Init(const std::vector<std::any>& datas) override;
    void OnBack() override;

  protected:
    void _OnEable() override;

  private:
    bool leaving_ = false;
};

class OfficialRankAttrTip : public AbstractDialogView {
  public:
    static constexpr int32_t TemplateId = 1600020301;
    static constexpr int32_t kTotalDesc = 1, kAdd = 2, kAddText = 7035, kAttributeNames = 100011;
    // The labels by attribute key; other keys are not shown.
    static constexpr std::pair<int8_t, int32_t> kLabels[] = {{4, 10},  {9, 11},  {10, 12}, {11, 13},
                                                             {12, 14}, {14, 15}, {15, 16}};
    void SetData(const OfficialAll& data);

  protected:
    void _OnInit() override;
};

class OfficialUpgradeTip : public QXRefBehaviour {
  public:
    static constexpr int32_t TemplateId = 1600020302;
    static constexpr int32_t kSkillRow = 1, kAnim = 2, kBg = 3;
    GeneralRecordPtr General;
    void SetData(const std::shared_ptr<OfficialRecord>& data, const GeneralRecordPtr& general);
    // The first Position step of the leaving animation's stage 1 flies to `pos`.
    void SetPos(engine::Vector3 pos);
    void ShowBg();
    void OnAnimFinish();
    void OnBack();

  private:
    bool finished_ = false;
};

class GeneralOfficialRandPage : public QXRefThriftBehaviour<OfficialAll>,
                                public IGeneralPage,
                                public IOfficialRankPage {
  public:
    static constexpr int32_t kTipMount = 1, kSkillRowTemplate = 10, kSkillList = 11;
    static constexpr int32_t kHeaderSprite = 20, kHeaderLabel = 21, kAnim = 500;
    // Where the template holds the page's fields.
    static constexpr int32_t kFirstAttrRow = 30, kAttrRows = 9, kSkillRow = 40, kOfficialName = 41;
    static constexpr int32_t kUpgradeButton = 42, kUpgradeCaption = 43, kCostMount = 44;
    static constexpr int16_t kAnswer = 312;
    static constexpr int8_t kInfo = 0, kUpgrade = 1;
    static constexpr int32_t kNoNumberText = 6244, kNumberText = 7090, kUpgradedHint = 6036;
    static constexpr int32_t kHighText = 6037, kPlainText = 6038;
    static constexpr int32_t kHighSprite = 1050080, kPlainSprite = 1050010;

    GeneralRecordPtr General;
    std::shared_ptr<OfficialAll> OfficialRankData;
    CostBar contrl;
    bool startAnimation = true;
    std::vector<engine::Ref<engine::GameObject>> skills;
    bool highlighted = false;

    void SetGeneral(const GeneralRecordPtr& general) override;
    void SetGeneralId(int32_t id);
    int32_t GeneralId() const { return _generalId; }
    void SetData(const std::shared_ptr<OfficialAll>& data);
    void UpdateData(const std::shared_ptr<OfficialRecord>& officialData);
    void FillSkillData(const std::vector<std::string>& entries);
    void SetCost(const std::shared_ptr<OfficialRecord>& data, bool hight);
    void SetHighLightUpgrade(bool last) override;
    void ShowTotalAttr();
    void ShowMiniSkillTip(const engine::Ref<OfficialRankSkillItem>& skill);
    void OnClickUpgrade();
    engine::Ref<OfficialRankAttrItem> AttrItem(int32_t index);
    engine::Ref<OfficialRankSkillItem> SkillItem();

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;
    void _OnInit() override;

  private:
    void loadMiniTip(std::function<void(OfficialMiniSkillTip&)> fill);
    int32_t _generalId = 0;
};

void RegisterOfficialPage();

}  // namespace qx::features::generals
