/*
 * Declares components that pass shared bonfire records down from one scene viewer. BarbecueView is
 * built on QXSceneViewer over QX8_BonfireBarbecueResponse and holds the rows, the log labels and
 * both dish panels. A row reports through its OnOperation callback, giving a SubPanelType and
 * itself, which are the same arguments that BarbecueView::OpenSubPanel takes. The cell template
 * travels separately from the records: SetDependItem hands it over, while Init takes the data to
 * show. The viewer, the rows and the panel for another member's dish each keep their own seconds
 * left, so one countdown can stop without touching the others.
 */
#pragma once
// The alliance's bonfire barbecue: the screen with the fire, the kindling cool-down, one grill
// place per member and the log; the two dish panels (the player's own choice and rerolls, and a
// look at another member's dish); the bonfire's building on the city map.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Routine.h"
#include "framework/QXBaseBehaviour.h"
#include "network/GameEventManager.h"
#include "protocol/AllyBonfireInfo.h"
#include "protocol/BarbecueRefreshInfo.h"
#include "protocol/BarbecueTypeInfo.h"
#include "protocol/QX8_BonfireBarbecueResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "ui/framework/QXSceneViewer.h"
#include "ui/framework/SupportWindowBackButtonView.h"

namespace qx {
class ItemData6;
class ConsumableTemplateContrl;
}  // namespace qx

namespace widgets {
class ScrollView;
}

namespace qx::features::city {

using BonfirePlace = std::shared_ptr<com::tolvo::messages::AllyBonfireInfo>;
using BarbecueRefresh = std::shared_ptr<com::tolvo::messages::BarbecueRefreshInfo>;
using BarbecueKind = std::shared_ptr<com::tolvo::messages::BarbecueTypeInfo>;
using DishResource = std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse>;

// The values are explicit and begin at 1, so a zero-initialised value matches none of the three.
enum class SubPanelType { Create = 1, Refresh = 2, Other = 3 };

namespace barbecue {
// BarbecueView has its own kKindle with the value 10, while the one here is 3. Inside that class
// the bare name finds the member, so write barbecue::kKindle when this number is meant.
inline constexpr int8_t kAll = 0, kReroll = 1, kOther = 2, kKindle = 3, kCollect = 4, kState = 5,
                        kGrill = 6, kKinds = 7, kDishes = 8;
// Copies the cell template under parent and shows the dish in simple mode.
engine::Ref<ItemData6> DishCell(const engine::Ref<engine::GameObject>& parent,
                                const engine::Ref<engine::GameObject>& cellTemplate,
                                const DishResource& dish);
}  // namespace barbecue

// The bonfire on the city map: asks the fire's state each time it is enabled.
class BarbecueBuilding : public QXRefBehaviour {
  protected:
    // The spelling has to match the hook in the base class. With override, correcting it here
    // alone stops the build instead of leaving a method that is not called.
    void _OnEable() override;
};

class BarbecueAllyItem : public QXRefBehaviour {
  public:
    // kDish and kUpdateAnim are both 3, so the number alone does not tell which is meant. Check
    // each use before renumbering either.
    static constexpr int32_t kPortrait = 1, kEmpty = 2, kDish = 3, kBar = 4, kDone = 6, kTime = 7,
                             kPause = 8, kOwn = 20, kOthers = 21, kUpdateAnim = 3;
    static constexpr int32_t kActionCode = 100;
    // A shared pointer to the record, not a copy: a change made through another holder of the same
    // record shows up here too. It is null until a record is assigned.
    BonfirePlace Resp;
    engine::Ref<ItemData6> itemData;
    int32_t remainingTime = 0;
    // Being a float, it gives a fraction when remainingTime is divided by it: 30 of 120 gives
    // 0.25, where two integers would give 0. It starts at 0, so set it before using it as a
    // divisor.
    float maxCountDown = 0;
    // Calling an empty std::function throws, so test it before the call. The row goes by
    // reference, and a listener that needs it later should take its own Ref.
    std::function<void(SubPanelType, BarbecueAllyItem&)> OnOperation;

    void SetDependItem(const engine::Ref<engine::GameObject>& cellTemplate);
    void Init(const BonfirePlace& record, bool isShowPuase);
    void TickTime();
    void OnOffCountDwon(bool on);
    void ClickResponseItem();
    void OnFunction(int32_t code);
    void PayAnimation();
    bool IsMine() const;
    // Reads the scheduler instead of a flag, so it cannot drift from the timer. The string must
    // equal the name the tick is scheduled under.
    bool Ticking() const { return IsInvoking("TickTime"); }

  protected:
    void _OnAwake() override;

