#pragma once
// The soldier-type page of the general screen (component 16000205): a general's two soldier
// categories and the effect chain of each, interleaved in one grid, the active category's
// reachable effects lit. From it the player opens an effect's upgrade dialog, switches category
// and reads the attributes all effects give. Request 156, answers 317; the dialogs send their own
// requests and the page asks for a full refresh when one closes.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/QXBaseBehaviour.h"
#include "framework/QXRefThriftBehaviour.h"
#include "protocol/QX8_GeneralCategoryAllResponse.h"
#include "protocol/QX8_GeneralCategoryChangeResponse.h"
#include "protocol/QX8_GeneralCategoryEffectInfoResponse.h"
#include "protocol/QX8_GeneralCategoryEffectResponse.h"
#include "protocol/QX8_GeneralCategoryResponse.h"
#include "protocol/QX8_GeneralSkillResponse.h"
#include "ui/framework/GeneralSoulSeams.h"
#include "ui/framework/GeneralStateService.h"
#include "ui/toolkit/CostBar.h"

namespace qx::features::army {

using CategoryAll = com::tolvo::messages::QX8_GeneralCategoryAllResponse;
using EffectInfo = std::shared_ptr<com::tolvo::messages::QX8_GeneralCategoryEffectInfoResponse>;
using EffectLevel = std::shared_ptr<com::tolvo::messages::QX8_GeneralCategoryEffectResponse>;
using CategoryChange = std::shared_ptr<com::tolvo::messages::QX8_GeneralCategoryChangeResponse>;
using CategorySkill = std::shared_ptr<com::tolvo::messages::QX8_GeneralSkillResponse>;

// One entry of the page's grid: the effect, its category (0 or 1), its place in that chain.
struct EffectEntry {
    EffectInfo effect;
    int32_t category = 0;
    int32_t place = 0;
    bool last = false;
};

// The two chains interleaved (first of 0, first of 1, second of 0 ...) until both are taken;
// null effects are left out.
std::vector<EffectEntry> InterleaveEffects(const std::vector<EffectInfo>& first,
                                           const std::vector<EffectInfo>& second);
// The guide index of an entry: category 0 counts 1, 2, 3 ...; category 1 continues after
// category 0's count plus one.
int32_t EffectGuideIndex(const EffectEntry& entry, size_t firstCount);
// The places of a chain lit for its active category: the learned effects and the next one once
// its predecessor is at its maximum.
std::vector<size_t> ActiveChain(const std::vector<EffectInfo>& chain);
// Held of needed, the held count in red when short.
std::string HeldOfNeeded(int32_t held, int32_t needed);

class SoliderTypeItem final : public QXRefBehaviour {
  public:
    static constexpr int32_t kSkill = 1, kState = 2, kIcon = 3, kName = 4, kLevel = 5, kTrigger = 7,
                             kLink = 8;
    static constexpr int32_t FirstGuide = 1600021500, LevelText = 1005;
    static constexpr int32_t ActiveSprite = 4020350, InactiveSprite = 4020360;
    static constexpr int32_t UpgradeCode = 101, SkillCode = 100;

    EffectInfo InfoData;
    std::function<void(engine::Ref<SoliderTypeItem>)> CallBack, ClickSkillItem;
    bool IfLast = false;
    bool IsActive = false;
    int32_t GuideId = 0;

    void SetIndex(int32_t index);
    void IsLast(bool last);
    void SetInfoData(const EffectInfo& effect);
    void SetStates(int32_t state);
    void OnFunction(int32_t code);
};

class CategoryAttrItem final : public QXRefBehaviour {
  public:
    static constexpr int32_t kIcon = 1, kAttr = 2, kIconFont = 3;
    static constexpr int32_t AttributeText = 7107;
    void SetData(const std::shared_ptr<OrderedMap<int8_t, int32_t>>& values, int8_t state);

  protected:
    void _OnAwake() override;
};

class CategorySkillItem final : public QXRefBehaviour {
  public:
    static constexpr int32_t kIcon = 1, kName = 2, kBack = 3;
    CategorySkill mSkillData;
    void SetData(const CategorySkill& skill, int8_t state);

  protected:
    void _OnAwake() override;
};

// The switch dialog (template 1600020503): the two categories side by side.
class CategorySwtichViewer final : public QXRefBehaviour {
  public:
    static constexpr int32_t TemplateId = 1600020503;
    // Per category: name, description, skill names, cost, switch button, current mark, free
    // mark, cost mount, icon, skill icons.
    struct Side {
        int32_t name, desc, skill0, skill1, cost, button, current, free, mount, icon, icon0, icon1;
    };
    static constexpr Side kSides[2] = {{1, 2, 3, 4, 9, 11, 12, 17, 100, 15, 21, 22},
                                       {5, 6, 7, 8, 10, 13, 14, 18, 101, 16, 23, 24}};
    static constexpr int8_t Switched = 1, Opening = 4;
    static constexpr int8_t SwitchRequest = 1;

    GeneralRecordPtr GeneralData;
    std::vector<CategoryChange> mData;
    std::function<void()> OnClose;

