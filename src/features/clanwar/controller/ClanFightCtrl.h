#pragma once
// The clan war's one controller: while the war map is open it handles response 353 and keeps the
// client's mirror of the war (points, own troops, events, alliance, awards, notice), announcing
// every change on the game event bus, where the war's screens listen; it sends the war's requests
// (189) the screens ask for. A full map of at most nine points is the guided war, whose
// placeholder clan and user ids are rewritten to the player's before anything reads them.
#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/OrderedMap.h"
#include "battle/engine/tables/ClanFightRecords.h"
#include "dispatch/SessionTargets.h"
#include "dispatch/StepTargets.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "framework/QXSingleton.h"
#include "framework/ResponseWrapper.h"
#include "protocol/ClanFightEventResponse.h"
#include "protocol/ClanFightPointResponse.h"
#include "protocol/ClanFightTroopsResponse.h"
#include "protocol/QX8_ClanFightMapResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "rx/Disposable.h"

namespace com::tolvo::messages {
class ClanFightPointLeader;
class DonateForces;
}  // namespace com::tolvo::messages

namespace qx::battle::presentation::units {
class CountryFightTankAction;
}  // namespace qx::battle::presentation::units

namespace qx {
class SceneObjectPool;
}  // namespace qx

namespace qx::features::clanwar {

using PointPtr = std::shared_ptr<com::tolvo::messages::ClanFightPointResponse>;
using TroopPtr = std::shared_ptr<com::tolvo::messages::ClanFightTroopsResponse>;
using EventPtr = std::shared_ptr<com::tolvo::messages::ClanFightEventResponse>;
using MapRecord = com::tolvo::messages::QX8_ClanFightMapResponse;

// Stored point `to` takes `from`: fields kept unless set, fields reset unless set, and the
// point's identity (name, type, numbers, template) never changed.
void MergePoint(com::tolvo::messages::ClanFightPointResponse& to,
                const com::tolvo::messages::ClanFightPointResponse& from);
// The guided war's enemy clan: 3 minus the player's clan, at least 1.
int32_t GuidEnemyClanId(int32_t selfClan);
// The guided war's placeholder ids: -1 the player's clan, -2 the enemy's, points 2, 3 and 28
// always the player's; the troop of user 11016 is the player's.
void RewriteGuidPoint(com::tolvo::messages::ClanFightPointResponse& point, int32_t selfClan);
void RewriteGuidTroop(com::tolvo::messages::ClanFightTroopsResponse& troop, int32_t selfClan,
                      int32_t selfUser);

using RolePtr = std::shared_ptr<battle::ClanFightBattleRole>;
using ActionPtr = std::shared_ptr<battle::ClanFightAction>;

// What the battle feed asks of the open battle screen.
class IClanFightBattleView {
  public:
    virtual ~IClanFightBattleView() = default;
    // The troop shown at a place of a side's fight line, or none.
    virtual TroopPtr GetRoleInFightLine(bool isAttacker, uint8_t lineId, int32_t index) = 0;
    // Starts the battle over (the feed lost track of a troop).
    virtual void ResetBattle() = 0;
};

class ClanFightBattleTroopItem;

// A troop's formation: site index -> general id (0 an empty site).
using Formation = OrderedMap<int32_t, int32_t>;
using FormationPtr = std::shared_ptr<Formation>;
using FormationMap = OrderedMap<int32_t, FormationPtr>;

class ClanFightCtrl : public QXSingleton<ClanFightCtrl>, public IResponseParser {
  public:
    ClanFightCtrl();
    ~ClanFightCtrl() override;
    static constexpr int16_t kMapResponse = 353;
    static constexpr int32_t GuidSelfUserID = 11016;
    static constexpr size_t kGuidMaxPoints = 9;
    // Player attributes read: level, clan, cabinet rank, own point, stationed point.
    static constexpr int32_t PlayerLevel = 3, PlayerClan = 31, PlayerCabinet = 167,
                             MyPointAttribute = 168, StationedPointAttribute = 172;
    static constexpr int32_t No1PointTypeKey = 22747;
    // Requests 189 by kind.
    static constexpr int8_t EnterMap = 0, PointMenu = 1, ExitMap = 15, MarkPoint = 19;

    void OnSingletonReset() override;

    // ---- life cycle (the war map)
    void OnEnter();
    void OnExit();
    void Clear();
    void OnParseResponse(const ResponseWrapper& rw) override;
    void Handle(const MapRecord& r);
    void OnUpdate();
    void UpdatePointResponse(const PointPtr& point);

