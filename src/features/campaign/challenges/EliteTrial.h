#pragma once
// The elite trial: maps of trial nodes beaten one after another, each map with a mini map of
// numbered points, tanks on the nodes of the current stage of six and a lock tip on the current
// node; the map's award box once every node is done. Request 217 and its answer; the list request
// comes with whatever opens the screen.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Callback.h"
#include "features/campaign/challenges/EliteTrialLayout.h"
#include "framework/QXBaseBehaviour.h"
#include "network/GameEventManager.h"
#include "protocol/DungeonEliteGroup.h"
#include "protocol/EliteTrialInfo.h"
#include "protocol/QX8_DungeonEliteTrialResponse.h"
#include "rx/Disposable.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXSceneViewer.h"
#include "ui/toolkit/QXPool.h"

namespace qx {
class ResourceTemplateContrl;
}  // namespace qx

namespace qx::features::campaign {

using EliteGroupPtr = std::shared_ptr<com::tolvo::messages::DungeonEliteGroup>;
using EliteNodePtr = std::shared_ptr<com::tolvo::messages::EliteTrialInfo>;

// "({0}/{1})" of a map's nodes done and in all.
std::string EliteProgressText(int32_t num, int32_t maxNum);
// The map award's text: "name" "x" count, joined by ", ".
std::string EliteAwardText(const com::tolvo::messages::DungeonEliteGroup& group);
// Whether a map is finished: every node done and its award claimed.
bool EliteMapFinished(const com::tolvo::messages::DungeonEliteGroup& group);

class EliteTrialMenuItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kName = 1, kProgress = 2, kMark = 102, kLeave = 200;
    EliteGroupPtr Resp;
    qx::Callback<void(engine::Ref<EliteTrialMenuItem>)> OnClickItem;
    void UnSelectItem(bool isSelect);
    void Init(const EliteGroupPtr& group);
    void OnFunction();
    // Presses the item; true when its map is locked, false without a map.
    bool OnSelectItem();
    void Clear() { Resp.reset(); }

  protected:
    void _OnAwake() override;
};

class EliteTrialPassItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kDone = 1, kBeaten = 2, kOpen = 3, kAwards = 12, kPower = 13;
    static constexpr int32_t kDesc = 14;
    EliteNodePtr Resp;
    qx::Callback<void(engine::Ref<EliteTrialPassItem>)> OnClickItem;
    engine::Ref<ResourceTemplateContrl> contrl;
    void Init(const EliteNodePtr& node);
    void PlayBomEffect();
    void OnFunction();

  private:
    bool loading_ = false;
};

class EliteTrialView : public QXSceneViewer<com::tolvo::messages::QX8_DungeonEliteTrialResponse> {
  public:
    static constexpr int32_t SceneId = 97506;
    static constexpr int32_t kTankLayout = 1, kPoints = 2, kMapName = 4, kMapProgress = 5;
    static constexpr int32_t kMenu = 10, kOpenDesc = 12, kLockedDesc = 13, kPointTemplate = 14;
    static constexpr int32_t kMenuPanel = 20, kMenuTemplate = 50, kLockTemplate = 51;
    static constexpr int32_t kDetails = 100, kAwardReady = 101, kAwardText = 102;
    // The two goto actions, greyed while the map has no goto command.
    static constexpr int32_t kGo = 110, kLeaveAndGo = 111;
    static constexpr int32_t kBackground = 200, kNextBackground = 201, kMiniMap = 202;
    static constexpr int32_t kForeground = 301, kNextForeground = 302, kStageEffect = 333;
    static constexpr int32_t kAwardWaiting = 334, kShadowTemplate = 400, kBeatenEffect = 8000;
    static constexpr int32_t kHolder = 9000, kTankRole = 9, kMenuViews = 20;
    static constexpr int32_t kAwardFormat = 7083, kNotOpenHint = 9026, kFinishedTip = 6171;
    static constexpr int32_t kActivityHall = 69011;
    // The slide's distance: the leaving layer goes this far, the coming one starts as far right.
    static constexpr float kMoveWidth = -1920;
    static constexpr const char* kMapNodeKey = "EliteTrialViewKey";
    static constexpr const char* kLockUi = "LockUI";
    static constexpr const char* kShadowName = "tankShadow";

