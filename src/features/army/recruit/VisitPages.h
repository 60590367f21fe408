#pragma once
// The visit page (generals already recruited) and the ward page (generals not yet recruited) of
// the recruitment host, twins over the visit manager's records: one card per entry of the map,
// a visit button that pays the map's visit cost and asks for one visit (ten while the page's
// toggle is on), and an icon flight per visit the server reports spent.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "framework/QXRefThriftBehaviour.h"
#include "network/GameEventManager.h"
#include "protocol/QX8_GeneralVisitAllResponse.h"
#include "protocol/QX8_GeneralVisitResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "state/bag/IPackageUpdateListener.h"
#include "state/bag/PlayerBagMgr.h"
#include "ui/toolkit/AwardGrid.h"

namespace qx::features::army {

class GeneralInteractiveView;
class VisitCard;

using VisitEntry = std::shared_ptr<com::tolvo::messages::QX8_GeneralVisitResponse>;
using VisitAll = com::tolvo::messages::QX8_GeneralVisitAllResponse;

// One card of either page: the entry it shows and the visit its button asks for. It listens to
// the bag for the token item of its general (the entry's icon less 90000), whose count is the
// general's progress: a change moves the card's bar before the server's next update.
class VisitCard : public QXRefBehaviour, public IPackageUpdateListener<BagRecord> {
  public:
    static constexpr int32_t kTokenOffset = 90000;
    static constexpr int32_t kVisitButton = 110, kFirstGrey = 101, kLastGrey = 116;
    static constexpr int32_t kGuide = 1000, kGuide2 = 1001;
    static constexpr int32_t kCountText = 1005, kVisitsText = 20601;
    static constexpr int32_t kGuideOffset = 300000, kGuide2Offset = 400000;

    std::function<void(VisitCard&, int32_t)> OnClickVisit;
    int32_t currentVisitNum = 0;

    const VisitEntry& Entry() const { return entry_; }
    virtual void FillData(const VisitEntry& entry, bool isUpdate) = 0;
    // Where the icon flights start.
    virtual engine::Ref<engine::Transform> FlightMount() = 0;

    using IPackageUpdateListener<BagRecord>::UpdatePackageNum;
    void UpdatePackageNum(int32_t itemNum, int32_t itemId, const BagRecord& item) override;
    // Bound to the visit button with the number of visits it stands for.
    void UpdateVisitNumber(int32_t count);
    void ResetGuid();
    // Opens the general's view when the roster holds him.
    void OpenGeneral();

  protected:
    // The shared part of a fill: visits left, the button, the guide ids.
    void fillVisits(const VisitEntry& entry);
    // Bar `slider` and label `label` at value / max; an empty bar for a max of 0 or less.
    void fillProgress(int32_t slider, int32_t label, int32_t value, int32_t max, bool spring);
    void greyAll();
    // The general's state: 2 and 1 hide and show the mark; 0 (not met) greys the card and the
    // picture at `greyTexture` and hides the mark.
    void showState(int32_t state, int32_t mark, int32_t greyTexture);
    // Stores the entry and listens to the bag for its token item.
    void keep(const VisitEntry& entry);
    // The bag's count of the token item.
    virtual void TokenCount(int32_t itemNum) = 0;
    void _OnDestroy() override;

    VisitEntry entry_;

  private:
    void listenFor(int32_t tokenItem);
    int32_t tokenItem_ = 0;
};

// The token item's count is the general's degree.
class VisitItem final : public VisitCard {
  public:
    static constexpr int32_t kRank = 1, kDegree = 2, kDegreeBar = 3, kName = 4, kVisits = 5,
                             kRankGroup = 7, kStarGroup = 8, kQuality = 9, kPotential = 10,
                             kIcon = 11, kPicture = 12, kMark = 13, kIconTexture = 14, kAwaken = 19,
                             kAwaken2 = 23, kBackA = 997, kBackB = 998, kBack = 999;
    static constexpr int32_t kRankStarsText = 1011, kQualitySprites = 100016;
    static constexpr int32_t kPotentialSprite = 5150000;

    void FillData(const VisitEntry& entry, bool isUpdate) override;
    engine::Ref<engine::Transform> FlightMount() override;
    // 1 the first background, 0 the second.
    void SetBackImage(int32_t which);
    void OnFunction(int32_t code);

  protected:
    void TokenCount(int32_t itemNum) override;
};

class WardItem final : public VisitCard {
  public:
    static constexpr int32_t kMark = 1, kWardBar = 2, kName = 4, kVisits = 5, kDesc = 7,
                             kWardCount = 8, kBadgeBase = 9, kPotential = 10, kIcon = 11,
                             kPicture = 12, kPortrait = 14;

    void FillData(const VisitEntry& entry, bool isUpdate) override;
    // The flights start from the card itself.
    engine::Ref<engine::Transform> FlightMount() override {
        return engine::Ref<engine::Transform>(&transform());
    }
    void OnFunction(int32_t code);

