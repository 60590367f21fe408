#pragma once
// A concubine's events: the event list (60903) over her record's events with its cards, the event
// screen (60904) over one event with a row per condition, the favour panel it shows while the
// event's favour condition is short, and finishing an event (231 kind 9). Both screens hold the
// list's own objects, so its merges reach them at their next refresh.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "features/heirs/harem/ConcubineRules.h"
#include "protocol/EventAward.h"
#include "protocol/QX8_FamilyResponse.h"
#include "ui/framework/QXSceneViewer.h"
#include "ui/toolkit/AwardGrid.h"
#include "ui/toolkit/ConsumableTemplateContrl.h"
#include "ui/toolkit/QXActionItems.h"
#include "widgets/Controls.h"
#include "widgets/Layout.h"

namespace qx::features::heirs {

class ConcubineUpLVItem;
using EventRecord = std::shared_ptr<cmsg::BelleEvent>;
using AwardRecord = std::shared_ptr<cmsg::EventAward>;
// Whether the player holds every resource of a list.
using HoldsAll =
    std::function<bool(const std::vector<std::shared_ptr<cmsg::QX8_ResourceResponse>>&)>;

// ---- pure rules

// Open events before finished ones (state 1), then by id.
bool EventBefore(const EventRecord& a, const EventRecord& b);
void SortEvents(std::vector<EventRecord>& list);
// A holding condition (a resource list) is met when every resource is held; any other when its
// progress reaches its total.
bool ConditionMet(const cmsg::EventAward& award, const HoldsAll& holds);
// An open event with conditions, every one met.
bool EventReady(const cmsg::BelleEvent& event, const HoldsAll& holds);
// "{colour}{done}[-][00FF00]/{total}[-]": green when done or the event is finished, which also
// shows the total as done.
std::string ProgressText(const cmsg::EventAward& award, int32_t eventState);
// The first condition of type 1 (the favour), or none.
AwardRecord FavourCondition(const cmsg::BelleEvent& event);
// Whether the player holds every resource, through the item cells' check.
bool HoldsResources(const std::vector<std::shared_ptr<cmsg::QX8_ResourceResponse>>& list);

// ---- favour panel

// The favour block shown inside the event screen: hearts and one button per favour item. Its
// full action does nothing (the event screen's finish button takes over).
class ConcubineUpLVPanel : public QXRefBehaviour {
  public:
    static constexpr int32_t kItems = 1, kItemTemplate = 2, kHearts = 3, kFullMark = 4,
                             kBubbles = 5, kHeart = 12;
    std::vector<engine::Ref<ConcubineUpLVItem>> _items;
    std::vector<engine::Ref<widgets::Slider>> _progressList;

    void SetHeartElement(const engine::Ref<widgets::Slider>& slider);
    void UpdateData(const BelleRecord& belle, bool isUpdate);
    void AttributeBubble(const std::vector<std::string>& texts);
};

// ---- event list

class ConcubineEventItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kName = 1, kReward = 2, kPicture = 3, kFinished = 4, kReady = 5,
                             kAwardMount = 10, kFade = 999, kCardTween = 100, kWaitTween = 101;
    static constexpr float kAwardScale = 0.45f;

    EventRecord Response;
    Callback<void(engine::Ref<ConcubineEventItem>)> OnClickItem;
    engine::Ref<ResourceTemplateContrl> resourcePrefabContrl;
    bool isLoading = false;

    void Init(const EventRecord& event);
    void OnFunction(int32_t code);
    void StartStateAnimation();
    void StartCardAnimation();
    void SetItemAlpha(float alpha);
    bool Ready() const { return ready_; }

  private:
    bool ready_ = false;
};

class ConcubineEventListView : public QXSceneViewer<cmsg::QX8_FamilyResponse> {
  public:
    void OnLoadedBackgroundComp(engine::Ref<IQXUIBackground> background) override;
    static constexpr int32_t SceneId = 60903;
    static constexpr int32_t kGrid = 1, kCardTemplate = 2, kHeart = 12, kSlotTemplate = 14,
                             kSpringSpeed = 100;
    static constexpr float kFadeTime = 0.5f, kDefaultSpring = 8;
    static constexpr int kSettleFrames = 5;

