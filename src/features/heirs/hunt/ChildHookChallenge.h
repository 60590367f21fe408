#pragma once
// The hunt's two screens on the current leader: the challenge screen (the leader, its rewards,
// the fight through the children's formation panel when the player's level allows) and the
// quick challenge screen (the rewards and cost of a quick kill and how many are left). The hunt
// screen initialises both with its leader and again after every leader merge.
#include <cstdint>
#include <functional>
#include <vector>

#include "features/heirs/hunt/HuntRules.h"
#include "protocol/QX8_ResourceResponse.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx {
class ResourceTemplateContrl;
class ConsumableTemplateContrl;
class ItemData6;
}  // namespace qx

namespace qx::features::heirs {

class ChildHookChallengeView : public QXSceneViewerNoneResponse {
  public:
    static constexpr int32_t SceneId = 69017;
    static constexpr int32_t kName = 1, kPortrait = 2, kAwards = 3, kLevelText = 4, kButton = 5,
                             kLeaderName = 6, kNameRest = 1003;
    static constexpr int32_t kChallengeCode = 100;
    static constexpr int32_t kLevelFormat = 7100, kPlayerLevel = 3;
    // The children's fight formation.
    static constexpr int32_t kChildGeneralType = 1, kChildFight = 45;

    std::function<void()> OnCloseProcess;
    std::function<void()> OnClickButton;
    engine::Ref<ResourceTemplateContrl> awards;
    LeaderRecord leader;

    void Init(const LeaderRecord& record);
    void OnFunction(int32_t code);
    void PlayAnimOff(std::function<void()> callback) override;

  protected:
    void _OnStart() override;

  private:
    void buildAwards();
    bool awardsLoading_ = false;
};

class ChildHookQuikChallengeItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kCellMount = 1;
    std::shared_ptr<hmsg::QX8_ResourceResponse> resource;
    engine::Ref<ItemData6> cell;

    void Init(const std::shared_ptr<hmsg::QX8_ResourceResponse>& r);

  private:
    bool loading_ = false;
};

class ChildHookQuikChallengeView : public QXSceneViewerNoneResponse {
  public:
    static constexpr int32_t SceneId = 69018;
    static constexpr int32_t kCellTemplate = 1, kCells = 2, kLeftGroup = 3, kCost = 4,
                             kCountText = 5, kButton = 6, kLeftText = 8;
    static constexpr int32_t kQuickCode = 100;
    static constexpr int32_t kCountTitle = 6061, kCountFormat = 6189, kLeftTitle = 6177;

    std::vector<engine::Ref<ChildHookQuikChallengeItem>> childHookQuikChallengeItems;
    engine::Ref<ConsumableTemplateContrl> costBar;
    std::function<void()> onButtonClick;
    LeaderRecord leader;

    void Init(const LeaderRecord& record);
    void OnFunction(int32_t code);

  private:
    void buildCost();
    bool costLoading_ = false;
};

void RegisterHuntChallenges();

}  // namespace qx::features::heirs
