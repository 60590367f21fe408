#pragma once
// The co-operative road: a chain of stages, each held by an enemy tank. The player (with an
// invited ally) sets their power against the tank's in a short fight the screen plays out over
// five seconds; the server decides the stage. Passed stages fill accumulated awards, passed ones
// can be swept, and the idle drops open from here. Request 200 and its answer.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Callback.h"
#include "framework/QXBaseBehaviour.h"
#include "network/GameEventManager.h"
#include "protocol/HeapAward.h"
#include "protocol/QX8_HuarongRoad.h"
#include "protocol/QX8_HuarongRoadAllResponse.h"
#include "rx/Disposable.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx {
class ResourceTemplateContrl;
class ItemData6;
}  // namespace qx

namespace qx::features::campaign {

class MultiplayerCampaignModeInviteView;
class SuppressTipView;

using RoadPtr = std::shared_ptr<com::tolvo::messages::QX8_HuarongRoad>;
using HeapPtr = std::shared_ptr<com::tolvo::messages::HeapAward>;

// A power text as the server sends it: a whole number, else 0 (logged by the caller's name).
int64_t ReadRoadPower(const std::optional<std::string>& text, const char* what);
// One second of the road's fight: the enemy's bar after it with `timeLeft` seconds left of
// five, and the damage shown. An enemy of no power leaves an empty bar.
struct RoadTick {
    float slider = 0;
    int64_t damage = 0;
};
RoadTick RoadFightTick(int64_t power, int64_t enemy, float timeLeft);

class MultiplayerCampaignMode1LayerItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kFrame = 1, kName = 2, kPassed = 3;
    static constexpr int32_t kPassedSprite = 25010200, kCurrentSprite = 25010201;
    RoadPtr Response;
    qx::Callback<void(engine::Ref<MultiplayerCampaignMode1LayerItem>, bool)> CurrentProgress;
    int32_t Index = 0;
    void Init(const RoadPtr& d, int32_t type);
    void CurrentLayer(bool isInit);
    void UpdateData();
    void FristLayerStyle();
};

class MultiplayerCampaignMode1BackgroundPanel : public QXRefBehaviour {
  public:
    static constexpr int32_t kItemTemplate = 101, kItemParent = 30;
    std::vector<engine::Ref<MultiplayerCampaignMode1LayerItem>> layerItems;
    std::vector<RoadPtr> newPassDataList;
    int32_t index = 0;
    void FillPassData(
        const std::vector<RoadPtr>& passDataList,
        const qx::Callback<void(engine::Ref<MultiplayerCampaignMode1LayerItem>, bool)>& progress,
        int32_t type);
    engine::Ref<MultiplayerCampaignMode1LayerItem> FindItem() const;
    engine::Ref<MultiplayerCampaignMode1LayerItem> FindItem(const RoadPtr& passItem) const;
};

class MultiplayerCampaignMode1BattleContrl : public QXRefBehaviour {
  public:
    static constexpr int32_t kSurface = 1, kSlider = 601, kDamage = 602;
    int32_t _enemyTankId = 1000;
    engine::Ref<engine::GameObject> targetTankSceneObj;
    engine::Ref<engine::GameObject> GetTankObj() const { return targetTankSceneObj; }
    void InitEnemy(bool isInt, std::function<void()> onFinish);
    void StartFight(IQXRefData* mineGo, IQXRefData* allyGo, float tankSlider,
                    const std::function<void()>& onEnd);
};

class MultiplayerCampaignMode1AccumulativeItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kCount = 1, kCell = 2, kCountFormat = 1005, kCellTemplate = 100010000;
    HeapPtr Response;
    engine::Ref<ItemData6> AwardItem;
    int32_t TipParentNode = 0;
    void Init(const HeapPtr& d);
};

// A copy of an award icon flies to `to` (world space), pauses, swells and fades away; the wait
// is `owner`'s.
void FlyAwardIcon(engine::GameObject& copy, engine::Vector3 to, QXBaseBehaviour& owner);