  private:
    // A missing record and a record without a resource both count as no dish. The order of the two
    // tests keeps a null Resp from being dereferenced.
    bool HasDish() const { return Resp && Resp->get_ItemResource() != nullptr; }
    engine::Ref<engine::GameObject> cellTemplate_;
};

class BarbecueRelishItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kName = 1, kDesc = 2;
    BarbecueKind Rep;
    std::function<void(BarbecueRelishItem&)> OnClickItem;
    void Init(const BarbecueKind& kind);
    void OnSelection();
    // Takes no code, so whatever fires this trigger selects the row.
    void OnFunction() { OnSelection(); }
};

class BarbecueDishesItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kCell = 1;
    DishResource ResourceResponse;
    engine::Ref<ItemData6> data6;
    void SetDependItem(const engine::Ref<engine::GameObject>& cellTemplate);
    void Init(const DishResource& dish);
    // Compares the resource id alone, so two rows holding the same resource in different amounts
    // both answer true. Before a dish is set the answer is false for each id, 0 included.
    bool IsHaveTag(int32_t id) const {
        return ResourceResponse && ResourceResponse->get_Resource_id() == id;
    }
    // Forwards to IsHaveTag, so a change to the matching rule there changes this answer as well.
    bool IsHaveSelectTag(int32_t id) const { return IsHaveTag(id); }

  private:
    engine::Ref<engine::GameObject> cellTemplate_;
};

// The player's own grill place: the seasoning, the dishes it can give, rerolls and grilling.
class MyBarbecueIngredientPanel : public SupportWindowBackButtonView {
  public:
    static constexpr int32_t TemplateId = 6804704;
    static constexpr int32_t kRelishTemplate = 1, kDishTemplate = 2, kMain = 3, kNoDish = 4,
                             kHasDish = 5, kRerollCost = 6, kGrillCost = 7, kFree = 8, kCount = 9,
                             kRelishes = 10, kDishes = 11, kHint = 12, kCurrentMark = 100,
                             kResultMark = 101, kMarkRest = 999, kOpen = 1000, kClose = 1001;
    // Codes 100 and 101 are also the numbers of kCurrentMark and kResultMark above. Marks go to
    // PutMark and codes to OnFunction, so the two sets must not be mixed.
    static constexpr int32_t kRerollCode = 100, kGrillCode = 101, kGrillCode2 = 102;
    static constexpr int32_t kFreeText = 6061, kFreeFormat = 7058, kHintText = 6182,
                             kMainText = 6193;
    // Dishes below the drawn quality shrink away over this long.
    static constexpr float kDropTime = 0.35f;

    engine::Ref<BarbecueRelishItem> currentSelect;
    std::vector<engine::Ref<BarbecueRelishItem>> barbecueRelishItems;
    std::vector<engine::Ref<BarbecueDishesItem>> barbecueDishesItems;
    engine::Ref<ConsumableTemplateContrl> ctrl1, ctrl2;
    engine::RoutineHandle aniRoutine;

    // Only stores the template and builds nothing, so cells that already exist are not changed by
    // a new one.
    void SetDependItem(const engine::Ref<engine::GameObject>& cellTemplate) {
        cellTemplate_ = cellTemplate;
    }
    void Init(const std::shared_ptr<std::vector<BarbecueKind>>& kinds);
    void FillDishesList(const BarbecueRefresh& info);
    void Refresh(const BarbecueRefresh& info);
    void UpdatePanelData(const BarbecueRefresh& info);
    void UpdatePanel1(const BarbecueRefresh& info);
    void UpdatePanel(const BarbecueRefresh& info);
    void InitCurrent();
    void OnFunction(int32_t code);
    void OnClose();
    // Reads a stored flag, whereas Animating asks the routine handle. The two can differ, so test
    // the one whose state matters.
    bool MainBusy() const { return mainBusy_; }
    bool Animating() const { return aniRoutine.IsRunning(); }
    // The row the result marker sits on, none when it waits under 999.
    engine::Ref<BarbecueDishesItem> ResultRow() const;

  protected:
    void _OnEable() override;
    void _OnDestroy() override;

  private:
    void SetMain(bool busy);
    void PutMark(int32_t mark, const engine::Ref<BarbecueDishesItem>& row);
    void StopAnimation();
    void OnClickItem(BarbecueRelishItem& row);
    // The scroll view above the dish grid, and the rows starting the lines it does not show.
    engine::Ref<widgets::ScrollView> DishScroll();
    std::vector<engine::Ref<BarbecueDishesItem>> ScrollStops(
        const std::vector<engine::Ref<BarbecueDishesItem>>& rows,
        const widgets::ScrollView& scroll);
    void ScrollTo(widgets::ScrollView& scroll, const engine::Ref<BarbecueDishesItem>& row,
                  bool toEnd);
    // The rows come by value, giving the animation its own list: refilling barbecueDishesItems
    // during the run does not change which rows this copy names.
    engine::RoutineHandle StepAnimation(std::vector<engine::Ref<BarbecueDishesItem>> rows,
                                        int32_t result);
    void AnimationDone(const std::vector<engine::Ref<BarbecueDishesItem>>& rows,
                       const BarbecueRefresh& info);
    void Unregister();
    OutPtr OnDeli(const InputPtr& input);
    OutPtr OnCancelClose(const InputPtr& input);
    std::vector<std::pair<int32_t, GameEventHandler>> Handlers();
    engine::Ref<engine::GameObject> cellTemplate_;
    bool registered_ = false;
    bool mainBusy_ = false;
    bool loadingCost1_ = false, loadingCost2_ = false;
    DishResource cost1_, cost2_;
};