    // ---- queries
    const OrderedMap<int32_t, PointPtr>& Points() const { return points; }
    const std::vector<TroopPtr>& SelfTeam() const { return selfTeams; }
    // Reorders the own troops in place (the formation screen's tab order).
    template <class Less>
    void SortSelfTeam(Less less) {
        std::stable_sort(selfTeams.begin(), selfTeams.end(), less);
    }
    const OrderedMap<int32_t, EventPtr>& Events() const { return events; }
    bool IsGuidWar() const { return isGuidWar; }
    bool Entered() const { return entered_; }
    static bool IsValidCtrLeadPoint();
    PointPtr GetPoint(int32_t id) const;
    TroopPtr GetTroop(int32_t troopId) const;
    EventPtr GetPointEvent(int32_t pointId) const;
    int32_t GetSelfBasePoint() const;
    int32_t GetSelfDungeonPoint() const;
    int32_t GetNo1Point() const;
    std::map<int32_t, int32_t> GetClanPointNum() const;
    static int32_t GetClanType(int32_t clanId);
    int32_t GetClanTypeByPointId(int32_t pointId) const;
    bool IsCanFight(bool showMsg) const;

    // ---- requests
    void OnOpenPointMenu(int32_t pointId);
    void OnMarkPoint(int32_t pointId);

    // ---- the battle feed of the open point or dungeon instance
    static constexpr int8_t EnterBattle = 13, ExitBattle = 14;
    static constexpr int32_t DungeonTeamListScene = 68072;
    // How long after a dungeon enters its battle the controller takes 353 again.
    static constexpr float kDungeonRegisterDelay = 1.f;
    using JoinAction = dispatch::IClanFightCtrl::JoinAction;
    using InstanceAction = dispatch::IClanFightCtrl::InstanceAction;

    void OnEnterBattle(int32_t pointId, int32_t pointClanId);
    void OnExitPoint(int32_t pointId, int32_t dungeonInstanceId);
    void ResetPointBattle(int32_t pointId, int32_t dungeonInstanceId);
    void OnEnterDungeon(const PointPtr& point, JoinAction onJoin, InstanceAction onRecall,
                        InstanceAction onExit);
    void OnOpenDungeonSelfTeamList(int32_t instanceId);
    void OnDungeonJoin(int32_t instanceId, std::shared_ptr<std::vector<int32_t>> troopIds);
    void OnDungeonRecall(int32_t instanceId);
    bool IsBattleOpen(int32_t pointId, int32_t instanceId) const;
    int32_t BattlePointId() const { return battlePointId; }
    int32_t BattleInstanceId() const { return battleInstanceId; }
    int32_t BattlePointClanId() const { return battlePointClanId; }
    const PointPtr& DungeonPoint() const { return _response1; }

    void AddBattleRole(const RolePtr& role);
    RolePtr GetBattleRole(int32_t instanceId) const;
    // The troop of the role standing at a place of a side's fight line, or none.
    TroopPtr RoleAt(bool isAttacker, uint8_t lineId, int32_t index) const;
    void RemoveBattleRole(const RolePtr& role);
    size_t BattleRoleCount() const { return battleRoles.size(); }
    // The roles of a side still in the battle.
    int32_t SideCount(bool attackers) const;
    // The roles that joined since the last call; empty when none did.
    std::vector<RolePtr> TryGetAddRoles();
    size_t GetActionSize() const { return actions.size(); }
    // The head of the queue when it can play now, taken off; none while it waits.
    ActionPtr TryGetAction();

    static bool IsEqual(const TroopPtr& a, const TroopPtr& b);
    static bool Remove(std::vector<TroopPtr>& list, const TroopPtr& troop);
    static int32_t GetTroopListNotNpcSize(const std::vector<TroopPtr>& list);
    // Negative when a queues before b: troops of object type 0 or 3 first, then by time added.
    static int32_t CompareTroopList(const TroopPtr& a, const TroopPtr& b);

    // The item showing the role's troop, searched from the end: shown, or a neutral troop.
    static engine::Ref<ClanFightBattleTroopItem> FindRole(
        const std::vector<engine::Ref<ClanFightBattleTroopItem>>& items, const RolePtr& role);

    IClanFightBattleView* BattleView = nullptr;

