#pragma once
// The clan war's map (68070; its guided variant 68069, whose template has no element 5000): a
// scrollable map of the war's points, the point menu, the leaders of the own base and No. 1
// point, the fight-state banner and a bar of function buttons. It holds no war data: it starts
// and stops the controller and draws what the controller's events carry.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/GameObject.h"
#include "framework/QXBaseBehaviour.h"
#include "network/GameEventManager.h"
#include "protocol/ClanFightPointLeader.h"
#include "protocol/ClanFightPointResponse.h"
#include "rx/Disposable.h"
#include "shell/mainui/MiniChatLoan.h"
#include "state/StateValues.h"
#include "ui/framework/QXSceneViewer.h"
#include "ui/toolkit/QXNavigation.h"
#include "ui/toolkit/QXPool.h"

namespace qx::features::clanwar {

class ClanFightMapItem;
class ClanFightMapView;
class ClanFightPointMenu;

// A function button of the map's bar: its row's id, less the bar's base, is the screen's key.
class ClanFightMapMenuItem : public QXMenuItem {
  public:
    static constexpr int32_t kName = 2;
    static constexpr int32_t kKeyBase = 68070000;
    ClanFightMapView* Owner = nullptr;
    void OnFunction() override;

  protected:
    void _OnInit() override;
};

class ClanFightPlayerAvata;

class ClanFightMapView : public QXSceneViewerNoneResponse, public IPlayerUpdateListener {
  public:
    static constexpr int32_t SceneId = 68070, GuideSceneId = 68069;
    // Elements.
    static constexpr int32_t kGuideObject = 1, kMap = 3, kBanner = 4, kBaseLeader = 5,
                             kNo1Leader = 6, kBar = 10, kBarCell = 11, kAvatar = 20, kBarGrid = 200,
                             kChatMount = 678, kNodeTemplate = 999, kMenu = 1000, kOfficeTip = 1009,
                             kStationTip = 1010, kOrdinary = 5000, kItemBase = 100;
    // A leader card's own element: the look of a point nobody holds.
    static constexpr int32_t kLeaderEmpty = 3, kNoLeaderName = 22740;
    static constexpr int32_t kLowLevel1 = 1104, kLowLevel2 = 1105, kLowLevel3 = 1106;
    // Programmatic presses.
    static constexpr int32_t kPointFunctionBase = 100018010, kBaseFunction = 68070701,
                             kLinkedFunction = 68070702;
    // Constants.
    static constexpr int32_t kMinLevel = 41002, kLevelHint = 22753, kLinkedPoints = 22749,
                             kNoLeaderHint = 22744, kTeamListGoto = 9019, kGuideEndGoto = 9024,
                             kClanOutGoto = 9027;
    // The war's banner (the animation screen).
    static constexpr int32_t kAnimScene = 68100;
    static constexpr int32_t kGuideShown = 11680;
    static constexpr int8_t kBarGroup = 30;
    static constexpr int kNodesPerFrame = 10;
    static constexpr int8_t kDonationQuery = 38;

    static bool& IsSelfMoving();

    engine::Ref<ClanFightMapItem> GetPoint(int32_t pointId);
    engine::Ref<ClanFightPointMenu> GetMenu();
    bool MoveToPoint(int32_t pointId);
    void ShowMenu(const engine::Ref<ClanFightMapItem>& item);
    void HideMenu();
    void ShowTips(engine::Ref<engine::GameObject> obj);
    void HideTips(engine::Ref<engine::GameObject> obj);
    // Element 1 shows past guide 11680; told at the start and at every change of the guide id.
    void GuideChange(int32_t guideId);
    // A bar row's own goto command, under the same level check as the map's keys.
    void RunBarCommand(const std::string& cmd);
    void LevelTip();
    void OpenCloud() {}
    // The guided war's end: its last step (the avatar marches from point 38 to point 3 first) and
    // the tutorial's skip. Both leave the war and close the guided map; then goto text 9024.
    void CloseGuide();
    void SkipGuide();
    OutPtr OnGuideSkip(const InputPtr& input);
    bool GuideEnded() const { return guideEnded_; }

    bool Inited() const { return mInited; }
    int32_t CurrentStation() const { return currentStationPointId; }
    bool NodesBuilt() const { return nodesBuilt_; }
    const std::vector<engine::Ref<ClanFightMapMenuItem>>& Bar() const { return mList; }

