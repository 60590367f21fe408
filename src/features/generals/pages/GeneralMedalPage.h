#pragma once
// A general's medal: locked until unlocked, then raised level by level for attributes and medal
// skills. The page shows the server's medal state (the current and the next level's attributes,
// the cost, the skills) and sends the unlock or the raise.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/QXRefThriftBehaviour.h"
#include "protocol/GenralMedalSkill.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/QX8_GenralMedalResponse.h"
#include "ui/framework/GeneralStateService.h"
#include "ui/toolkit/QXAttributeItems.h"

namespace qx {
class ConsumableTemplateContrl;
}

namespace qx::features::generals {

using MedalSkill = com::tolvo::messages::GenralMedalSkill;
using MedalSkillPtr = std::shared_ptr<MedalSkill>;
using MedalMap = OrderedMap<int8_t, int32_t>;

namespace medal {
// True when both maps hold the same keys with the same values.
bool CompareDictionaries(const MedalMap* d1, const MedalMap* d2);
// "+growth" per key of the current map, in its order; a key the next map lacks grows by 0.
std::vector<std::string> Growth(const MedalMap& now, const MedalMap& next);
// The skill tip's text: the description, and the red requirement while the medal is below it.
std::string TipText(const MedalSkill& skill, int32_t medalLevel);
}  // namespace medal

class GeneralMedalItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kName = 1, kImage = 2, kLock = 3, kUnlockAnim = 100;
    static constexpr int32_t kImagePriority = 50;

    MedalSkillPtr Resp;
    std::function<void(GeneralMedalItem&)> OnClickItem;

    void Init(const MedalSkillPtr& d);
    void UnLock();
    void OnFunction(int32_t key);
};

class GeneralMedalPanel
    : public QXRefThriftBehaviour<com::tolvo::messages::QX8_GenralMedalResponse>,
      public IGeneralPage {
  public:
    static constexpr int32_t LOCKLEVEL = -1;
    static constexpr int32_t kPicture = 1, kLevel = 2, kLevelText = 3, kNextText = 4;
    static constexpr int32_t kAttributes = 5, kGrowth = 6, kSkills = 7, kRowTemplate = 10;
    static constexpr int32_t kSkillTemplate = 11, kArrow = 12, kLockCost = 50, kCost = 51;
    static constexpr int32_t kLockedView = 60, kUnlockedView = 61, kLockMark = 100;
    static constexpr int32_t kLockShade = 150, kTipMount = 999, kHighPotential = 1000;
    static constexpr int32_t kLowPotential = 1001, kNextLabel = 16;
    static constexpr int32_t kMedalSprites = 100053, kLevelFormat = 7082, kTop = 22008;
    static constexpr int32_t kToUnlock = 6196, kLineFormat = 1025;
    static constexpr int16_t kAnswer = 383;
    static constexpr int8_t kAsk = 0, kRaise = 1;

    int32_t generalId = 0;
    int32_t actionCode = -1;
    std::vector<engine::Ref<AttributeLabelItem>> labelItems, labelItems1;
    std::vector<engine::Ref<GeneralMedalItem>> generalMedalItems;
    engine::Ref<ConsumableTemplateContrl> contrl;
    int32_t medalLv = 0;

    // IGeneralPage
    void SetGeneral(const GeneralRecordPtr& general) override;
    void OnFunction(int32_t code);
    void OnAnimationRefreshData() { FillData(); }
    void FillData();
    void SetIsLockGray(bool locked);

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;
    void _OnInit() override;

  private:
    void showCost();
    void showTip(const MedalSkill& skill);
    bool costLoading_ = false;
};

void RegisterMedalPage();

}  // namespace qx::features::generals
