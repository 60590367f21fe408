#pragma once
// Tips around a general's skills: the upgrade tip (a skill now and at its next level, the cost,
// and a button that upgrades once per click or, held, once per fresh answer of the owner), the
// read-only view tip, and the ability page that asks for a general's skills and opens the tips.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "framework/QXBaseBehaviour.h"
#include "framework/QXRefThriftBehaviour.h"
#include "protocol/QX8_GeneralSkillAllResponse.h"
#include "protocol/QX8_GeneralSkillResponse.h"
#include "protocol/QX8_GeneralSoulSkillResponse.h"
#include "ui/framework/GeneralSoulSeams.h"
#include "ui/framework/GeneralStateService.h"
#include "ui/framework/SupportWindowBackButtonView.h"

namespace qx {
class ConsumableTemplateContrl;
}

namespace qx::features::generals {

using SkillRecord = com::tolvo::messages::QX8_GeneralSkillResponse;
using SoulSkillRecord = com::tolvo::messages::QX8_GeneralSoulSkillResponse;

class QX8GeneralUpgradeSkillTip : public SupportWindowBackButtonView, public ISoulSkillUpgradeTip {
  public:
    // The general-soul page's and the mount screen's tips.
    static constexpr int32_t SoulTemplate = ISoulSkillUpgradeTip::TemplateId;
    static constexpr int32_t MountTemplate = 1600020402;
    static constexpr int32_t kCostMount = 1, kButton = 2, kNextBlock = 3;
    static constexpr int32_t kCurrentDesc = 10, kNextDesc = 11, kLevel = 12, kNextLevel = 13;
    static constexpr int32_t kName = 14, kNextName = 15, kIcon = 16, kNextIcon = 17, kTop = 18;
    static constexpr int32_t kTypeMark = 100, kTypeText = 101, kTypeMark2 = 102, kTypeText2 = 103;
    static constexpr int32_t kShowAnim = 1000, kHideAnim = 1001;
    static constexpr int32_t kTypeCaption = 6180;
    static constexpr float kLongPressSeconds = 0.5f;

    std::function<void()> mUpgradeAction;
    std::shared_ptr<SkillRecord> mGeneralSkillResponse;
    std::shared_ptr<SoulSkillRecord> mSoulrSKillData;
    engine::Ref<ConsumableTemplateContrl> contrl;
    bool lvCondition = false;
    bool isServerCallBack = false;
    float clickTime = 0;
    bool isLongPress = false;
    bool isPress = false;

    void SetGeneralSkillResponse(std::shared_ptr<SkillRecord> skill);
    void Init();
    void SetData(std::shared_ptr<SoulSkillRecord> soulSkill, int32_t currentSoulLevel,
                 std::function<void()> upgradeAction);
    // ISoulSkillUpgradeTip
    void SetSoulSkill(const std::shared_ptr<SoulSkillRecord>& skill, int32_t soulLevel,
                      std::function<void()> upgrade) override {
        SetData(skill, soulLevel, std::move(upgrade));
    }
    void OnClickUpgrade();
    void OnReleaseUpgrade();
    void ProcessLogic();
    void StopState();
    void OnHide();
    void Tick(float dt);

  protected:
    void _OnAwake() override;
    void _OnEable() override;
    void _OnDisable() override;

  private:
    void ResetPress();
    void ShowLevels(const std::optional<std::string>& desc,
                    const std::optional<std::string>& nextDesc);
    // The cost row of `cost`, made under element 1 on first need; `allowed` is what else the
    // button needs (the soul level).
    void BuildCost(
        const std::shared_ptr<
            std::vector<std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse>>>& cost,
        bool allowed);
    void ApplyCheck(bool enough, bool allowed);
    float now_ = 0;
    bool costLoading_ = false;
    bool costAllowed_ = true;
    std::shared_ptr<std::vector<std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse>>>
        pendingCost_;
};

class QX8GeneralSKillViewTip : public QXRefBehaviour {
  public:
    static constexpr int32_t kName = 1, kName2 = 2, kDescription = 3, kLevel = 4;

    void SetData(const std::shared_ptr<SkillRecord>& skill);
    void OnBack() override;
};

class QX8GeneralAbilityPage
    : public QXRefThriftBehaviour<com::tolvo::messages::QX8_GeneralSkillAllResponse>,
      public IGeneralPage {
  public:
    static constexpr int32_t kTween = 30;
    static constexpr int16_t kSkillAnswer = 311;
    // The tips the page places.
    static constexpr int32_t UpgradeTipTemplate = QX8GeneralUpgradeSkillTip::SoulTemplate;
    // Ours; 1600020403 is the soul page's consume panel.
    static constexpr int32_t ViewTipTemplate = 1600020406;

    bool IsJustCheck = false;
    engine::Ref<QX8GeneralUpgradeSkillTip> UpgradeSkillTip;
    engine::Ref<QX8GeneralSKillViewTip> SkillTipView;
    GeneralRecordPtr mGeneral;
    engine::Vector3 Pos{-180, 75, 0};
    std::vector<std::shared_ptr<SkillRecord>> SkillList;
    std::shared_ptr<SkillRecord> tmpSkill;

    void SetCurrentGeneral(const GeneralRecordPtr& general);
    void SetGeneral(const GeneralRecordPtr& general) override { SetCurrentGeneral(general); }
    void OnClickItem(const std::shared_ptr<SkillRecord>& skill);
    void OnClickIconView(const std::shared_ptr<SkillRecord>& skill);
    void OnClickActivity();
    void OnClickUpgrade(const std::shared_ptr<SkillRecord>& skill);

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;
    void _OnInit() override;

  private:
    bool upgradeLoading_ = false, viewLoading_ = false;
    std::shared_ptr<SkillRecord> pendingUpgrade_, pendingView_;
};

void RegisterAbilityPage();

}  // namespace qx::features::generals
