#pragma once
// A child's suit: the heir screen's equipment panel (asks 239 kind 0 for the child shown, shows
// one slot per body part and the suit's attribute totals), the bag screen a slot opens to put a
// piece on, and the detail screen of a worn piece (take off, upgrade). The bag's pieces are the
// gear bag manager's, asked through the game events it answers; every change is the server's
// (239 out, 405 back).
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "features/heirs/children/ChildView.h"
#include "framework/QXRefThriftBehaviour.h"
#include "network/GameEventManager.h"
#include "protocol/ChildrenSuitAttributesAll.h"
#include "protocol/ChildrenSuitInfo.h"
#include "protocol/QX8_ChildrenSuitResponse.h"
#include "protocol/QX8_WuQiBagResponse.h"
#include "ui/framework/QXSceneViewer.h"
#include "ui/toolkit/ConsumableTemplateContrl.h"
#include "ui/toolkit/QXEmptyItem.h"
#include "ui/toolkit/item/ItemData6.h"
#include "widgets/Controls.h"

namespace qx::features::heirs {

namespace smsg = com::tolvo::messages;
using SuitSlotRecord = std::shared_ptr<smsg::ChildrenSuitInfo>;
using BagPiece = std::shared_ptr<smsg::QX8_WuQiBagResponse>;
using SuitTabs = std::vector<std::pair<int32_t, std::string>>;

// The attribute lines of a piece's first attribute map (format 7048, ratios as percentages).
std::vector<std::string> PieceAttributeLines(const smsg::QX8_WuQiDetailResponse* detail);
// The quality frame sprite of a trait (0: an empty slot).
int32_t QualitySprite(int32_t trait);
// The tab to open the bag on: the first tab with a piece of its suit for the body part, else the
// first tab; none without tabs.
std::optional<int32_t> FirstFittingTab(const SuitTabs& tabs, const std::vector<BagPiece>& pieces,
                                       int32_t bodyPart);
// "+level" from 1 on, else empty.
std::string SlotLevelText(int32_t level);

class ChildEquipsSlotItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kFrame = 1, kIcon = 2, kHave = 3, kNone = 4, kLevel = 5,
                             kFirstAttribute = 50, kLastAttribute = 99, kPutOnTween = 100,
                             kUpgradeTween = 101;

    SuitSlotRecord Resp;
    Callback<void(int32_t, engine::Ref<ChildEquipsSlotItem>)> OnRequest;
    Callback<void(engine::Ref<ChildEquipsSlotItem>)> OnPrepareEquip;

    void Init(const SuitSlotRecord& info);
    void CheckHaveEquip();
    void OnFunction(int32_t code);
    void PlayEquipAnimation();
    void PlayUpdateAnimation();
};

class ChildEquipsPanel : public QXRefThriftBehaviour<smsg::QX8_ChildrenSuitResponse>,
                         public IChildRightPanel {
  public:
    static constexpr int32_t TemplateId = 97313;
    static constexpr int32_t EQUIP_TYPE = 6;
    static constexpr int16_t kSuitResponse = 405;
    static constexpr int32_t kRows = 1, kRowTemplate = 2, kSlots = 3, kSlotTemplate = 4,
                             kNoRows = 5;
    static constexpr int32_t kGotoText = 9022;
    static constexpr int8_t kWhole = 0, kPutOn = 1, kTakeOff = 2, kUpgrade = 3, kPanel101 = 4,
                            kPanel100 = 5, kUpgradeMore = 6;

    ChildRecord _current;
    SuitTabs buttons;
    std::vector<engine::Ref<ChildEquipsSlotItem>> childEquipsSlotItems;
    std::vector<engine::Ref<EmptyItem>> labels;

    void Init(const ChildRecord& child) override;
    void PlayAnimation() override {}
    void RefreshEquipUI(const BagPiece& piece);
    void OnFunction(int32_t code);
    void Send(int8_t kind, int32_t instance);
    engine::Ref<ChildEquipsSlotItem> SlotOf(int32_t index) const;

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;
    void _OnInit() override;

  private:
    void openBag(const engine::Ref<ChildEquipsSlotItem>& slot);
    GameEventHandler refreshEar();
    OutPtr onRefresh(const InputPtr& in);
};

class EquipSuiteItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kName = 1, kFrame = 4, kIcon = 5, kFirstAttribute = 50,
                             kLastAttribute = 99;
    BagPiece Resp;
    Callback<void(int32_t, engine::Ref<EquipSuiteItem>)> OnAction;

    void Init(const BagPiece& piece);
    void OnFunction(int32_t code);
};

class ChildEquipBagView : public QXSceneViewerNoneResponse {
  public:
    static constexpr int32_t SceneId = 97314;
    static constexpr int32_t kTabs = 1, kTabTemplate = 2, kRows = 3, kRowTemplate = 4,
                             kTabPanel = 50;
    static constexpr int kCentreFrames = 5;

    Callback<void(int32_t, int32_t)> OnRequest;
    int8_t _currentSelectIndex = 0;
    std::vector<engine::Ref<EmptyItem>> suiteButtons;
    std::vector<engine::Ref<EquipSuiteItem>> equipSuiteItems;
    std::vector<int32_t> tabIndexes;
    int32_t shownSuit = -1;

    void Init(const SuitTabs& tabs, int8_t bodyPart);
    void ButtonClick(int32_t suit);
};

class EquipDetailView : public QXSceneViewerNoneResponse {
  public:
    static constexpr int32_t SceneId = 60019;
    static constexpr int32_t kCellMount = 1, kLevel = 2, kName = 3, kResource = 4, kCostMount = 5,
                             kFirstAttribute = 50, kDescription = 100;
    static constexpr int32_t kCellTemplate = 100010000, kTraitColours = 100014;

    Callback<void(int32_t)> OnOpertaion;
    engine::Ref<ItemData6> item;
    engine::Ref<ConsumableTemplateContrl> costBar;
    SuitSlotRecord Resp;

    void Init(const SuitSlotRecord& info);
    void OnFunction(int32_t code);

  private:
    bool cellLoading_ = false, costLoading_ = false;
};

void RegisterChildEquips();

}  // namespace qx::features::heirs
