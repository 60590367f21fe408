#pragma once
// A general's awakening: the awaken level rises a step at a time for a cost, in stages of five;
// a complete stage is crossed by a breach instead. Each special attribute needs an awaken level.
// The page shows the server's state now and after the next step, the special attributes and the
// cost, and opens the breach pop-up and the overview of every special attribute.
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "features/generals/pages/GeneralAwakenItems.h"
#include "framework/QXRefThriftBehaviour.h"
#include "protocol/QX8_GeneralAwakenResponse.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "state/StateValues.h"
#include "state/generals/GeneralMgr.h"
#include "state/generals/QXGeneralItem.h"
#include "ui/framework/GeneralStateService.h"
#include "ui/framework/SupportWindowBackButtonView.h"

namespace qx {
class ConsumableTemplateContrl;
class IQXRefData;
class ItemData6;
}  // namespace qx

namespace qx::features::generals {

using AwakenMap = OrderedMap<std::string, std::string>;
using AwakenMapPtr = std::shared_ptr<AwakenMap>;
using AwakenCost = std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse>;

namespace awaken {
constexpr int32_t STAGE_NUM = 5;
// The "level" entry as a number; 0 without the map, the entry or a number in it.
int32_t GetCurrentLv(const AwakenMap* map);
// ceil(level / 5); 0 for level 0 and below.
int32_t Stage(int32_t level);
// The sprites lit of a stage's five: level mod 5, or all five for a complete stage (and 0).
int32_t LitCount(int32_t level);
// Every entry's text but "level" and "talent", in order, then "talent".
std::string Text(const AwakenMap& map);
bool CompareDictionaries(const AwakenMap* a, const AwakenMap* b);
// One breach cost with the substitute item topping it up: the amount to show and what is left
// of the substitutes. Only from level 10 on.
struct TopUp {
    int64_t owned;
    int64_t extraLeft;
};
TopUp WithSubstitutes(int32_t level, int64_t owned, int64_t need, int64_t extra);
// "owned/need" in red or white (text 1005).
std::string CountText(int64_t owned, int64_t need);
}  // namespace awaken

class GeneralAwakenAttributePanel : public SupportWindowBackButtonView {
  public:
    static constexpr int32_t TemplateId = 1600020602;
    static constexpr int32_t kLine = 1, kRows = 10, kShow = 1000, kHide = 1001;

    engine::Ref<IQXRefData> Init() { return RefData(); }
    engine::Ref<engine::GameObject> GetLineSprite();
    void OnClose();

  protected:
    void _OnEable() override;

  private:
    bool closing_ = false;
};

class GeneralAwakenPanel
    : public QXRefThriftBehaviour<com::tolvo::messages::QX8_GeneralAwakenResponse>,
      public IGeneralPage,
      public IUpdateListener<GeneralItemPtr, int32_t>,
      public IGeneralUpdateListener {
  public:
    static constexpr int32_t TemplateId = 16000206, kHolyTemplate = 1600020601;
    static constexpr int32_t kPortrait = 1, kFaded1 = 2, kFaded2 = 3, kRowTemplate = 4,
                             kCostCell = 5, kCostSlider = 6, kCostLabel = 7, kSpecials = 8,
                             kRows = 10, kEffect = 11, kStageName = 50, kNow = 100, kNext = 101,
                             kOverlay = 999;
    static constexpr int32_t kSingleCost = 2000, kFirstStage = 2001, kLineTemplate = 2002,
                             kBreach = 2003, kInStage = 2004, kEffectTween = 2005, kScroll = 2006,
                             kStageSprite = 2007;
    // Overlay elements.
    static constexpr int32_t kOverlayRows = 10, kOverlayCosts = 11, kOverlayCount = 8;
    // Constants.
    static constexpr int32_t kStageSprites = 100046, kEffects = 10094, kStageNames = 100091,
                             kBreachTexts = 100092, kBreachFormat = 7088, kNextFormat = 7089,
                             kAllUnlocked = 6300, kSubstitute = 996, kItemTip = 79992;
    static constexpr int32_t kAwaken = 100, kFind = 101, kHoly = 102, kOverview = 103;
    static constexpr int16_t kAnswer = 352;
    static constexpr int8_t kOpLook = 0, kOpAwaken = 1;
    static constexpr float kFocusDelay = 0.15f, kCostScale = 0.8f;

    std::ostringstream sb;
    std::vector<engine::Ref<SpecialAttributeItem>> items;
    GeneralRecordPtr currentGeneral;
    GeneralRecordPtr beforeHolyGeneral;
    engine::Ref<ConsumableTemplateContrl> _consumableTemplateContrl;
    std::vector<engine::Ref<engine::GameObject>> lines;
    AwakenMapPtr currentDict;
    AwakenMapPtr holyDict;
    bool isHoly = false;
    bool isBreach = false;

    // IGeneralPage
    void SetGeneral(const GeneralRecordPtr& general) override;
    void OnForceground() override {}
    void OnBackground() override {}
    // IGeneralUpdateListener
    void UpdateGeneralAttribute(const AttributeValue& value, const AttributeValue& oldValue,
                                int32_t generalId, int32_t attribute,
                                AttributeValueType valueType) override;
    void UpdateItem(const GeneralItemPtr&, const int32_t&, EUpdateType) override {}
    void UpdateItemList(OrderedMap<int32_t, GeneralItemPtr>&) override {}

    void OnFunction(int32_t key);
    void AnimationDelay();
    void FillData(IQXRefData& table, const AwakenMap& map, int32_t labelId, int32_t stageBase);
    void FillStageData(IQXRefData& table, int32_t level, int32_t stageBase);
    void FillCostData();
    void MoveToFocusItem();
    // Shown rows, in order.
    std::vector<engine::Ref<SpecialAttributeItem>> ShownRows() const;
    void Holy();

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;
    void _OnInit() override;

  private:
    void fillHoly(GeneralHolyPanel& holy);
    void fillOverview(GeneralAwakenAttributePanel& overview);
    void showStageCosts();
    int32_t level() const;
    bool allShownUnlocked() const;

    bool costLoading_ = false, cellLoading_ = false;
    bool registered_ = false;
    engine::Ref<ItemData6> costCell_;
};

void RegisterAwakenPage();

}  // namespace qx::features::generals