    std::vector<engine::Ref<AnimationGlueItem>> animationGlueItems;
    std::vector<engine::Ref<ConcubineEventItem>> concubineEventItems;
    BelleRecord Resp;
    engine::Ref<ConcubineEventItem> _currentItem;
    bool _needPlayAnimation = false;
    int32_t dataCount = 0;

    void SetHeartElement(const engine::Ref<widgets::Slider>& slider);
    void Init(const BelleRecord& belle);
    void FillItem(const std::vector<EventRecord>& list);
    void UpdateData(bool isUpdate);
    void OnClickEventItem();
    void ProcessAnimation();
    // The cards in the order they stand in the grid.
    std::vector<engine::Ref<ConcubineEventItem>> ShownCards() const;
    bool Animating() const { return animating_; }

  private:
    void putCard(const engine::Ref<AnimationGlueItem>& slot, const EventRecord& event, bool entry);
    void bindCard(const engine::Ref<ConcubineEventItem>& card, const EventRecord& event);
    void cardShown();
    void afterFade(engine::Ref<ConcubineEventItem> card);
    void endSorting();
    // Lays the grid out again, its moved slots springing to their places (float 100's strength).
    void glide();
    engine::Ref<widgets::LayoutBase> Grid();
    bool animating_ = false;
};

// ---- event screen

class ConcubineEventProgressItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kId = 1, kName = 2, kProgress = 3, kCostMount = 4, kMet = 5;
    static constexpr float kCostScale = 0.65f, kCellDelay = 0.15f;

    engine::Ref<ConsumableTemplateContrl> _ctrl;
    int32_t _state = 0;
    AwardRecord Resp;

    void Init(const AwardRecord& award, int32_t eventState);
    bool CanFinishState();

  private:
    void showHolding();
    bool costLoading_ = false;
};

class ConcubineEventView : public QXSceneViewer<cmsg::QX8_FamilyResponse> {
  public:
    void OnLoadedBackgroundComp(engine::Ref<IQXUIBackground> background) override;
    static constexpr int32_t SceneId = 60904;
    static constexpr int32_t kBackground = 1, kName = 2, kFinished = 3, kReward = 4, kDesc = 5,
                             kFinish = 6, kAwardMount = 7, kNoAwards = 8, kRows = 10,
                             kRowTemplate = 11, kHeart = 12, kFavourPanel = 50, kAltBackground = 51;
    static constexpr int8_t kFinishKind = 9;
    // Said when Finish is pressed before every condition is met (the key shows greyed).
    static constexpr int32_t kNotReadyHint = 7119;
    static constexpr float kAwardScale = 0.65f;

    std::function<void()> OnCloseCallBack;
    engine::Ref<ResourceTemplateContrl> resourcePrefabContrl;
    bool isLoading = false;
    std::vector<engine::Ref<ConcubineEventProgressItem>> concubineEventProgressItems;
    EventRecord Resp;
    std::optional<int32_t> _backgroundId;
    bool finishReady = false;

    void SetHeartElement(const engine::Ref<widgets::Slider>& slider);
    void Init(const EventRecord& event);
    void UpdateData();
    void UpdateLvPanelData(const BelleRecord& belle, bool isUpdate);
    AwardRecord GetFavorItem() const;
    void OnFunction(int32_t code);
    void OnChangeBackground();
    void OnChangeBackground1();
    void OnBack() override;
    engine::Ref<ConcubineUpLVPanel> FavourPanel();

  protected:
    void _OnAwake() override;
    void _OnInit() override;

  private:
    bool breachSeen_ = false;
    EventRecord breachFor_;
};

void RegisterConcubineEvents();

}  // namespace qx::features::heirs
