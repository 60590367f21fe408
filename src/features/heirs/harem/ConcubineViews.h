#pragma once
// The concubines: the list (60901) that holds every concubine record and merges each update
// into it, its cards with the heart row, the attribute summary (6090101), the concubine screen
// (60902) over the card's own record, and the favour screen (97303) whose item buttons give
// favour items by tap or hold (231 kind 7, kind 12 at the longest hold).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/Time.h"
#include "features/heirs/harem/ConcubineRules.h"
#include "protocol/ChildrenData.h"
#include "protocol/QX8_FamilyResponse.h"
#include "protocol/UpdateBelleResource.h"
#include "ui/framework/AcquisitionTip.h"
#include "ui/framework/QXSceneViewer.h"
#include "ui/toolkit/ConsumableTemplateContrl.h"
#include "ui/toolkit/QXActionItems.h"
#include "ui/toolkit/item/ItemData6.h"
#include "widgets/Controls.h"

namespace qx::features::heirs {

namespace fmsg = com::tolvo::messages;

// Binds the heart row (template `heart` under `parent`) for the level.
void BindHearts(IQXRefDataBehaviour& owner, int32_t parent, int32_t heart,
                std::vector<engine::Ref<widgets::Slider>>& hearts, int32_t relationLevel,
                int32_t relationMaxLevel, int32_t size = 0);

class ConcubineListItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kRelation = 1, kPortrait = 3, kRelationSprite = 4, kChildren = 6,
                             kHearts = 7, kWinBar = 8, kWinText = 9, kWonName = 10, kUnwonName = 11,
                             kHeart = 12, kChildIcon = 13, kEntryTween = 100;
    static constexpr int32_t kGuideBase = 300000;

    BelleRecord Resp;
    std::vector<engine::Ref<widgets::Slider>> _progressList;
    std::vector<engine::Ref<widgets::Sprite>> _childs;
    Callback<void(int32_t)> OnPrev, OnNext;
    Callback<void(engine::Ref<ConcubineListItem>)> OnDragScroll;

    void Init(const BelleRecord& d);
    void UpdateData(const fmsg::BelleData& update);
    void UpdateProgressData();
    void OnFunction(int32_t code);
    void OpenConcubineView(bool isToggle);
    void OnReset();
    void SetFunctionId();
    void StartCardAnimation();
};

class ConcubineListView : public QXSceneViewer<fmsg::QX8_FamilyResponse> {
  public:
    void OnLoadedBackgroundComp(engine::Ref<IQXUIBackground> background) override;
    static constexpr int32_t SceneId = 60901;
    static constexpr int32_t kList = 10, kCardTemplate = 11, kSlotTemplate = 14;
    static constexpr int8_t kConcubines = 1, kSummary = 11;
    static constexpr int32_t kSummaryScreen = 6090101;

    std::vector<engine::Ref<ConcubineListItem>> concubineItems;
    std::vector<engine::Ref<AnimationGlueItem>> animationGlueItems;

    static constexpr float kScrollStrength = 10;

    void FillItem(std::vector<BelleRecord> list);
    // Springs the card to the middle of the list, then opens its screen.
    void ScrollAndOpen(const engine::Ref<ConcubineListItem>& card);
    void OnPrev(int32_t id);
    void OnNext(int32_t id);
    void OnFunction(int32_t code);
    engine::Ref<ConcubineListItem> CardOf(int32_t id) const;

  protected:
    void _OnInit() override;

  private:
    void step(int32_t id, int by);
    void putCard(const engine::Ref<AnimationGlueItem>& slot, const BelleRecord& d);
    int32_t scrolls_ = 0;
};

class ConcubineAttributeView : public QXSceneViewer<fmsg::QX8_FamilyResponse> {
  public:
    void OnLoadedBackgroundComp(engine::Ref<IQXUIBackground> background) override;
    static constexpr int32_t kList = 1, kLabelTemplate = 2;
    std::vector<engine::Ref<widgets::Label>> labels;

  protected:
    void _OnInit() override;
};

