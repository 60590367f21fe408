#pragma once
// The daily screen (60401): the quest tab follows the quest store change by change, the daily
// tab shows the activity degree, the day's activities in their order and the award boxes.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "app/social/TaskManager.h"
#include "data/BaseUpdateManger.h"
#include "framework/QXBaseBehaviour.h"
#include "framework/QXRefThriftBehaviour.h"
#include "protocol/ActiveAwardResponse.h"
#include "protocol/ActiveDegreeResponse.h"
#include "protocol/ActiveMsgResponse.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx {
class ItemData6;
}

namespace widgets {
class ScrollView;
}  // namespace widgets

namespace qx::features::activity {

// The daily list's order: claimable first, then open, then done; by id within each.
struct DailyOrder {
    static int32_t Key(int32_t state) { return state == 1 ? -1 : state; }
    bool operator()(const com::tolvo::messages::ActiveMsgResponse& a,
                    const com::tolvo::messages::ActiveMsgResponse& b) const {
        if (Key(a.get_State()) != Key(b.get_State()))
            return Key(a.get_State()) > Key(b.get_State());
        return a.get_Active_id() < b.get_Active_id();
    }
};
// The quest list's order: higher state first, by id within a state.
struct QuestOrder {
    bool operator()(const com::tolvo::messages::QuestResponse& a,
                    const com::tolvo::messages::QuestResponse& b) const {
        if (a.get_QuestState() != b.get_QuestState())
            return a.get_QuestState() > b.get_QuestState();
        return a.get_QuestID() < b.get_QuestID();
    }
};

class DialyViewItem : public QXRefThriftBehaviour<com::tolvo::messages::ActiveMsgResponse> {
  public:
    static constexpr int32_t kName = 1, kIcon = 2, kProgress = 3, kComplete = 5, kButton = 6,
                             kAwardBack = 10, kAwards = 11, kDoneTween = 12, kHidden = 13;
    std::vector<engine::Ref<ItemData6>> items;
    int32_t cacheState = -1;
    std::function<void(DialyViewItem&)> OnTapButton;
    void OnFunction();

  protected:
    void _OnInit() override;
};

class DailyAwardBoxItem : public QXRefThriftBehaviour<com::tolvo::messages::ActiveAwardResponse> {
  public:
    static constexpr int32_t kTrigger = 1, kOpened = 4, kGlow = 5, kDefaultIcon = 10061;
    bool mInited = false;
    bool cacheGotState = false;
    int32_t degree = 0;
    void OnFunction();

  protected:
    void _OnInit() override;
};

class TaskListItem : public QXRefThriftBehaviour<com::tolvo::messages::QuestResponse> {
  public:
    static constexpr int32_t kName = 1, kDesc = 2, kProgress = 3, kButton = 4, kMore = 5,
                             kFirst = 10, kMoreAwards = 11;
    std::vector<engine::Ref<ItemData6>> items;
    std::vector<engine::Ref<ItemData6>> firstItem;
    std::function<void(TaskListItem&)> OnGetAward;
    void OnFunction();

  protected:
    void _OnInit() override;
};

class NewDailyViewer : public QXSceneViewer<com::tolvo::messages::ActiveDegreeResponse>,
                       public IUpdateListener<QuestResponsePtr, int32_t> {
  public:
    static constexpr int32_t SceneId = 60401;
    static constexpr int32_t kQuestTab = 1, kDailyTab = 2, kQuestPage = 10, kQuestScroll = 11,
                             kQuestTable = 12, kDailyPage = 20, kDailyScroll = 21, kDailyGrid = 22,
                             kWelfare = 23, kBar = 40, kDegree = 41, kOneKey = 200, kQuestRow = 100,
                             kDailyRow = 101;
    static constexpr int32_t kRemoveTween = 100, kDoneTween = 101;
    static constexpr float kSwitchDelay = 0.2f, kDebounce = 2.f;

    struct TaskUpdateAction {
        QuestResponsePtr item;
        int32_t key = 0;
        EUpdateType type = EUpdateType::Update;
    };

    int32_t currentKeyCode = 0;
    std::vector<engine::Ref<TaskListItem>> tasks;
    std::vector<engine::Ref<DialyViewItem>> dialys;
    std::vector<engine::Ref<DailyAwardBoxItem>> dialyAwards;
    std::deque<TaskUpdateAction> updateQueue;
    bool isUpdateTask = false;
    // The scroll view whose clamping to its panel is off while rows come and go, back on at the
    // end of the frame that reaches `resetTime` (0: nothing pending).
    engine::Ref<widgets::ScrollView> currentScrollView;
    float delyTime = 0.5f;
    float resetTime = 0;

    void OnSwitch(int32_t index);
    void OnFunction(int32_t keyCode);
    void OnClickOneKey();
    void DealyInvoke();
    void DealyRequest();

    void UpdateItem(const QuestResponsePtr& item, const int32_t& key, EUpdateType type) override;
    void UpdateItemList(Map&) override {}

  protected:
    void _OnAwake() override;
    void _OnStart() override;
    void _OnDestroy() override;
    void _OnInit() override;
    void HandleGotoExtraEvent(int32_t extraId) override;
    void LateUpdate() override;

  private:
    // Tab `index` drawn as the chosen one, without running its trigger.
    void markTab(int32_t index);
    // Clamping of scroll view `scroll` off for `seconds` (0: to the end of this frame); its spring
    // stopped first when `stopSpring`.
    void SuspendClamp(int32_t scroll, float seconds, bool stopSpring);
    void BindActivity(const engine::Ref<DialyViewItem>& row,
                      const std::shared_ptr<com::tolvo::messages::ActiveMsgResponse>& a);
    void BindQuest(const engine::Ref<TaskListItem>& row, const QuestResponsePtr& q,
                   float clampSeconds);
    void createDialyList();
    void createTaskList();
    void callUpdateTaskList();
    void processTaskUpdateAction(const TaskUpdateAction& action);
    void SortDaily();
    void SortQuests();
    void Next();
    bool switchAsked_ = false;
};

void RegisterNewDailyViewer();

}  // namespace qx::features::activity
