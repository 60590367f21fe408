#pragma once
// The bandit hunt's home screen: the current leader with its rewards, a treasure box that fills
// with the hang-up time, and the tasks children are out on, each counting down. It asks for its
// data (233 kind 0) when it wakes, keeps the leader and the task list as the hunt's shared
// state, merges every bandit answer into them and passes the merged leader on to the challenge
// screens that are open.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Transform.h"
#include "features/heirs/hunt/HuntRules.h"
#include "protocol/QX8_ChildrenBanditResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx {
class ResourceTemplateContrl;
class ConsumableTemplateContrl;
}  // namespace qx

namespace qx::features::heirs {

using ResourceRecords = std::shared_ptr<std::vector<std::shared_ptr<hmsg::QX8_ResourceResponse>>>;

// The bandit request's kinds.
inline constexpr int8_t kBanditOpen = 0, kBanditFight = 1, kBanditCollect = 2, kBanditQuick = 3,
                        kBanditSpeedUp = 5, kBanditRefresh = 6, kBanditDetail = 7,
                        kBanditDispatch = 8, kBanditClaim = 9;

// A task row, on the hunt screen and on the dispatch screen.
class ChildHookDispatchItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kIcon = 1, kTime = 2, kName = 3, kAwards = 20, kCost = 21,
                             kOfferedMark = 30, kRunningButton = 31, kDoneMark = 32;
    static constexpr int32_t kOpenCode = 100, kSpeedUpCode = 101, kClaimCode = 102;
    static constexpr int32_t kDoneText = 6269;

    TaskRecord Resp;
    std::function<void()> OnClickItem;
    std::function<void(const TaskRecord&)> OnOpenTask;
    int32_t showSencondTime = 3599;
    engine::Ref<ResourceTemplateContrl> awards;
    engine::Ref<ConsumableTemplateContrl> costBar;

    void Init(const TaskRecord& task);
    void UpdateTime();
    void OnItemClick();
    void OnFunction(int32_t code);

  private:
    void buildAwards();
    void buildCost();
    bool awardsLoading_ = false, costLoading_ = false;
};

class ChildHookView : public QXSceneViewer<hmsg::QX8_ChildrenBanditResponse> {
  public:
    static constexpr int32_t SceneId = 97310;
    static constexpr int32_t kChallengeScreen = 69017, kQuickScreen = 69018,
                             kDispatchScreen = 69019;
    static constexpr int32_t kLeaderName = 1, kBox = 2, kAwards = 3, kDescription = 4,
                             kHangUpSlider = 5, kHangUpTime = 6, kLootTemplate = 7, kLootParent = 8,
                             kTaskGroup = 15, kFullMark = 16, kRowTemplate = 50, kRows = 51,
                             kBackground = 888, kSkirmish = 900;
    // Integer values of the template: the hang-up thresholds and the box's three sprites.
    static constexpr int32_t kLowSeconds = 29, kHighSeconds = 30, kBoxEmpty = 20, kBoxHalf = 21,
                             kBoxFull = 22;
    static constexpr int32_t kChallengeCode = 100, kQuickCode = 101, kDispatchCode = 102,
                             kCollectCode = 103;
    static constexpr int32_t kLootSprites = 10019, kHiddenCellParts = 100105, kCellDialog = 79992;
    static constexpr float kAwardScale = 0.6f;

    LeaderRecord childrenKillBandit;
    std::shared_ptr<TaskList> childrenTaskInfo;
    ResourceRecords childrenTaskInfoRefresResource;
    ResourceRecords itemConditionList;
    TaskList childrenTasks;
    int32_t imgId = 0;
    std::vector<engine::Ref<ChildHookDispatchItem>> childHookDispatchItems;
    std::vector<engine::Ref<engine::GameObject>> lootPool;
    engine::Ref<engine::Transform> boxNode;
    engine::Ref<ResourceTemplateContrl> awards;

    void OnFunction(int32_t code);
    // One loot icon from `start` (a world point of the UI camera) into the box.
    void OnDropItem(engine::Vector3 start);
    void UpdateChildrenKillBanditData(const hmsg::ChildrenKillBandit& record);
    void UpdateChildrenTaskInfoData(int8_t respType, const TaskList& tasks);
    void ShowDispatchItem();
    // The hang-up time as the box shows it now.
    int32_t HangUpSecond() const;
    bool HangUpTicking() const { return hangUpTick_ != nullptr; }
    bool TaskTicking() const { return taskTick_ != nullptr; }
    void SetLayer(int layer, int level) override;

  protected:
    void _OnAwake() override;
    void _OnStart() override;
    void _OnInit() override;

  private:
    void showLeader();
    void buildAwards();
    void hangUpTick();
    void taskTick();
    void reinitChallenges();
    void landLoot(engine::Ref<engine::GameObject> icon);
    int32_t value(int32_t id, int32_t fallback);

    rx::DisposablePtr hangUpTick_, taskTick_;
    bool awardsLoading_ = false;
};

void RegisterHuntScreen();

}  // namespace qx::features::heirs