    void SetData(const std::vector<CategoryChange>& data, int8_t states);
    void OnSwitchCategory1() { switchTo(0); }
    void OnSwitchCategory2() { switchTo(1); }
    // 1-4: skill 0 and 1 of the first category, then of the second.
    void OnShowSkill(int32_t index);
    void OnBack() override;
    // The general's soldier model for each category, under elements 200 + i (a template may bind
    // it; the role is the general's soldier type, attribute 504, plus 11000).
    void ShowSoliderModel();
    static constexpr int32_t kSoldierAttribute = 504, kSoldierRoleBase = 11000;
    static constexpr int32_t kModelMount = 200, kModelPart = 31001, kIdleFirst = 1001,
                             kIdleOther = 1002;

    engine::Ref<IMiniSkillTip> skillTip;
    bool skillTipLoading = false;

  private:
    void marks(const std::vector<CategoryChange>& data);
    void switchTo(size_t side);
    CostBar contrl_;
};

// The upgrade dialog (template 1600020504): the levels of one effect and the next one's cost.
class QX8CategoryUpgradeViewer final : public QXRefBehaviour {
  public:
    static constexpr int32_t TemplateId = 1600020504;
    static constexpr int32_t kName = 1, kSkill = 2, kFirstLevel = 3, kLevels = 10, kCost = 13,
                             kHeld = 14, kUpgrade = 15, kDone = 16, kOpen = 17, kCostMount = 100,
                             kOpenAnim = 1000, kCloseAnim = 1001;
    static constexpr int32_t DoneText = 7059, SkillText = 7060, HintTemplate = 2002;
    static constexpr int8_t UpgradeRequest = 3;

    GeneralRecordPtr GeneralData;
    std::function<void()> OnClose;
    EffectInfo InfoData;
    std::vector<EffectLevel> mData;
    EffectLevel UpgradeData;
    CategorySkill mSkillData;
    bool CanUpdate = false;

    void SetData(const std::vector<EffectLevel>& data);
    void SendUpgrade();
    void ShowSkillTip();
    void OnBack() override;
    bool Closed() const { return closed_; }

    engine::Ref<IMiniSkillTip> skillTip;
    bool skillTipLoading = false;

  protected:
    void _OnStart() override;

  private:
    CostBar contrl_;
    bool closed_ = false;
};

// A skill row of the attribute summary: 1 icon, 11 description.
class CategorySkillRow final : public QXRefBehaviour {};

// The attribute summary (template 1600020502): what the active category's effects give.
class QX8CategoryAttrsViewer final : public QXRefBehaviour {
  public:
    static constexpr int32_t TemplateId = 1600020502;
    static constexpr int32_t kTitle = 13, kIcon = 101, kRows = 99, kRowTemplate = 100;
    static constexpr int32_t TitleText = 7032, ActiveSkillText = 7033, InactiveSkillText = 7034;
    static constexpr int32_t AttributeNames = 100011;
    std::vector<engine::Ref<CategorySkillRow>> skills;
    // The value and name elements of an attribute (name 0: none).
    static std::pair<int32_t, int32_t> ElementsOf(int8_t attribute);
    void SetData(const std::shared_ptr<CategoryAll>& data);
    void OnBack() override;
};

class QX8SoliderTypePage final : public QXRefThriftBehaviour<CategoryAll>, public IGeneralPage {
  public:
    static constexpr int32_t ComponentId = 16000205;
    static constexpr int16_t kRequest = 156, kResponse = 317;
    static constexpr int8_t Full = 0, Switch = 1, Effect = 2, Upgrade = 3, OpenSwitch = 4;
    static constexpr int32_t kSkillButton = 11, kMarker = 20, kSwitchButton = 21, kSwitchLabel = 22,
                             kGrid = 99, kTemplate = 100, kPanel = 101, kAnim = 500, kMount = 999;
    static constexpr int32_t ActiveText = 6034, NoneText = 6035;
    static constexpr const char* ActiveSprite = "1050010";
    static constexpr const char* NoneSprite = "1050080";

    GeneralRecordPtr GeneralData;
    std::shared_ptr<CategoryAll> mData;
    engine::Ref<CategorySwtichViewer> switchTip;
    engine::Ref<QX8CategoryUpgradeViewer> upgradeTip;
    engine::Ref<QX8CategoryAttrsViewer> attrsTip;
    engine::Ref<IMiniSkillTip> skillTip;
    bool skillTipLoading = false;
    EffectInfo tmpData;
    std::vector<engine::Ref<SoliderTypeItem>> soliderTypeItems;
    bool startAnimation = true;

    // IGeneralPage
    void SetGeneral(const GeneralRecordPtr& general) override;

    int32_t GeneralId() const { return _generalId; }
    void SetGeneralId(int32_t id);
    void SetGeneralData(const GeneralRecordPtr& general) { GeneralData = general; }
    void SendRequest();
    void OnClickSwitchCategory();
    void OnClickSoliderTypeChild(const engine::Ref<SoliderTypeItem>& item);
    // The tip of the skill an effect gives, from the answer's list of every skill.
    void OnClickSoliderSkillItem(const engine::Ref<SoliderTypeItem>& item);
    void ShowTotalAttrs();
    // The entries lit now, in grid order.
    std::vector<engine::Ref<SoliderTypeItem>> ActiveItems() const;

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;
    void _OnInit() override;

  private:
    void refresh(const CategoryAll& data);
    void activate(const std::vector<EffectInfo>& chain);
    // Loads a dialog template under element 999 and hands its component to `ready`.
    int32_t _generalId = 0;
    bool switchLoading_ = false, upgradeLoading_ = false, attrsLoading_ = false;
};

void RegisterSoldierTypePage();

}  // namespace qx::features::army