    struct TankGenBind {
        engine::Ref<engine::GameObject> MiniPoint;
        engine::Ref<engine::GameObject> Tank;
    };

    int32_t _mapId = 0;
    std::string _gotoStr;
    std::vector<engine::Ref<EliteTrialMenuItem>> eliteTrialMenuItems;
    std::vector<EliteNodePtr> eliteTrialInfos;
    bool holdingInfos = false;
    std::vector<engine::Ref<EliteTrialMenuItem>> finishMenuItems;
    bool routineRunning = false;
    engine::Ref<engine::GameObject> currentBg, nextBg, currentTf, nextTf;
    engine::Ref<EliteTrialMenuItem> current;
    EliteGroupPtr currentData;
    std::vector<EliteGroupPtr> localCache;
    std::map<int32_t, MiniMapLevelNode> _mapCacheDict;
    std::map<int32_t, TankGenBind> _tankGenDict;
    std::unique_ptr<SceneObjectPool> _miniPointPool, _tankPool;
    engine::Ref<EliteTrialPassItem> _currentLock;
    std::vector<MiniMapSmNode> _genObjects;
    bool needChangeBgImg = false;
    // The random source of new layouts; replaceable so a seeded one can be checked.
    EliteRandom random;

    void OnFunction(int32_t code);
    void ItemClick(const engine::Ref<EliteTrialMenuItem>& item);

    // The layout (its preference key and storage).
    static std::string GetSaveKey(int32_t mapId);
    void SaveData(int32_t mapId, const MiniMapLevelNode& layout);
    void RemoveSaveKey(int32_t mapId);
    void GenMiniNodes(int32_t mapId, const std::vector<EliteNodePtr>& nodes);
    void RecoveryTankObject();
    void CalculateGenTank(const MiniMapLevelNode& layout);
    void GenTankBind(const MiniMapLevelNode& layout);
    void UpdatePassItemData(const std::vector<EliteNodePtr>& nodes);
    void CheckLastLevelSmNode(const MiniMapLevelNode& layout);

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;
    void _OnInit() override;
    void _OnCachePop() override;

  public:
    void HandleGotoExtraEvent(int32_t extraId) override;
    void OnBack() override;

  private:
    void InitMenuItem();
    void IsLock(bool locked);
    void FindOutRangItem(int32_t passes);
    void SelectBound(const engine::Ref<EliteTrialMenuItem>& item);
    void UpdateMenu(const com::tolvo::messages::QX8_DungeonEliteTrialResponse& r, bool collect);
    void Details(const com::tolvo::messages::QX8_DungeonEliteTrialResponse& r);
    void NodeStates(const std::vector<EliteNodePtr>& nodes);
    OutPtr CloseAnimationTip(const InputPtr& param);
    void AnimationFinishItem();
    void Fight(const EliteNodePtr& node);
    void ShowLayout(MiniMapLevelNode& layout, bool changedBg);
    void BindTanks(bool disableAnimator);
    void StageSlide();
    void SetLockTips(const engine::Ref<engine::Transform>& parent, int32_t nodeId);
    engine::Ref<engine::Transform> LockPlaceOfSlot(int32_t slot);
    engine::Ref<engine::GameObject> AcquireTank(const engine::Ref<engine::Transform>& parent);
    void GiveBack(TankGenBind& bind);
    EliteNodePtr NodeOf(int32_t id) const;
    std::vector<EliteNodePtr> ShownNodes() const;
    MiniMapLevelNode* Layout();

    GameEventHandler closeTip_;
    std::shared_ptr<int> handlerToken_ = std::make_shared<int>(0);
    bool loadingTank_ = false;
};

void RegisterEliteTrial();

}  // namespace qx::features::campaign