class MultiplayerCampaignMode1View
    : public QXSceneViewer<com::tolvo::messages::QX8_HuarongRoadAllResponse> {
  public:
    static constexpr int32_t SceneId = 97503;
    static constexpr int32_t kHeapList = 1, kHeapTemplate = 2, kDrops = 3, kMyPower = 10;
    static constexpr int32_t kEnemyPower = 11, kAllyPower = 12, kFight = 24, kInvite = 25;
    static constexpr int32_t kSweep = 26, kOther = 27, kClaim = 28, kFail = 29, kFailText = 30;
    static constexpr int32_t kTint1 = 200, kTint2 = 201, kCardTemplate = 300, kMineParent = 301;
    static constexpr int32_t kAllyParent = 302, kController = 500, kBackground = 1000;
    static constexpr int32_t kBackground2 = 1001, kFirstPoint = 3000, kLastPoint = 3003;
    static constexpr int32_t kFlyParent = 5001;
    static constexpr int32_t kPreviewTitle = 6126, kFailFormat = 6282;
    static constexpr int32_t kInviteScreen = 69074, kSweepScreen = 68025, kResultsScreen = 68015;
    static constexpr int32_t kIdleScreen = 69093;
    static constexpr float kFightSeconds = 5, kAnswerTimeout = 10;

    std::vector<RoadPtr> passDataList;
    int32_t sweepLayerId = 0;
    int32_t _allyUserId = 0;
    int64_t _myFightPower = 0, _friendFightPower = 0, _enemyFightPower = 0;
    float time = 0;
    float tankSlider = 1;
    int32_t _tankPoint = kFirstPoint;
    int32_t _type = 0;
    int32_t huarongId = 0;

    void OnFunction(int32_t code);
    void OnUpdate();
    void OnLookAtUpdate();
    void CurrentProgressPass(const engine::Ref<MultiplayerCampaignMode1LayerItem>& item,
                             bool isInit);
    void FillPassData(int32_t type);
    const engine::Ref<MultiplayerCampaignMode1LayerItem>& Current() const { return current; }
    IQXRefData* MineCard() const { return _mineGo.Get(); }
    IQXRefData* AllyCard() const { return _allyGo.Get(); }
    const std::vector<engine::Ref<MultiplayerCampaignMode1AccumulativeItem>>& Heaps() const {
        return accumulativeItems;
    }
    int32_t Flights() const { return flights_; }

  protected:
    void _OnAwake() override;
    void _OnStart() override;
    void _OnInit() override;
    void _OnDestroy() override;

  private:
    void FillAccumulativeAward(bool fly);
    void Fly(const engine::Ref<MultiplayerCampaignMode1AccumulativeItem>& item);
    void StartFightPresentation();
    void ShowFightFailOrPass(float slider);
    void EnableTriggers();
    void SweepState();
    engine::Ref<QXRefData> Gen_CharInfo(int32_t parentId, bool isAlly,
                                        const std::function<int32_t(int32_t)>& number,
                                        const std::string& name);
    void InitCharInfo(IQXRefData& card, const std::function<int32_t(int32_t)>& number,
                      const std::string& name, bool isAlly);
    OutPtr OnSuppressSendTip(const InputPtr& input);

    std::vector<engine::Ref<MultiplayerCampaignMode1AccumulativeItem>> accumulativeItems;
    engine::Ref<QXRefData> _mineGo, _allyGo;
    engine::Ref<engine::GameObject> _tankObj;
    engine::Ref<MultiplayerCampaignMode1BackgroundPanel> currentBackground;
    engine::Ref<MultiplayerCampaignMode1LayerItem> current;
    engine::Ref<ResourceTemplateContrl> contrl;
    bool loadingAwards_ = false;
    engine::Ref<MultiplayerCampaignModeInviteView> inviteView;
    engine::Ref<SuppressTipView> suppressView;
    GameEventHandler suppressSend_;
    std::shared_ptr<int> handlerToken_ = std::make_shared<int>(0);
    rx::DisposablePtr answerTimeout_;
    int32_t flights_ = 0;
    std::vector<HeapPtr> lastHeaps_;
};

void RegisterRoadCampaign();

}  // namespace qx::features::campaign