    // ---- the own troops' formations as edited
    static constexpr int8_t SaveFormation = 3;
    static constexpr int32_t EditableState = 5;
    // Constants: level -> troops allowed, troop number -> default name, the reasons.
    static constexpr int32_t TroopLimits = 22706, TroopNames = 22707, NextTroopLevel = 22708,
                             NoMoreTroops = 22709, IncompleteFormation = 22710;
    static constexpr int32_t kDialogComponent = 50002001;
    using OnSaveEmbattleCallback = std::function<void(bool)>;

    void InitEmbattle();
    FormationPtr GetEmbattle(int32_t troopId) const;
    FormationPtr GetOldEmbattle(int32_t troopId) const;
    bool IsCanEdit(int32_t troopId) const;
    void UpdateEmbattle(int32_t troopId, int32_t index, int32_t generalId);
    void UpdateEmbattle(int32_t troopId, const FormationPtr& sites);
    static bool IsEqual(const FormationPtr& a, const FormationPtr& b);
    static bool IsEmptyEmbattle(const FormationPtr& site);
    static bool IsLessGeneralEmbattle(const FormationPtr& site);
    void SaveEmbattle(const OnSaveEmbattleCallback& callback);
    void RemoveTempEmptyEmbattle(int32_t troopId);
    void RemoveAllTempEmbattle();
    int32_t MaxTroops();
    bool IsCanAddEmbattle();
    bool IsCanAddEmbattleOrShowReason();
    void AddEmbattle();
    std::vector<int32_t> GetBusyGenerals() const;
    const FormationMap& Embattles() const { return embattles; }
    // Replaces the edited formations of the troops given, the others' kept.
    void SetEmbattles(const FormationMap& formations);
    // The formation screen (68074), its troop selected once it loaded (0 a new troop).
    static constexpr int32_t FormationScene = 68074;
    void OnEditSelfTeamList(int32_t troopId);
    // The troop list (68072) picking own troops for a point: the ids go to the callback, or,
    // without one, are sent to the point (189 kind 4).
    using TroopIdsCallback = std::function<void(std::shared_ptr<std::vector<int32_t>>)>;
    void OnOpenSelfTeamList(int32_t pointId, TroopIdsCallback callback);
    // The clan's troops inside (68073).
    static constexpr int32_t ClanInTroopListScene = 68073;
    void OnOpenClanInArmyList();
    // Asks for the clan's troops that may go out of a point (garrison 227 kind 13); the garrison
    // controller opens the picker with its answer.
    static constexpr int8_t ClanOutGarrisonKind = 13;
    void OnOpenClanOutTeamList(int32_t pointId);

    // ---- screens opened over the map
    static constexpr int32_t BattleScene = 68071, FirstAwardScene = 68082, DungeonScene = 68090;
    // The battle of a point; the point and its clan are kept for the battle screen.
    void OnEnterPoint(int32_t pointId, int32_t clanId);
    void OnFirstFightAward(int32_t pointId);
    void OpenClanDungeonView();
    static constexpr int8_t DonateQuery = 38;
    void OpenDonation(
        const std::shared_ptr<com::tolvo::messages::DonateForces>& record,
        const std::shared_ptr<
            std::vector<std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse>>>& awards);
    // ---- the court: leaders' cards (a point's, the clan's, the clan's first) and the clan's
    // member list for a point, whose candidates the war's kind 33 asks for.
    static constexpr int32_t ClanPlayerListScene = 68085;
    static constexpr int8_t AskCandidates = 33;
    static void OpenPointLeaderView(
        const std::shared_ptr<com::tolvo::messages::ClanFightPointLeader>& leader);
    static void OpenClanLeaderView(
        const std::shared_ptr<com::tolvo::messages::ClanFightPointLeader>& leader);
    static void OpenClanNo1View(
        const std::shared_ptr<com::tolvo::messages::ClanFightPointLeader>& leader);
    // The leader list's use: a pick makes the member the point's leader (kind 34 with him).
    static constexpr int8_t AppointLeader = 34;
    static void OpenClanPlayerList(int32_t pointId);
    // The clan notice (68087): the time of this opening is stored first (preference
    // kNoticeOpenedKey, texts/WarTexts.h's form), then the screen opened; once it stands it is
    // given the notice through the notice event.
    static constexpr int32_t NoticeSceneId = 68087;
    static constexpr const char* kNoticeOpenedKey = "Lastest_OpenClanAnnouncement_Time";
    static void OpenNoticeView();
    // Opens the member list for a point; a pick goes to onPick (the list then closes). Once the
    // list stands the candidates are asked for (kind 33); their answer fills it.
    static void OpenMemberPicker(int32_t pointId, std::function<void(int32_t userId)> onPick);
    int32_t EnteringPoint() const { return enterPointId_; }
    int32_t EnteringClan() const { return enterClanId_; }