// Another member's dish, read only.
class BarbecueIngredientPanel : public QXRefBehaviour {
  public:
    static constexpr int32_t TemplateId = 6804701;
    static constexpr int32_t kCell = 50, kName = 51, kDesc = 53, kTime = 54, kEmptied = 55,
                             kOpen = 1000, kClose = 1001;
    engine::Ref<ItemData6> data6;
    int32_t remainingTime = 0;

    void SetDependItem(const engine::Ref<engine::GameObject>& cellTemplate) {
        cellTemplate_ = cellTemplate;
    }
    void Init(SubPanelType type, const BonfirePlace& record);
    void OnOffCountDwon(bool on);
    void TickTime();
    void Close();
    // Ignores whatever code arrives, which fits a panel that only shows a dish.
    void OnFunction(int32_t) {}

  protected:
    void _OnAwake() override;
    void _OnEable() override;

  private:
    engine::Ref<engine::GameObject> cellTemplate_;
};

// The rows and panels are held as Refs beside the timers that drive the fire, so code that
// rebuilds the rows must also replace the entries in items.
class BarbecueView : public QXSceneViewer<com::tolvo::messages::QX8_BonfireBarbecueResponse> {
  public:
    using Record = com::tolvo::messages::QX8_BonfireBarbecueResponse;
    static constexpr int32_t SceneId = 97415;
    static constexpr int32_t kBar = 4, kColour = 5, kFireTime = 7, kKindleTime = 8, kFlame = 9,
                             kKindle = 10, kOut = 11, kRowTemplate = 50, kCellTemplate = 51,
                             kLog = 100, kLogTemplate = 101, kPanels = 999;
    static constexpr int32_t kKindleCode = 100;
    static constexpr int32_t kBands = 10400;
    // The flame's start size in each colour band, drawn between the two ends.
    static constexpr std::pair<float, float> psmmc{0.1f, 0.15f}, psmmc1{0.25f, 0.15f},
        psmmc2{0.4f, 0.15f};

    // Returns the live list, not a copy. The reference is good only while the view exists, and
    // iterators into it may break when rows are added or cleared.
    const std::vector<engine::Ref<BarbecueAllyItem>>& Items() const { return items; }
    const std::vector<engine::Ref<widgets::Label>>& LogLabels() const { return uILabels; }
    engine::Ref<MyBarbecueIngredientPanel> OwnPanel() const { return myBarbecueIngredientPanel; }
    engine::Ref<BarbecueIngredientPanel> OtherPanel() const { return barbecueIngredientPanel; }
    int32_t FireLeft() const { return countDwon; }
    // Covers the timer named TickTime only; a timer running under TickTime1 does not make this
    // true.
    bool FireTicking() const { return IsInvoking("TickTime"); }

    void OnFunction(int32_t code);
    void OpenSubPanel(SubPanelType type, BarbecueAllyItem& row);
    void TickTime();
    void TickTime1();
    void Update() override;

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;
    void _OnInit() override;

  private:
    OutPtr AllyChanged(const InputPtr& input);
    std::vector<std::pair<int32_t, GameEventHandler>> Handlers();
    void FillAllyItemData(const Record& r);
    void FillLogText(const Record& r);
    void AddLogText(const Record& r);
    void Fire(const Record& r, bool restart);
    void UpdateRows(const Record& r, bool animate);
    void FillSubPanelData(SubPanelType type, const BonfirePlace& record);
    void Clear();

    std::vector<engine::Ref<BarbecueAllyItem>> items;
    std::vector<engine::Ref<widgets::Label>> uILabels;
    engine::Ref<BarbecueIngredientPanel> barbecueIngredientPanel;
    engine::Ref<MyBarbecueIngredientPanel> myBarbecueIngredientPanel;
    int32_t countDwon = 0;
    int32_t addCountDwon = 0;
    float maxCountDwon = 0;
    // A deque lets lines join at the back and leave at the front without shifting the rest.
    std::deque<std::string> updateLogs;
    bool registered_ = false;
    bool loadingOwn_ = false, loadingOther_ = false;
};

void RegisterBarbecue();

}  // namespace qx::features::city
