#pragma once
// What the co-operative road's enemies drop (69093): one recycled row an enemy with its name,
// level and award grid, filled through the game event Idle_Init_DropAwardList that the road
// raises with its list and an x offset for the grids.
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/QXBaseBehaviour.h"
#include "framework/QXRefThriftBehaviour.h"
#include "network/GameEventManager.h"
#include "protocol/HuntingMonster.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx {
class ItemData6;
class ResourceTemplateContrl;
}  // namespace qx

namespace qx::features::campaign {

using MonsterPtr = std::shared_ptr<com::tolvo::messages::HuntingMonster>;
using MonsterList = std::shared_ptr<std::vector<MonsterPtr>>;

class IdleAwardItem : public QXRefThriftBehaviour<com::tolvo::messages::HuntingMonster> {
  public:
    static constexpr int32_t kName = 1, kLevel = 2, kAwards = 3;
    static constexpr int32_t kLevelFormat = 21410, kItemDialog = 79992;
    static constexpr float kItemScale = 0.8f;
    // The award cells' parts hidden in the grid.
    static const std::vector<int32_t>& awardItemShow();

    void UpdateAwards();
    void AwardClick(ItemData6* cell);
    engine::Ref<ResourceTemplateContrl> Grid() const { return rContrl; }

  protected:
    void _OnInit() override;

  private:
    engine::Ref<ResourceTemplateContrl> rContrl;
    bool loading_ = false;
};

class IdleAwardView : public QXSceneViewerNoneResponse {
  public:
    static constexpr int32_t SceneId = 69093;
    static constexpr int32_t kList = 1, kRowTemplate = 100, kViews = 10;

    const std::vector<engine::Ref<IdleAwardItem>>& Items() const { return items; }

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;

  private:
    OutPtr OnInitDropList(const InputPtr& param);

    std::vector<engine::Ref<IdleAwardItem>> items;
    GameEventHandler handler_;
    std::shared_ptr<int> handlerToken_ = std::make_shared<int>(0);
};

// A marker the road's templates place; it has nothing of its own.
class IdleGeneralTeamPosition : public QXBaseBehaviour {};

void RegisterIdleAward();

}  // namespace qx::features::campaign
