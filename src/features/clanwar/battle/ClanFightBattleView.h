#pragma once
// The battle on one point of the war map, or on one dungeon instance (68071): the point's
// header, the attackers' and defenders' waiting queues, the running totals, and the buttons
// that send, recall and ask for help. Its state comes from the controller's battle feed; until
// the 3D display plays the feed, the screen plays it headless each frame (the roles take each
// action's forces and places), so the queue never grows without end.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "features/clanwar/controller/ClanFightCtrl.h"
#include "framework/QXBaseBehaviour.h"
#include "network/GameEventManager.h"
#include "protocol/ClanFightPointResponse.h"
#include "protocol/TroopsAction.h"
#include "rx/Disposable.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx {
class ResourceTemplateContrl;
}

namespace qx::features::clanwar {

class ClanFightBattleView;

class ClanFightMap;

// One troop of a waiting queue, or the plate over its tank: its name and forces; a neutral
// troop's card stays hidden.
class ClanFightBattleTroopItem
    : public QXRefThriftBehaviour<com::tolvo::messages::ClanFightTroopsResponse> {
  public:
    static constexpr int32_t kName = 1, kForces = 2;
    ClanFightBattleView* Parent = nullptr;
    int32_t hp = 0, maxHp = 0;
    // The last decorative damage number a landed shot drew (0: none yet).
    int32_t LastDamage = 0;

    // The range of the decorative damage number of a plate at strength hp: never empty, never 0.
    static std::pair<int32_t, int32_t> DamageRange(int32_t hp);
    // A landed shot of the 3D display: a drawn damage number, then the action's forces.
    void UpdateData(const std::shared_ptr<com::tolvo::messages::TroopsAction>& action);
    void UpdateHP();

  protected:
    void _OnInit() override;
};

class ClanFightBattleView : public QXSceneViewer<com::tolvo::messages::ClanFightPointResponse>,
                            public IClanFightBattleView {
  public:
    using Record = com::tolvo::messages::ClanFightPointResponse;
    static constexpr int32_t SceneId = 68071, ResultSceneId = 68080;
    // Elements.
    static constexpr int32_t kName = 1, kNpcBar = 2, kNpcText = 3, kFlag = 4, kCoolDown = 5,
                             kDescription = 11, kGarrisonName = 12, kGarrisonTroops = 13,
                             kNpcPanel = 14, kGarrisonPanel = 15, kFightingDesc = 16,
                             kAttackLeader = 20, kDefendLeader = 21, kNoDefendLeader = 22,
                             kPointParts = 40, kDungeonParts = 41, kPointParts2 = 60,
                             kClanName = 72, kAttackers = 100, kDefenders = 200,
                             kItemTemplate = 1000, kOwnAttack = 101, kOwnDefend = 201,
                             kAttackEmpty = 103, kDefendEmpty = 203, kHelp = 204, kHelpTime = 205,
                             kAttackTotal = 302, kDefendTotal = 402, kGuideHidden = 987;
    // Constants.
    static constexpr int32_t kClanNames = 100022, kPointTitles = 22811, kGarrisonFormat = 22812,
                             kPairFormat = 1005, kPhaseFormats = 22701, kClanFlags = 20708,
                             kSecondSpecial = 22804, kBarbarianPoint = 22803;
    static constexpr int8_t kRecall = 5, kAskHelp = 29;

    // A map point: the battle of pid, held by clan cid, is asked for.
    void SetData(int32_t pid, int32_t cid);
    // A dungeon instance, given whole.
    void SetDungeonData(const std::shared_ptr<Record>& resp);

    static constexpr int32_t kMaps = 500, kPlate = 1001, kGroundImages = 22718, kEvent = 8,
                             kAwardMount = 9, kAwardBox = 42, kAwardTip = 79992;
    static constexpr float kAwardScale = 0.7f;
    void UpdateTotalNum(int32_t attackN, int32_t defendN);
    void UpdateTotalAttackNum(int32_t attackN);
    void UpdateTotalDefendNum(int32_t defendN);
    // The ground image key of the record (dungeon, special point, line count or 200).
    static int32_t GroundKey(const Record& r);
    engine::Ref<ClanFightMap> Map() const { return map_; }
    void TroopAdd(const TroopPtr& troop);
    void TroopAdd(const std::vector<TroopPtr>& troops);
    void TroopOperation(const TroopPtr& troop, bool isAttack, int32_t code);

    TroopPtr GetRoleInFightLine(bool isAttacker, uint8_t lineId, int32_t index) override;
    void ResetBattle() override;

    void OnFunction(int32_t keyCode) { _OnFunction(keyCode); }
    void _OnFunction(int keyCode) override;

    OutPtr OnUpdatePoint(const InputPtr& input);
    OutPtr OnUpdateBattleRole(const InputPtr& input);
    OutPtr OnUpdateFight(const InputPtr& input);
    void OnUpdate();

    int32_t PointId() const { return pointId; }
    int32_t InstanceId() const { return instanceId; }
    int32_t CdTime() const { return cdTime; }
    int32_t HelpCdTime() const { return helpButtonCDTime; }
    const std::vector<TroopPtr>& Attackers() const { return r_attackers; }
    const std::vector<TroopPtr>& Defenders() const { return r_defenders; }
    int32_t ActionsPlayed() const { return played_; }

  protected:
    void _OnAwake() override;
    void _OnInit() override;
    void _OnDestroy() override;

  private:
    void ShowUIQueue();
    void UpdateUIQueue(std::vector<TroopPtr>& list,
                       std::vector<engine::Ref<ClanFightBattleTroopItem>>& items,
                       int32_t listNodeId, int32_t tipsNodeId, bool isDefenders);
    void RefreshSide(bool attackers);
    void UpdateHelpButton();
    void OpenResult();
    void PlayFeed();
    bool OwnSide() const;
    std::vector<std::pair<int32_t, GameEventHandler>> Handlers();

    int32_t cdTime = 0;
    int32_t pointId = 0;
    int32_t instanceId = 0;
    int32_t npcNum = 0;
    int32_t helpButtonCDTime = 0;
    int32_t showHelpCDTime = 0;
    bool mCallAddRole = false;
    bool mCallUpdate = false;
    bool resultOpened_ = false;
    bool _loadMapFinish = false;
    int16_t backgroundTextureId = 0;
    engine::Ref<ClanFightMap> map_;
    std::vector<engine::Ref<engine::Transform>> ignoreLayer_;
    void LoadMap();
    void UpdateAwards();
    void UpdatePointEvent();
    bool _loadingRpcing = false;
    engine::Ref<ResourceTemplateContrl> rContrl;
    int32_t played_ = 0;
    std::vector<TroopPtr> r_attackers, r_defenders;
    std::vector<engine::Ref<ClanFightBattleTroopItem>> wrapAttackers, wrapDefenders;
    rx::DisposablePtr feed_;
};

void RegisterBattleView();

}  // namespace qx::features::clanwar