    // A focus request follows its target for the request's duration (at most 0.1 s: once).
    void OnFocus(engine::Ref<engine::GameObject> target, std::function<void()> onFinish,
                 float duration) override;
    static constexpr float kQuickFocus = 0.1f, kInputHoldSeconds = 1.0f;

    void OnFunction(int32_t keyCode) { _OnFunction(keyCode); }
    void _OnFunction(int keyCode) override;
    void OnBack() override;
    void UpdatePlayerAttribute(const AttributeValue& value, int32_t attributeType,
                               AttributeValueType valueType) override;

    // Marches of the avatar: the own one (element 20) between stations, pooled copies for the
    // moves of others (at most ConstDict 361 at once; the rest are not drawn).
    static constexpr int32_t kGuideMarchFrom = 38, kGuideMarchTo = 3, kMaxMarches = 361;
    void MoveAvata(int32_t from, int32_t to, std::function<void()> onFinish);
    void OhterMoveAvata(int32_t from, int32_t to);
    OutPtr MapTankMove(const InputPtr& input);
    int32_t OthersMarching() const { return _counter; }
    engine::Ref<ClanFightPlayerAvata> Avatar();

    OutPtr OnInit(const InputPtr& input);
    OutPtr UpdatePoint(const InputPtr& input);
    OutPtr OnUpdateAlliance(const InputPtr& input);
    OutPtr OnUpdateFightState(const InputPtr& input);
    // The server forced the kings' vote open (68081) with its list.
    OutPtr OnForceOpenKingList(const InputPtr& input);
    // A notice came: it opens by itself when it was never opened, or not within ConstDict 324's
    // days (key 1) or, below a day, seconds (key 2); not while it is open.
    OutPtr OnUpdateNotice(const InputPtr& input);
    void CheckClanNotice();
    static constexpr int32_t kNoticeAge = 324;
    // The fief list (68108), asked for once it is there.
    static void OpenFiefs();

  protected:
    void AwakeBeforeSet() override;
    void _OnAwake() override;
    void _OnStart() override;
    void _OnDestroy() override;
    void _OnCachePop() override;
    void _OnCachePush() override;
    void HandleGotoExtraEvent(int32_t extraId) override;

  private:
    using Points =
        OrderedMap<int32_t, std::shared_ptr<com::tolvo::messages::ClanFightPointResponse>>;
    bool IsOrdinary();
    void InitMapNodes();
    void Enter();
    void ShowSkipButton(bool shown);
    // Leaves the war once: the attribute listeners, the controller.
    void Leave();
    void InitPoints(const Points& points);
    void UpdateLeader(const std::shared_ptr<com::tolvo::messages::ClanFightPointLeader>& leader);
    void UpdateLeader2(const std::shared_ptr<com::tolvo::messages::ClanFightPointLeader>& leader);
    static std::string LeaderName(
        const std::shared_ptr<com::tolvo::messages::ClanFightPointLeader>& leader);
    void CenterOn(int32_t pointId);
    void CenterOn(const engine::Ref<engine::Transform>& target);
    void BringIntoView(int32_t pointId);
    void ShowTipOn(int32_t tipId, int32_t pointId);
    void HideTip(int32_t tipId);
    void StationChanged(int32_t station);
    void OnInitUI();
    bool LevelTooLow() const;
    void OpenScreen(int32_t sceneId);
    std::vector<std::pair<int32_t, GameEventHandler>> Handlers();

    std::vector<engine::Ref<ClanFightMapMenuItem>> mList;
    int32_t gotoPointId = 0;
    bool mInited = false;
    bool isTapClose = false;
    shell::mainui::MiniChatLoan chat_;
    int32_t currentStationPointId = 0;
    bool entered_ = false;
    bool nodesBuilt_ = false;
    bool pointUpdates_ = false;
    bool guideSkip_ = false;
    int32_t guideListener_ = 0;
    int dragStart_ = 0, dragEnd_ = 0;
    void removeDragTips();
    // Runs a goto text with "{0}" replaced by the player's station.
    void stationGoto(int32_t textKey);
    bool guideEnded_ = false;
    rx::DisposablePtr nodeRoutine_;
    engine::Ref<engine::Transform> Anchor(int32_t pointId);
    int32_t _fromPoint = 0, _toPoint = 0, _counter = 0;
    std::unique_ptr<SceneObjectPool> _tankPool;
    std::shared_ptr<void> focusFollow_;
};

void RegisterMapView();

}  // namespace qx::features::clanwar
