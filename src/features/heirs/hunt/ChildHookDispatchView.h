#pragma once
// The hunt's task dispatch screen: the task list (the hunt screen's own list, sorted here in
// place), a task's detail with its restriction, dispatch slots and candidate children, moving
// children between the two grids by tapping or by the server's recommendation, sending them,
// refreshing the list for a cost and dropping finished tasks. Bound to the bandit answer, it
// acts on the detail kind (7) only; the hunt screen passes the list changes in.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "features/heirs/hunt/ChildHookView.h"
#include "network/GameEventManager.h"
#include "protocol/QX8_GeneralResponse.h"

namespace qx {
class QXGeneralCard;
}

namespace qx::features::heirs {

// A place in the candidate grid or in the slot grid; empty without a child.
class ChildHookChildItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kIconMount = 1, kCardTemplate = 100020001;
    static constexpr float kCardScale = 0.8f;

    engine::Ref<QXGeneralCard> IconItem;
    std::shared_ptr<hmsg::QX8_GeneralResponse> child;
    // The grid the item stands in (121 candidates, 122 slots).
    int32_t grid = 0;

    void Init(const std::shared_ptr<hmsg::QX8_GeneralResponse>& c);
    bool Empty() const { return !child; }
    void OneKeyClick();
    void ResetData();
    // A tap: raises the move event with its child and grid; empties itself once the child moved.
    void OnClick();

  private:
    // An empty item is a place, not a button: it takes taps only while it holds a child.
    void takeTaps(bool on);
    bool loading_ = false;
};

class ChildHookDispatchView : public QXSceneViewer<hmsg::QX8_ChildrenBanditResponse> {
  public:
    static constexpr int32_t SceneId = 69019;
    static constexpr int32_t kRows = 1, kRowTemplate = 2, kCostMount = 3, kRefreshButton = 4,
                             kDetail = 70, kTaskName = 71, kRestriction = 72, kMinCandidates = 110,
                             kChildTemplate = 120, kCandidates = 121, kSlots = 122;
    static constexpr int32_t kDetailOpen = 1002, kDetailClose = 1003, kRightClose = 1004;
    static constexpr int32_t kOneKeyCode = 100, kDispatchCode = 101, kRefreshCode = 102;
    static constexpr int32_t kFreeRefreshText = 21302, kRefreshText = 21303;
    static constexpr int8_t kDetailKind = 7;

    static ResourceRecords ItemConditionList;

    std::vector<engine::Ref<ChildHookDispatchItem>> childHookDispatchItems;
    TaskRecord openTask;
    std::vector<engine::Ref<ChildHookChildItem>> childHookChildItems1;
    std::vector<engine::Ref<ChildHookChildItem>> childHookChildItems;
    std::vector<int32_t> selectIds;
    bool notRequset = false;
    std::function<void(const TaskRecord&)> OnDeleteItem;
    engine::Ref<ConsumableTemplateContrl> costBar;

    void Init(const std::shared_ptr<TaskList>& tasks, bool isFinish);
    void SetConsumable(const ResourceRecords& cost);
    void UpdateItemTime(const TaskRecord& task);
    void CloseTaskDetail();
    void CloseRightPanel();
    void RefresRightPanel();
    void OnFunction(int32_t code);
    // The move event's handler: the child goes into the first empty item of the other grid;
    // false when that grid has none.
    bool MoveChild(const std::shared_ptr<hmsg::QX8_GeneralResponse>& c, int32_t from);

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;
    void _OnInit() override;
    void OnLoadedBackgroundComp(engine::Ref<IQXUIBackground> background) override;

  private:
    GameEventHandler moveHandler();
    OutPtr onMove(const InputPtr& input);
    bool detailOpen();
    void bindChildren(int32_t grid, int32_t count,
                      std::vector<engine::Ref<ChildHookChildItem>>& items);
    bool costLoading_ = false;
    ResourceRecords cost_;
};

void RegisterHuntDispatch();

}  // namespace qx::features::heirs