class ConcubineView : public QXSceneViewer<fmsg::QX8_FamilyResponse>,
                      public IConcubineRelationSource {
  public:
    void OnLoadedBackgroundComp(engine::Ref<IQXUIBackground> background) override;
    static constexpr int32_t SceneId = 60902;
    static constexpr int32_t kUnwon = 1, kWon = 2, kClan = 100, kName = 101, kTrait = 102,
                             kTalk = 104, kDesc = 105, kChildren = 106, kChildIcon = 107,
                             kAttrUnwon = 108, kAttrTemplate = 109, kCostMount = 110,
                             kCostBar = 111, kCostText = 112, kFigureMount = 113, kAttrWon = 200,
                             kNotFull = 201, kFull = 202, kRelationName = 203, kNextRelation = 204,
                             kFavourAttrs = 205, kFavourText = 206, kHearts = 207, kFullMark = 208,
                             kNotFullMark = 209, kHeart = 12, kAttr2Won = 220, kAttr2Unwon = 221,
                             kCellAmount = 8;
    static constexpr int32_t kPrevCode = 201, kNextCode = 202, kFavourCode = 104;
    static constexpr int32_t kEventCode = 100, kCurrentEventCode = 101, kInteractionCode = 102,
                             kEventListCode = 103;
    static constexpr int32_t kFavourScreen = 97303, kInteractionScreen = 6090203;
    static constexpr int32_t kFigureType = 13;
    // Child icon and text pairs: sprites 10 to 19, texts 20 to 29.
    static constexpr int32_t kMaxChildPairs = 10;
    static constexpr int32_t kTalkShown = 600, kTalkHidden = 601, kFigureTapped = 602,
                             kOpenAfterScroll = 800, kOpenStepping = 801;
    static constexpr int32_t kTalkEvent = 2, kOwnSide = 1;
    static constexpr int32_t kChildInfoMount = 999, kChildInfoTemplate = 6090201,
                             kChildInfoAnchor = 1;
    // The gap between the tapped icon's centre and the near edge of its info panel.
    static constexpr float kChildInfoOffset = 34.f;

    BelleRecord _current;
    Callback<void(int32_t)> OnPrev, OnNext;
    std::string lastAttbrite;
    std::vector<engine::Ref<widgets::Slider>> _progressList;
    std::vector<engine::Ref<widgets::Label>> _attbrites, _attbrites2, _attbrites1;
    std::map<int32_t, engine::Ref<engine::GameObject>> _dict;
    engine::Ref<engine::GameObject> _cur;
    engine::Ref<ConsumableTemplateContrl> costBar;
    // The cost cell's own tap, set as each cell is built.
    std::function<void()> onAdd;
    std::vector<engine::Ref<widgets::Sprite>> _childs;
    std::map<const widgets::Sprite*, std::shared_ptr<fmsg::ChildrenData>> _childDict;
    // The open child info panel, empty when none.
    engine::Ref<engine::GameObject> childInfo;

    void Init(const BelleRecord& d);
    // The list card's heart template, taken only when this screen's own template has none.
    void SetHeartElement(const engine::Ref<widgets::Slider>& slider);
    void UpdateData();
    void OnFunction(int32_t code);
    // The opening: 801 while stepping, 800 after the list's scroll; the talk line follows.
    void OpenViewAnimation(bool isToggle);
    void TalkContent();
    void DealyAnimation();
    void OnClickBeauty();
    // The cost button: a tap on the winning cost's cell.
    void ClickCostItem();
    void ClickChildItem(const engine::Ref<widgets::Sprite>& sprite);
    std::string LastAttbrite() const override { return lastAttbrite; }
    // The image id whose figure is loading, 0 when none.
    int32_t LoadingFigure() const { return loadingImage_; }

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;

  private:
    void openCurrentEvent();
    void showChilds();
    void showFigure();
    void showAttributes();
    void acquireItem();
    void showCost(const engine::Ref<ItemData6>& cell);
    int32_t loadingImage_ = 0;
    std::set<int32_t> failedFigures_;
    bool costLoading_ = false;
    // Bumped per info panel asked for: a panel arriving after a newer request is dropped.
    int32_t childInfoLoads_ = 0;
};

class ConcubineUpLVItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kName = 1, kButton = 2, kCellMount = 3, kFavour = 4, kOwned = 5;
    static constexpr int32_t kMaxHoldText = 359, kIntervalText = 360, kFavourFormat = 6246;
    static constexpr float kLongPressTime = 0.25f;
    static constexpr int8_t kUse = 7, kUseMost = 12;

    int32_t Index = 0, ConcubineId = 0;
    float longPressingTime = 0, longPressingMaxTime = 3, longPressingIntervalTime = 0,
          longPressingIntervalMaxTime = 0.3f, pressTime = 0;
    bool isPress = false, isLongPress = false, WaitServerCallBack = false, IsFull = false;
    Callback<void()> OnFullTrigger;
    engine::Ref<ItemData6> item;
    std::shared_ptr<fmsg::UpdateBelleResource> Resp;

    void Init(const std::shared_ptr<fmsg::UpdateBelleResource>& d);
    void OnFunction(int32_t code);
    void OnFunctionRelease();
    void StopLongPress();
    void OnPressHanle();
    // The answer was bound: the next repeat may go; a full favour ends the hold.
    void Rebound(bool full);
    // One frame of the hold.
    void Tick(float dt);

  protected:
    void _OnAwake() override;
    void Update() override { Tick(engine::Time::deltaTime()); }

  private:
    void send(int8_t kind);
    void count();
    bool cellLoading_ = false;
};

// Binds the record's favour item buttons (parent / template); `onFull` is what a press does while
// the favour is full (empty: nothing). An update releases each button for its next use.
void BindFavourItems(IQXRefDataBehaviour& owner, int32_t parent, int32_t templ,
                     std::vector<engine::Ref<ConcubineUpLVItem>>& items, const BelleRecord& belle,
                     bool isUpdate, bool full, Callback<void()> onFull);
// Floats attribute texts up from the mount `el` (the favour screens' bubbles).
void FloatAttributeBubbles(IQXRefDataBehaviour& owner, int32_t el,
                           const std::vector<std::string>& texts);

class ConcubineUpLVView : public QXSceneViewer<fmsg::QX8_FamilyResponse> {
  public:
    void OnLoadedBackgroundComp(engine::Ref<IQXUIBackground> background) override;
    static constexpr int32_t SceneId = 97303;
    static constexpr int32_t kItems = 1, kItemTemplate = 2, kHearts = 3, kFullMark = 4,
                             kBubbles = 5, kHeart = 12;
    BelleRecord resp;
    std::vector<engine::Ref<ConcubineUpLVItem>> _items;
    std::vector<engine::Ref<widgets::Slider>> _progressList;

    void SetHeartElement(const engine::Ref<widgets::Slider>& slider);
    void Init(const BelleRecord& d);
    void UpdateData(bool isUpdate);
    // Floats the texts as bubbles at element 5.
    void AttributeBubble(const std::vector<std::string>& texts);
};

void RegisterConcubines();

}  // namespace qx::features::heirs