    // ---- the tank pool of the 3D display: one model loading at a time, a failure ends the
    // chain; an id whose model never loaded gives no tank.
    static constexpr int32_t kTankPriority = 50;
    void CacheTemplateTanks(const std::shared_ptr<std::vector<int32_t>>& soldierImages);
    engine::Ref<battle::presentation::units::CountryFightTankAction> GetTank(
        int32_t id, const engine::Ref<engine::Transform>& parent);
    void RecoveryTank(int32_t id, const engine::Ref<engine::GameObject>& tank);
    bool HasTankPool(int32_t id) const { return _tankPoolDict.count(id) > 0; }
    const std::vector<int32_t>& TanksToLoad() const { return _tankIds; }

    std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse> Cost;
    std::vector<std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse>> Awards;
    int8_t AwardState = 0;
    std::optional<std::string> AllianceMsg;
    std::optional<std::string> FightState;
    int32_t clanNoticeTime = 0;

    static int8_t& AllianceClanId();
    static int8_t& AllianceState();
    static std::optional<std::string>& clanNotice();
    static std::vector<std::string>& logList();

  private:
    // The leader screen, when open, takes every record with leaders or salary.
    void handOverLeaders(const std::shared_ptr<MapRecord>& r);
    void showAddReason(size_t count);
    void storePoint(const PointPtr& point);
    void updateTroop(const TroopPtr& troop, int8_t respType);
    void sortTeams();
    int32_t firstOwnPointOfType(int32_t type) const;
    void rewriteGuid(MapRecord& r) const;
    void loadNextTank();

    OrderedMap<int32_t, PointPtr> points;
    std::vector<TroopPtr> selfTeams;
    FormationMap embattles;
    std::map<int32_t, bool> embattleStates;
    int32_t tempTroopId = 0;
    int32_t maxTroops = 0;
    OrderedMap<int32_t, EventPtr> events;
    bool isGuidWar = false;
    int32_t cacheRealMyPointId = 0;
    int32_t cacheRealStationPointId = 0;
    bool entered_ = false;
    int32_t enterPointId_ = 0;
    int32_t enterClanId_ = 0;
    int32_t awardPointId_ = 0;
    // The open battle.
    void clearBattle();
    void rolesOfPoint(const PointPtr& point);
    void queueActions(const MapRecord& r);
    void joinRoles(const MapRecord& r);
    void cancelDungeonRegister();
    int32_t battlePointId = 0;
    int32_t battleInstanceId = 0;
    int32_t battlePointClanId = 0;
    std::map<int32_t, RolePtr> battleRoles;
    std::deque<ActionPtr> actions;
    std::vector<RolePtr> addRoles;
    JoinAction onJoinDungeon;
    InstanceAction onRecallDungeon, onExitDungeon;
    PointPtr _response1;
    rx::DisposablePtr dungeonRegister_;
    std::map<int32_t, std::unique_ptr<SceneObjectPool>> _tankPoolDict;
    std::vector<int32_t> _tankIds;
    std::shared_ptr<int> token_ = std::make_shared<int>(0);
};

// The dungeons' way onto the battle screen (barbarian invasions, clan copies).
class ClanFightCtrlService final : public dispatch::IClanFightCtrl {
  public:
    void OnEnterDungeon(dispatch::steps::FightPoint point, const JoinAction& onJoin,
                        const InstanceAction& onRecall, const InstanceAction& onExit) override {
        ClanFightCtrl::Instance().OnEnterDungeon(point, onJoin, onRecall, onExit);
    }
    void OnExit() override { ClanFightCtrl::Instance().OnExit(); }
};

// The enter-game answer's soldier images, into the controller's tank pool.
class ClanFightTankTemplates final : public dispatch::IClanFightTankTemplates {
  public:
    void CacheTemplateTanks(std::shared_ptr<std::vector<int32_t>> soldierImages) override {
        ClanFightCtrl::Instance().CacheTemplateTanks(soldierImages);
    }
};

}  // namespace qx::features::clanwar
