#pragma once
// The fighting-spirit page of the general screen (component 16000204): the general's soul, its
// level, attributes and next-level cost, and eight soul-skill slots with their unlock levels.
// Request 154, answers 315. The skill-upgrade tip and the consume panel are the general screens'
// components, reached through ui/framework/GeneralSoulSeams.h.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/QXBaseBehaviour.h"
#include "framework/QXRefThriftBehaviour.h"
#include "protocol/QX8_GeneralSoulAllResponse.h"
#include "protocol/QX8_GeneralSoulResponse.h"
#include "protocol/QX8_GeneralSoulSkillResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "ui/framework/GeneralSoulSeams.h"
#include "ui/framework/GeneralStateService.h"
#include "ui/toolkit/CostBar.h"

namespace qx::features::army {

using SoulAll = com::tolvo::messages::QX8_GeneralSoulAllResponse;
using SoulSkill = std::shared_ptr<com::tolvo::messages::QX8_GeneralSoulSkillResponse>;
using SoulCost = std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse>;

// What one cost line shows: the text and whether the item (true) or the money toggle shows;
// `known` false for a type that changes nothing.
struct CostLine {
    bool known = false;
    bool item = false;
    std::string text;
};
// A cost of type 1 against the player's money, of type 0 against the bag count of its resource.
CostLine SoulCostLine(const com::tolvo::messages::QX8_ResourceResponse& cost, int64_t money,
                      int32_t bagCount);
// The attribute's value and name elements and the key of its name.
struct SoulAttributeSlot {
    int32_t value, name, key;
};
SoulAttributeSlot SoulAttributeElements(int8_t attribute);
// The slot of the first skill whose unlock level is the soul's new level; -1 for none.
int32_t UnlockedSlot(const std::vector<int32_t>& unlockLevels, int32_t soulLevel);

class SpiritSkillItem final : public QXRefBehaviour {
  public:
    static constexpr int32_t kSkill = 1, kNextMark = 2, kTagText = 3, kTag = 4, kLevel = 5,
                             kCondition = 6, kUpgradeMark = 7;
    static constexpr int32_t FirstGuide = 1600021400, ConditionText = 7011, TagText = 6180;
    // The general token (item 5526) counts toward a cost of goods type 10.
    static constexpr int32_t kTokenGoods = 10, kTokenItem = 5526;

    SoulSkill mData;
    std::function<void(engine::Ref<SpiritSkillItem>)> OnClickCallBack;
    bool IsLock = false;
    int32_t GuideId = 0;

    void SetIndex(int32_t index);
    void SetData(const SoulSkill& skill, const std::shared_ptr<SoulAll>& soul);
    // The soul summary's form: no condition line; the marks for an upgrade the player can pay
    // and for a skill the next soul level unlocks.
    void Init(const SoulSkill& skill, const std::shared_ptr<SoulAll>& soul);
    void TagState(bool isLock, bool isAll);
    void OnClickItem();
};

class QX8FightingSpiritPage final : public QXRefThriftBehaviour<SoulAll>, public IGeneralPage {
  public:
    static constexpr int32_t ComponentId = 16000204, SkillTemplate = 1600020401;
    static constexpr int16_t kRequest = 154, kResponse = 315;
    static constexpr int8_t Load = 0, Raise = 1, UpgradeSkill = 2, SkillAnswer = 3, Consume = 5,
                            UpgradeAll = 100;
    static constexpr int32_t kMale = 1, kFemale = 2, kTitle = 3, kFirstSlot = 10, kSlots = 8,
                             kItemLine = 18, kMoneyLine = 19, kAmount1 = 20, kIcon1 = 21,
                             kIcon2 = 22, kAmount2 = 23, kRaise = 24, kUnlockPicture = 25,
                             kOneKey = 27, kCostX2 = 34, kCostX1 = 35, kCostY = 36,
                             kCostMount = 100, kAnim = 500, kMount = 999;
    static constexpr int32_t TitleText = 7010, RaisedText = 6033, AttributeNames = 100011;
    static constexpr int32_t ConsumeCode = 100;

    GeneralRecordPtr GeneralData;
    std::shared_ptr<SoulAll> SoulData;
    std::vector<engine::Ref<SpiritSkillItem>> spiritSkills;
    std::vector<int32_t> unlockLvs;
    bool startAnimation = true;
    int32_t tmpSkillId = -1;
    ISoulSkillUpgradeTip* skillTip = nullptr;
    IGeneralSoulConsumePanel* generalConsumePanel = nullptr;
    // The slot whose skill the unlock picture shows, -1 while none.
    int32_t unlockSlot = -1;

    // IGeneralPage
    void SetGeneral(const GeneralRecordPtr& general) override;

    int32_t GeneralId() const { return _generalId; }
    void SetGeneralId(int32_t id);
    void SetGeneralData(const GeneralRecordPtr& general);
    void OnClickUpgrade();
    void ShowUpgradeSkillTip(const engine::Ref<SpiritSkillItem>& item);
    void OnUpgradeSoulSkill();
    void OnOnceKeyUpgradeSoulSkill();
    void OnFunction(int32_t code);
    void HideAnimTex();
    bool Loading() const { return skillsLoading_ > 0; }

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;
    void _OnInit() override;

  private:
    void refresh(const SoulAll& record);
    void showSkills();
    void showCosts(const std::vector<SoulCost>& costs);
    void playUnlock();
    void checkOnceKey();
    void showSex(bool maleShown);
    int32_t soulLevel() const;
    engine::Ref<SpiritSkillItem> widgetOf(int32_t skillId) const;
    int32_t _generalId = 0;
    int32_t skillsLoading_ = 0;
    bool tipLoading_ = false, panelLoading_ = false;
    CostBar contrl_;
};

void RegisterFightingSpiritPage();

}  // namespace qx::features::army