  protected:
    // The token item's count is the general's ward progress.
    void TokenCount(int32_t itemNum) override;
};

// What the two pages share: the map, the record binding, the visit action, the costs on the
// host and the icon flights.
class VisitPageBase : public QXRefThriftBehaviour<VisitAll> {
  public:
    static constexpr int32_t kCards = 1, kCount = 2, kTips = 3, kCostMount = 4, kCardTemplate = 10,
                             kToggleMark = 22;
    static constexpr int32_t FlightTemplate = 6803905;
    static constexpr float FlightGap = 0.18f, FlightX = 48.3f;
    static constexpr int32_t kVisitRequest = 160, kTenVisits = 10;
    // The cost grid's cells: item card parts hidden, scale, and the labels put beside them.
    static constexpr float CostScale = 0.6f;
    static constexpr int32_t kCellName = 1, kCellPicture = 3, kCellCount = 6, CostFontSize = 28;
    static const std::vector<int32_t> CostHiddenParts;

    int32_t DungeonId = 0;
    std::vector<engine::Ref<VisitCard>> items;
    std::map<int32_t, int32_t> playCountDict;
    // Flight objects: every one made and the idle ones.
    std::vector<engine::Ref<engine::GameObject>> allAnimations, animations;

    void ComponentLoadFinish(int32_t dungeonId);
    void OnTogglePress();
    bool Toggle() const;
    // The visit of a card: the cost must be held (else the obtain guide for the first short
    // one), then request 160 kind 1.
    void Visit(VisitCard& card, int32_t count);
    // Flights left to start for a general.
    int32_t FlightsLeft(int32_t icon) const;
    const engine::Ref<ResourceTemplateContrl>& CostGrid() const { return rCtrl; }
    const std::vector<engine::Ref<engine::GameObject>>& CostLabels() const { return costLable; }
    bool Flying(int32_t icon) const { return routineDict.count(icon) != 0; }

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;
    void _OnDisable() override;
    void _OnInit() override;

    virtual int32_t RequestEvent() const = 0;
    virtual int32_t RefreshEvent() const = 0;
    virtual int32_t TipsText() const = 0;
    virtual bool& ToggleState() const = 0;
    virtual engine::Ref<VisitCard> MakeCard() = 0;
    // After the cards of a full load were bound.
    virtual void AfterFullLoad(size_t /*cards*/) {}
    virtual void BeforeBind(VisitCard& /*card*/) {}
    // A flight's x beside its mount point.
    virtual float FlightOffsetX() const = 0;
    // Whether the page keeps every flight it made, to stop them all at a full load.
    virtual bool KeepsEveryFlight() const = 0;
    // Whether a full load puts the card list's scroll view back to its start.
    virtual bool ScrollsBackOnLoad() const { return false; }

    void fullLoad(const VisitAll& record);
    void update(const VisitAll& record);
    void addCosts();
    void removeCosts();
    void showCostGrid();
    void labelCostCells(const std::vector<engine::Ref<ItemData6>>& cells);
    void clearCostLabels();
    void playFlights(const engine::Ref<engine::Transform>& mount, int32_t icon);
    void flightStep(engine::Ref<engine::Transform> mount, int32_t icon);
    engine::Ref<GeneralInteractiveView> host();

    std::map<int32_t, rx::DisposablePtr> routineDict;
    std::vector<std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse>> shownCosts_;
    std::vector<engine::Ref<engine::GameObject>> costLable;
    engine::Ref<ResourceTemplateContrl> rCtrl;
    bool costGridLoading_ = false;
    GameEventHandler refresh_;
    bool registered_ = false;
};

class VisitView1 final : public VisitPageBase {
  public:
    static constexpr int32_t TemplateId = 6801600;
    static constexpr int32_t TipsTextId = 6011;
    int32_t initCount = 1;

  protected:
    void _OnDisable() override;
    int32_t RequestEvent() const override;
    int32_t RefreshEvent() const override;
    int32_t TipsText() const override { return TipsTextId; }
    bool& ToggleState() const override;
    engine::Ref<VisitCard> MakeCard() override;
    void AfterFullLoad(size_t cards) override;
    void BeforeBind(VisitCard& card) override;
    float FlightOffsetX() const override { return FlightX; }
    bool KeepsEveryFlight() const override { return true; }
    bool ScrollsBackOnLoad() const override { return true; }
};

class WardView1 final : public VisitPageBase {
  public:
    static constexpr int32_t TemplateId = 6803900;
    static constexpr int32_t TipsTextId = 6012, kFillerTemplate = 11, MAX_IRON_NUM = 8;
    std::vector<engine::Ref<engine::GameObject>> irons;

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;
    int32_t RequestEvent() const override;
    int32_t RefreshEvent() const override;
    int32_t TipsText() const override { return TipsTextId; }
    bool& ToggleState() const override;
    engine::Ref<VisitCard> MakeCard() override;
    void AfterFullLoad(size_t cards) override;
    // The ward's flights start at the card's own place, and a full load lets running ones end.
    float FlightOffsetX() const override { return 0; }
    bool KeepsEveryFlight() const override { return false; }

  private:
    GameEventHandler guide_;
};

void RegisterVisitPages();

}  // namespace qx::features::army
