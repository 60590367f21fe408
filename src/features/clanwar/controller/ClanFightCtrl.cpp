/*
 * Turns the war records that arrive over the network into stored points, own troops, map events
 * and alliance values, and raises game events so that screens can redraw. OnEnter subscribes to
 * the records and to the timer and asks for the map; a record then goes through OnParseResponse to
 * Handle, which works on a copy, rewrites guided-war ids before reading the rest, and stores data
 * ahead of announcing it. Points are merged into the object already held, while own troops are
 * replaced whole. Screens load asynchronously and get their data in the load callback, and tank
 * models load in a chain into pools. OnExit undoes the guided war's changes and unsubscribes.
 */
#include "features/clanwar/controller/ClanFightCtrl.h"

#include <algorithm>
#include <any>
#include <ctime>

#include "app/QXUserInfo.h"
#include "app/SecondUpdater.h"
#include "battle/presentation/units/CountryFightTankAction.h"
#include "data/ConstDict.h"
#include "features/clanwar/battle/ClanFightBattleView.h"
#include "features/clanwar/map/ClanFightFFAwardView.h"
#include "features/clanwar/texts/WarTexts.h"
#include "features/clanwar/troops/ClanFightTroopListView.h"
#include "features/clanwar/troops/DonateForcesView.h"
#include "framework/PoolMgr.h"
#include "framework/QXLoader.h"
#include "framework/QXServices.h"
#include "framework/XLogger.h"
#include "network/GameEventConst.h"
#include "network/GameEventManager.h"
#include "network/NetMgr.h"
#include "network/ResponseParseHelper.h"
#include "protocol/ClanFightAward.h"
#include "protocol/ClanFightFirstFightAward.h"
#include "protocol/ClanFightRanking.h"
#include "protocol/ClanOfficerResponse.h"
#include "protocol/ClanPointUpdateInfo.h"
#include "protocol/DonateForces.h"
#include "requests/CityRequests.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/ClanMemberListSeams.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/QXPool.h"
#include "utility/QXPrefs.h"

namespace qx::features::clanwar {

namespace {
namespace msg = com::tolvo::messages;
using E = GameEventConst;

// Each parameter is boxed with its exact C++ type, and a listener has to cast to that same type.
// FightState, for example, travels as std::optional<std::string> and not as a string, and
// AwardState as int8_t.
void Raise(int32_t event, std::vector<std::any> params = {}) {
    GameEventManager::Instance().Dispatch(event,
                                          std::make_shared<InputEventParam>(std::move(params)));
}

int32_t Attribute(int32_t id) { return PlayerMgr::Instance().GetAttributeI32(id); }

// Fills the request's remaining arguments with zeros and nulls, so it suits only kinds that need
// nothing beyond a point id.
void Send(int8_t kind, int32_t pointId = 0) {
    RequestFactory::SendQX8_ClanFightRequest(kind, pointId, 0, nullptr, nullptr, 0, 0, 0, 0);
}

constexpr int32_t kMessageComponent = 50002002, kMessagePriority = 60;
}  // namespace

// ---- merge and the guided war's ids

void MergePoint(msg::ClanFightPointResponse& to, const msg::ClanFightPointResponse& from) {
    // The flags of the incoming record decide what happens to a field, not its value: a zero that
    // was sent overwrites, a zero that was not sent does not.
    const auto& set = from.__isset;
// For lasting facts. A stored level of 3 stays 3 when an update arrives without a level.
#define QX_KEEP(Name, flag) \
    if (set.flag) to.set_##Name(from.get_##Name());
// For passing facts, where absence means "no longer so". A stored CdTime of 40 becomes 0 when an
// update leaves it out. The flag is cleared after the setter call, so the field ends both empty
// and unset whatever the setter does to the flag.
#define QX_RESET(Name, flag)              \
    if (set.flag) {                       \
        to.set_##Name(from.get_##Name()); \
    } else {                              \
        to.set_##Name({});                \
        to.__isset.flag = false;          \
    }
    // A field missing from both lists keeps the value of the point's first record, so a new
    // protocol field that can change must be added to one of them.
    QX_KEEP(Clan_id, clan_id)
    QX_KEEP(Level, level)
    QX_KEEP(State, state)
    QX_KEEP(FireEffect, fireEffect)
    QX_KEEP(FightLineNum, fightLineNum)
    QX_KEEP(Mass, mass)
    QX_KEEP(Attack_troops, attack_troops)
    QX_KEEP(Defend_troops, defend_troops)
    QX_KEEP(Npc_num, npc_num)
    QX_KEEP(Npc_max_num, npc_max_num)
    QX_KEEP(Description, description)
    QX_KEEP(PointFightingDesc, pointFightingDesc)
    QX_KEEP(PointIcon, pointIcon)
    QX_KEEP(ListAward, listAward)
    QX_RESET(Time, time)
    QX_RESET(AttackTroopsMap, attackTroopsMap)
    QX_RESET(DefendTroopsMap, defendTroopsMap)
    QX_RESET(EventName, eventName)
    QX_RESET(CdTime, cdTime)
    QX_RESET(IsLink, isLink)
    QX_RESET(FirstFightAwardIcon, firstFightAwardIcon)
    QX_RESET(IsCanReceiveAward, isCanReceiveAward)
    QX_RESET(BtnCDTime, btnCDTime)
    QX_RESET(ShowHelpCDTime, showHelpCDTime)
    QX_RESET(IsShowFirstFightAwardMenu, isShowFirstFightAwardMenu)
    QX_RESET(IsMaskEventNpc, isMaskEventNpc)
    QX_RESET(DefendLeader, defendLeader)
    QX_RESET(AttackLeader, attackLeader)
    QX_RESET(InstanceId, instanceId)
    QX_RESET(AttackLeaderList, attackLeaderList)
    QX_RESET(Garrison_players, garrison_players)
    QX_RESET(Garrison_troops, garrison_troops)
    QX_RESET(Official_num, official_num)
    QX_RESET(Official_max, official_max)
    QX_RESET(Mercenary_num, mercenary_num)
    QX_RESET(Mercenary_max, mercenary_max)
    QX_RESET(OfficalName, officalName)
#undef QX_KEEP
#undef QX_RESET
}

// Clan 1 faces 2 and clan 2 faces 1. For clan 3 the difference is 0, which would mean no clan, so
// the lower bound makes it 1.
int32_t GuidEnemyClanId(int32_t selfClan) { return std::max(3 - selfClan, 1); }

namespace {
// Ids other than the two placeholders pass through unchanged, so applying this twice gives the
// same result as long as selfClan is not itself negative.
int32_t GuidClan(int32_t clan, int32_t selfClan) {
    if (clan == -1) return selfClan;
    if (clan == -2) return GuidEnemyClanId(selfClan);
    return clan;
}
}  // namespace

// For a player of clan 3, point 5 held by -2 becomes clan 1, while point 28 held by -2 still
// becomes clan 3, because the fixed points ignore the clan they came with.
void RewriteGuidPoint(msg::ClanFightPointResponse& point, int32_t selfClan) {
    const int32_t id = point.get_Point_id();
    point.set_Clan_id(id == 2 || id == 3 || id == 28 ? selfClan
                                                     : GuidClan(point.get_Clan_id(), selfClan));
}

void RewriteGuidTroop(msg::ClanFightTroopsResponse& troop, int32_t selfClan, int32_t selfUser) {
    // The player's own troop takes his clan whatever clan id it carried. The user id must be
    // replaced too, since Handle later picks out own troops by comparing it with the real user id.
    if (troop.get_User_id() == ClanFightCtrl::GuidSelfUserID) {
        troop.set_Clan_id(selfClan);
        troop.set_User_id(selfUser);
        return;
    }
    troop.set_Clan_id(GuidClan(troop.get_Clan_id(), selfClan));
}

// Constructor and destructor are defined here and not in the header, because the header only
// forward-declares SceneObjectPool and destroying the unique_ptrs in _tankPoolDict needs the
// complete type.
ClanFightCtrl::ClanFightCtrl() = default;
ClanFightCtrl::~ClanFightCtrl() = default;

// ---- statics

int8_t& ClanFightCtrl::AllianceClanId() {
    // A function-local static outlives the controller instance, so it has to be cleared by hand in
    // OnSingletonReset or the next session would start with the old value.
    static int8_t id = 0;
    return id;
}
int8_t& ClanFightCtrl::AllianceState() {
    static int8_t state = 0;
    return state;
}
std::optional<std::string>& ClanFightCtrl::clanNotice() {
    static std::optional<std::string> notice;
    return notice;
}
std::vector<std::string>& ClanFightCtrl::logList() {
    static std::vector<std::string> lines;
    return lines;
}

// Leaves the war without sending the exit request. The callbacks bound to this object are
// withdrawn before the base class finishes the reset, and the function-local statics are emptied
// because they do not go away with the instance.
void ClanFightCtrl::OnSingletonReset() {
    cancelDungeonRegister();
    clearBattle();
    if (entered_) {
        SecondUpdater::Unregist(
            SecondUpdater::Action::Bind<&ClanFightCtrl::OnUpdate>(this, token_));
        // The reset may run when the parser no longer exists, so it is asked for only if it is
        // still there.
        if (ResponseParseHelper::HasInstance())
            ResponseParseHelper::Instance().Unregist(kMapResponse, this);
    }
    AllianceClanId() = 0;
    AllianceState() = 0;
    clanNotice().reset();
    logList().clear();
    _tankPoolDict.clear();
    _tankIds.clear();
    QXSingleton<ClanFightCtrl>::OnSingletonReset();
}

// ---- life cycle

void ClanFightCtrl::OnEnter() {
    // Entering again while already entered must not register the parser and the timer a second
    // time, or each second would be counted twice. The map request is still sent, which refreshes
    // the data.
    if (!entered_) {
        ResponseParseHelper::Instance().Regist(kMapResponse, this);
        SecondUpdater::Regist(SecondUpdater::Action::Bind<&ClanFightCtrl::OnUpdate>(this, token_));
        entered_ = true;
    }
    Send(EnterMap);
}

// The state is cleared and the exit request sent even if OnEnter never ran here; only the
// unregistering depends on entered_. Clear comes before Send because it switches SetIgnoreReqResp
// off after a guided war, and the request should go out after that.
void ClanFightCtrl::OnExit() {
    cancelDungeonRegister();
    Clear();
    Send(ExitMap);
    if (!entered_) return;
    SecondUpdater::Unregist(SecondUpdater::Action::Bind<&ClanFightCtrl::OnUpdate>(this, token_));
    ResponseParseHelper::Instance().Unregist(kMapResponse, this);
    entered_ = false;
}

void ClanFightCtrl::Clear() {
    // The cached ids are filled only when a guided war is detected. Writing them back without this
    // check would overwrite the player's real points with zeros or with ids from an earlier guided
    // war.
    if (isGuidWar) {
        isGuidWar = false;
        XLogger::LogWarning("Exit Clan Fight Guid");
        NetMgr::Instance().SetIgnoreReqResp(false);
        PlayerMgr::Instance().UpdatePlayerAttribute(MyPointAttribute, cacheRealMyPointId);
        PlayerMgr::Instance().UpdatePlayerAttribute(StationedPointAttribute,
                                                    cacheRealStationPointId);
    }
    // Own troops, awards and the static alliance and notice values are not touched here and
    // survive leaving the map.
    FightState.reset();
    AllianceMsg.reset();
    maxTroops = 0;
    points.clear();
    events.clear();
}

void ClanFightCtrl::OnParseResponse(const ResponseWrapper& rw) {
    if (rw.responseType != kMapResponse) return;
    auto r = rw.As<MapRecord>();
    if (!r) return;
    Handle(*r);
}

// Reaches the places in the record where points and troops are nested, including the per-line
// lists inside a point's attack and defend maps. Lists and entries may be null and are skipped. A
// new record field that holds clan or user ids has to be added here, or screens would see the
// placeholders.
void ClanFightCtrl::rewriteGuid(MapRecord& r) const {
    const int32_t clan = Attribute(PlayerClan);
    const int32_t user = QXUserInfo::GameUserId();
    const auto troops = [&](const auto& list) {
        if (list)
            for (const auto& t : *list)
                if (t) RewriteGuidTroop(*t, clan, user);
    };
    if (r.get_PointList())
        for (const auto& p : *r.get_PointList())
            if (p) RewriteGuidPoint(*p, clan);
    if (const auto& p = r.get_ClanFightPointResponse()) {
        RewriteGuidPoint(*p, clan);
        for (const auto* map : {&p->get_AttackTroopsMap(), &p->get_DefendTroopsMap()})
            if (*map)
                for (const auto& [key, list] : **map) troops(list);
    }
    if (const auto& award = r.get_FirstFightAward()) award->set_ClanId(clan);
    troops(r.get_TroopsList());
    troops(r.get_UpdateTroopsList());
    if (const auto& t = r.get_ClanFightTroopsResponse()) RewriteGuidTroop(*t, clan, user);
}

// One record can carry several parts at once, so the sections are independent checks and not a
// switch on the kind. A part counts only when its flag is set and, for pointers, when it is not
// null. The kind mostly decides which event announces a part.
void ClanFightCtrl::Handle(const MapRecord& in) {
    // The guided war's rewrite changes ids in place: work on a copy, not the parser's record.
    auto copy = in.DeepCopy();
    auto& r = *copy;
    const auto& set = r.__isset;
    const int8_t kind = r.get_RespType();
    // 1-2. A full map of one to nine points is the guided war.
    if (kind == 0 && set.pointList && r.get_PointList() && !r.get_PointList()->empty() &&
        r.get_PointList()->size() <= kGuidMaxPoints && !isGuidWar) {
        XLogger::LogWarning("Enter Clan Fight Guid");
        isGuidWar = true;
        // The real ids are saved once, on the map that starts the guided war: nine points start
        // it, ten do not. A further small map finds isGuidWar already set and leaves the saved ids
        // alone, so Clear can restore them.
        cacheRealMyPointId = Attribute(MyPointAttribute);
        cacheRealStationPointId = Attribute(StationedPointAttribute);
    }
    // Has to run before any section below stores or raises something, since they hand the record's
    // own objects on to the mirror and to listeners.
    if (isGuidWar) rewriteGuid(r);
    // 4.
    if (kind == 22 && set.clanPointUpdateLists && r.get_ClanPointUpdateLists())
        Raise(E::QX9_MAP_TANK_MOVE, {r.get_ClanPointUpdateLists()});
    // 5.
    if (set.pointList && r.get_PointList()) {
        // Collects the objects held in the map, not the incoming ones, because an update may carry
        // only some fields and listeners need the merged point. Events wait until the whole list
        // is stored, so a listener looking at a neighbouring point sees its new state too.
        std::vector<PointPtr> stored;
        for (const auto& p : *r.get_PointList())
            if (p) {
                // storePoint leaves an entry for this id in every case, which is why at() on the
                // next line cannot throw.
                storePoint(p);
                stored.push_back(points.at(p->get_Point_id()));
            }
        // A full map is announced once as a whole; other kinds raise one event for each point.
        // Points already held but absent from the record stay in the map.
        if (kind == 0)
            Raise(E::ClanFight_Init, {points});
        else
            for (const auto& p : stored) Raise(E::ClanFight_Update_Point, {p});
    }
    // 6.
    if (set.clanFightPointResponse && r.get_ClanFightPointResponse())
        UpdatePointResponse(r.get_ClanFightPointResponse());
    // 7-8.
    if (set.eventList && r.get_EventList()) {
        // The list replaces the events held, whereas the single event further down adds or
        // replaces just one. If an id occurs twice in the list, the later entry wins.
        events.clear();
        for (const auto& e : *r.get_EventList())
            if (e) events.insert_or_assign(e->get_EventId(), e);
        Raise(E::ClanFight_Init_EventList);
    }
    if (set.clanFightEventResponse && r.get_ClanFightEventResponse()) {
        const auto& e = r.get_ClanFightEventResponse();
        events.insert_or_assign(e->get_EventId(), e);
        Raise(E::ClanFight_Update_Event, {e});
    }
    // 9-11.
    if (set.troopsList && r.get_TroopsList()) {
        // A list of kind 20 is only passed on to the listeners; it must not replace the player's
        // own troops.
        if (kind == 20) {
            Raise(E::ClanFight_Update_TroopList, {r.get_TroopsList()});
        } else {
            selfTeams.clear();
            for (const auto& t : *r.get_TroopsList())
                if (t) selfTeams.push_back(t);
            // Sorted before the formations are set up and the event is raised, so both work with
            // the same order by troop id.
            sortTeams();
            InitEmbattle();
            Raise(E::ClanFight_InitTroop, {selfTeams});
        }
    }
    // In a guided war this matches as well, because rewriteGuid has already put this id into the
    // player's troop.
    const int32_t self = QXUserInfo::GameUserId();
    if (set.clanFightTroopsResponse && r.get_ClanFightTroopsResponse() &&
        r.get_ClanFightTroopsResponse()->get_User_id() == self) {
        updateTroop(r.get_ClanFightTroopsResponse(), kind);
        sortTeams();
    }
    if (set.updateTroopsList && r.get_UpdateTroopsList()) {
        // Remembers whether an own troop was among the updates, so that the sort runs once after
        // the loop and is skipped when the list holds only other players' troops.
        bool own = false;
        for (const auto& t : *r.get_UpdateTroopsList())
            if (t && t->get_User_id() == self) {
                updateTroop(t, kind);
                own = true;
            }
        // The complete list, own troops included, then goes to one receiver: the battle if the
        // record's point or dungeon is the open one, otherwise the troop-list event.
        if (own) sortTeams();
        if (IsBattleOpen(r.get_Point_id(), r.get_CopyInstance()))
            joinRoles(r);
        else
            Raise(E::ClanFight_Update_TroopList, {r.get_UpdateTroopsList()});
    }
    // 12.
    if (set.troopsActionList && r.get_TroopsActionList() &&
        IsBattleOpen(r.get_Point_id(), r.get_CopyInstance()))
        queueActions(r);
    // 13-23.
    if (set.listAward && r.get_ListAward()) {
        Awards.clear();
        for (const auto& a : *r.get_ListAward()) Awards.push_back(a);
    }
    if (set.award_state) {
        AwardState = r.get_Award_state();
        Raise(E::ClanFight_Update_AwardState, {AwardState});
    }
    if (set.ally_clan_id || set.ally_state) {
        AllianceClanId() = r.get_Ally_clan_id();
        AllianceState() = r.get_Ally_state();
        Raise(E::ClanFight_Update_Alliance, {AllianceClanId(), AllianceState()});
    }
    if (set.ally_msg) {
        AllianceMsg = r.get_Ally_msg();
        Raise(E::ClanFight_Update_AllianceMsg, {AllianceMsg});
    }
    if (set.clanFightRankingList && r.get_ClanFightRankingList())
        Raise(E::ClanFight_Init_RankList, {r.get_ClanFightRankingList()});
    if (set.clanFightAwardList && r.get_ClanFightAwardList())
        Raise(kind == 7 ? E::ClanFight_Init_RankAwardList : E::CLANFIGHT_ONEUPDATE_RANKAWARD,
              {r.get_ClanFightAwardList()});
    if (set.clanFightAward && r.get_ClanFightAward())
        Raise(E::ClanFight_Update_RankAward, {r.get_ClanFightAward()});
    if (set.kingList && r.get_KingList())
        Raise(kind == 8 ? E::ClanFight_Init_KingList : E::ClanFight_ForceOpen_KingList,
              {r.get_KingList()});
    if (set.clanOfficerResponse && r.get_ClanOfficerResponse())
        Raise(E::ClanFight_Update_King, {r.get_ClanOfficerResponse()});
    if (set.fight_status) {
        FightState = r.get_Fight_status();
        Raise(E::ClanFight_Update_FightState, {FightState});
    }
    // Kept without an event; whoever needs the cost reads the field.
    if (set.reviveResourceResponse && r.get_ReviveResourceResponse())
        Cost = r.get_ReviveResourceResponse();
    // 24. The open first-capture award takes its record.
    if (set.firstFightAward && r.get_FirstFightAward())
        if (auto open = SceneMgr::Instance().Get(FirstAwardScene))
            if (auto* view = dynamic_cast<ClanFightFFAwardView*>(open.Get()))
                view->SetQXThriftData(r.get_FirstFightAward());
    // 25.
    handOverLeaders(copy);
    // The candidates fill the open member list.
    if (set.memberInfoList && r.get_MemberInfoList())
        if (auto open = SceneMgr::Instance().Get(ClanPlayerListScene))
            if (auto* list = dynamic_cast<IClanMemberList*>(open.Get()))
                list->ShowMembers(std::make_shared<std::vector<IClanMemberList::Member>>(
                    *r.get_MemberInfoList()));
    // 27-29.
    if (set.notice) clanNotice() = r.get_Notice();
    if (set.noticeTime) {
        // The new notice was stored just before, so a record with both text and time announces
        // them together. A notice without a time is stored silently.
        clanNoticeTime = r.get_NoticeTime();
        // As text: the notice screen reads a string (an absent notice is empty).
        Raise(E::ClanFight_Update_Notice, {clanNotice().value_or(std::string()), clanNoticeTime});
    }
    if (set.logList && r.get_LogList()) logList() = *r.get_LogList();
    // 26. The donation record opens the donation, or refreshes it when open.
    if (kind == DonateQuery && set.donateForces && r.get_DonateForces())
        OpenDonation(r.get_DonateForces(), set.listAward ? r.get_ListAward() : nullptr);
    // 31.
    if (kind == 21) Raise(E::QX9_CLANFIGHT_FIGHT_PROCESS, {copy});
}

// Merging keeps the object alive, so anyone who holds a PointPtr from GetPoint sees later updates
// through it. The first record of a point is stored as it is, and the map then shares that object
// with the caller.
void ClanFightCtrl::storePoint(const PointPtr& point) {
    auto it = points.find(point->get_Point_id());
    if (it == points.end() || !it->second)
        points.insert_or_assign(point->get_Point_id(), point);
    else
        MergePoint(*it->second, *point);
}

void ClanFightCtrl::UpdatePointResponse(const PointPtr& point) {
    if (!point) return;
    storePoint(point);
    // From here on the merged point is used, since the incoming one may lack fields. The battle's
    // roles are brought up to date before the event, so listeners find both in step.
    const auto& stored = points.at(point->get_Point_id());
    if (IsBattleOpen(stored->get_Point_id(), stored->get_InstanceId())) rolesOfPoint(stored);
    Raise(E::ClanFight_Update_Point, {stored});
}

// Swaps the whole troop object, so a TroopPtr taken earlier keeps showing the old state. An
// unknown id is a new troop: it is appended, and the full list is announced instead of the single
// troop. Callers sort afterwards, because appending breaks the order by id.
void ClanFightCtrl::updateTroop(const TroopPtr& troop, int8_t respType) {
    for (auto it = selfTeams.rbegin(); it != selfTeams.rend(); ++it)
        if (*it && (*it)->get_TroopsId() == troop->get_TroopsId()) {
            *it = troop;
            InitEmbattle();
            Raise(E::ClanFight_Update_Troop, {troop, respType});
            return;
        }
    selfTeams.push_back(troop);
    InitEmbattle();
    Raise(E::ClanFight_InitTroop, {selfTeams});
}

// Entries are dereferenced without a check, so selfTeams must never hold null; the places that
// fill it filter nulls out first.
void ClanFightCtrl::sortTeams() {
    std::stable_sort(selfTeams.begin(), selfTeams.end(), [](const TroopPtr& a, const TroopPtr& b) {
        return a->get_TroopsId() < b->get_TroopsId();
    });
}

// Counts down by one per call. An event with 2 left is announced at 1 and at 0, then falls silent;
// it stays in the map, but GetPointEvent no longer returns it.
void ClanFightCtrl::OnUpdate() {
    for (const auto& [id, e] : events)
        if (e && e->get_EventTime() >= 1) {
            e->set_EventTime(e->get_EventTime() - 1);
            Raise(E::ClanFight_Update_Event, {e});
        }
}

// ---- queries

bool ClanFightCtrl::IsValidCtrLeadPoint() { return Attribute(PlayerCabinet) < 4; }

PointPtr ClanFightCtrl::GetPoint(int32_t id) const {
    auto it = points.find(id);
    return it == points.end() ? nullptr : it->second;
}

// Searches from the end like updateTroop, so both would settle on the same entry if an id occurred
// twice.
TroopPtr ClanFightCtrl::GetTroop(int32_t troopId) const {
    for (auto it = selfTeams.rbegin(); it != selfTeams.rend(); ++it)
        if (*it && (*it)->get_TroopsId() == troopId) return *it;
    return nullptr;
}

// Gives the first running event of the point in the map's order; one whose time has run out counts
// as none.
EventPtr ClanFightCtrl::GetPointEvent(int32_t pointId) const {
    for (const auto& [id, e] : events)
        if (e && e->get_Point_id() == pointId && e->get_EventTime() > 0) return e;
    return nullptr;
}

// Returns 0 when the player's clan holds no point of the type, so callers must treat 0 as "none"
// and not as a point id.
int32_t ClanFightCtrl::firstOwnPointOfType(int32_t type) const {
    const int32_t clan = Attribute(PlayerClan);
    for (const auto& [id, p] : points)
        if (p && p->get_Clan_id() == clan && p->get_PointType() == type) return id;
    return 0;
}
int32_t ClanFightCtrl::GetSelfBasePoint() const { return firstOwnPointOfType(1); }
int32_t ClanFightCtrl::GetSelfDungeonPoint() const { return firstOwnPointOfType(7); }
int32_t ClanFightCtrl::GetNo1Point() const {
    return firstOwnPointOfType(ConstDict::Instance().GetI32(No1PointTypeKey, 0));
}

std::map<int32_t, int32_t> ClanFightCtrl::GetClanPointNum() const {
    std::map<int32_t, int32_t> out;
    for (const auto& [id, p] : points) {
        if (!p || p->get_Clan_id() == 0 || p->get_PointType() <= 0) continue;
        auto [it, added] = out.try_emplace(p->get_Clan_id(), 0);
        if (!added) ++it->second;
    }
    return out;
}

// The order of the checks matters: 0 is tested first, so a player without a clan does not count
// unowned points as his own. With own clan 1 and allied clan 3, clan 3 gives 3 only while the
// alliance state is 2; in another state it gives 2, the same as clan 2.
int32_t ClanFightCtrl::GetClanType(int32_t clanId) {
    if (clanId == 0) return 0;
    if (clanId == Attribute(PlayerClan)) return 1;
    if (clanId == AllianceClanId() && AllianceState() == 2) return 3;
    return 2;
}

// An id that is not in the map yields 1, the same answer as for a point of the player's own clan.
int32_t ClanFightCtrl::GetClanTypeByPointId(int32_t pointId) const {
    auto p = GetPoint(pointId);
    return p ? GetClanType(p->get_Clan_id()) : 1;
}

// FightState holds the reason why fighting is barred, so no text or an empty text means it is
// allowed. With showMsg false the check has no visible effect.
bool ClanFightCtrl::IsCanFight(bool showMsg) const {
    if (!FightState || FightState->empty()) return true;
    if (showMsg)
        DialogMgr::Instance().OpenMessage(*FightState, true, kMessageComponent, kMessagePriority);
    return false;
}

// ---- requests

void ClanFightCtrl::OnOpenPointMenu(int32_t pointId) { Send(PointMenu, pointId); }
void ClanFightCtrl::OnMarkPoint(int32_t pointId) { Send(MarkPoint, pointId); }

// ---- screens over the map

void ClanFightCtrl::OnEnterPoint(int32_t pointId, int32_t clanId) {
    // Stored before the load starts, so EnteringPoint and EnteringClan already answer while the
    // screen is loading. The callback carries its own copies, which a second call cannot change.
    enterPointId_ = pointId;
    enterClanId_ = clanId;
    SceneMgr::Instance().LoadAsync<ClanFightBattleView>(
        BattleScene, [pointId, clanId](engine::Ref<ClanFightBattleView> view) {
            if (view) view->SetData(pointId, clanId);
        });
}

void ClanFightCtrl::OnFirstFightAward(int32_t pointId) {
    awardPointId_ = pointId;
    SceneMgr::Instance().LoadAsync<ClanFightFFAwardView>(
        FirstAwardScene, [pointId](engine::Ref<ClanFightFFAwardView> view) {
            if (!view) return;
            // The award is asked for only once the screen stands, because Handle gives the answer
            // to an open award screen and would drop it if there were none.
            view->KeepPointId(pointId);
            Send(ClanFightFFAwardView::AskAward, pointId);
        });
}

// Handle calls this for each donation record, so the first answer and the later ones take the same
// path. The callback captures the shared pointer, which keeps the record alive until the screen
// has loaded.
void ClanFightCtrl::OpenDonation(const std::shared_ptr<msg::DonateForces>& record,
                                 const DonateForcesView::Awards& awards) {
    if (auto open = SceneMgr::Instance().Get(DonateForcesView::SceneId))
        if (auto* view = dynamic_cast<DonateForcesView*>(open.Get())) {
            view->Init(record, awards);
            return;
        }
    SceneMgr::Instance().LoadAsync<DonateForcesView>(DonateForcesView::SceneId,
                                                     [record](engine::Ref<DonateForcesView> view) {
                                                         // A freshly opened donation has no earlier
                                                         // state to award against.
                                                         if (view) view->Init(record, nullptr);
                                                     });
}

void ClanFightCtrl::OnOpenSelfTeamList(int32_t pointId, TroopIdsCallback callback) {
    SceneMgr::Instance().LoadAsync<ClanFightTroopListView>(
        ClanFightTroopListView::SceneId,
        [pointId, callback](engine::Ref<ClanFightTroopListView> view) {
            if (!view) return;
            view->SetStyle(ClanFightTroopListStyle::Self);
            view->OnCallback = callback;
            view->SetPointId(pointId);
        });
}

// Uses the same screen class as the own-troop list under another scene id; the style tells the two
// apart, and there is no point or callback to pass.
void ClanFightCtrl::OnOpenClanInArmyList() {
    SceneMgr::Instance().LoadAsync<ClanFightTroopListView>(
        ClanInTroopListScene, [](engine::Ref<ClanFightTroopListView> view) {
            if (view) view->SetStyle(ClanFightTroopListStyle::ClanIn);
        });
}

void ClanFightCtrl::OnOpenClanOutTeamList(int32_t pointId) {
    RequestFactory::SendQX8_ClanFightGarrisonRequest(ClanOutGarrisonKind, pointId, 0, nullptr);
}

void ClanFightCtrl::OpenClanDungeonView() {
    SceneMgr::Instance().LoadAsync(DungeonScene, nullptr, false, false);
}

// ---- the tank pool

void ClanFightCtrl::CacheTemplateTanks(const std::shared_ptr<std::vector<int32_t>>& soldierImages) {
    // A null or empty list leaves the ids still waiting as they are.
    if (!soldierImages || soldierImages->empty()) return;
    const bool idle = _tankIds.empty();
    _tankIds = *soldierImages;
    if (idle) loadNextTank();
}

void ClanFightCtrl::loadNextTank() {
    if (_tankIds.empty()) return;
    const int32_t id = _tankIds.front();
    // Taken off the list before the load begins, so TanksToLoad shows only ids whose load has not
    // started.
    _tankIds.erase(_tankIds.begin());
    // The load can finish after the controller is destroyed. The weak pointer expires together
    // with token_, and the callback tests it before touching any member.
    std::weak_ptr<int> alive(token_);
    QXLoader::Load<engine::GameObject>(
        id, QXLResType::TemplateRole, engine::Vector3::zero(), engine::Quaternion::identity(),
        PoolMgr::CacheRoot().Get(),
        QXLoader::OnLoaded<engine::GameObject>(
            [this, alive, id](const engine::Ref<engine::GameObject>& model, bool error) {
                // A failed load ends the chain: the ids after it stay unloaded.
                if (alive.expired() || error || !model) return;
                // A model built as a plain battle role still drives as a tank here; without
                // the behaviour every copy taken from the pool would be lost to its caller.
                using Tank = battle::presentation::units::CountryFightTankAction;
                // The behaviour has to be on the model before the pool is built from it, since the
                // pool hands out copies of this model.
                if (!model->GetComponent<Tank>()) model->AddComponent<Tank>();
                _tankPoolDict[id] = std::make_unique<SceneObjectPool>(model);
                // The next load starts only after this model has its pool, which keeps the chain
                // sequential.
                loadNextTank();
            }),
        {}, kTankPriority, true, false);
}

// An id without a pool gives an empty reference, so callers must be ready to go without a tank
// while models are still loading.
engine::Ref<battle::presentation::units::CountryFightTankAction> ClanFightCtrl::GetTank(
    int32_t id, const engine::Ref<engine::Transform>& parent) {
    auto it = _tankPoolDict.find(id);
    if (it == _tankPoolDict.end()) return {};
    return it->second->AcquireInstanceItem<battle::presentation::units::CountryFightTankAction>(
        parent);
}

// The id has to be the one the tank was taken with, as it alone selects the pool. Without a pool
// for it, the tank is left untouched with the caller.
void ClanFightCtrl::RecoveryTank(int32_t id, const engine::Ref<engine::GameObject>& tank) {
    auto it = _tankPoolDict.find(id);
    if (it == _tankPoolDict.end() || !tank) return;
    it->second->PushInstanceItem(tank, PoolMgr::CacheRoot());
}

void ClanFightCtrl::OpenNoticeView() {
    utility::Prefs::SetString(kNoticeOpenedKey, NoticeTimeText(std::time(nullptr)));
    SceneMgr::Instance().LoadAsync(
        NoticeSceneId,
        [](SceneMgr::Viewer viewer) {
            // The screen may finish loading after a reset. Without the HasInstance test, the
            // Instance call below would be made with no controller there.
            if (!viewer || !HasInstance()) return;
            // The screen was not listening when the notice arrived, so the stored text and time
            // are raised again for it.
            Raise(E::ClanFight_Update_Notice,
                  {clanNotice().value_or(std::string()), Instance().clanNoticeTime});
        },
        false, false);
}

// ---- registration

namespace controller {
void Register() {
    auto& services = QXServices::Instance();
    // Makes repeated calls harmless. Testing one service is enough because the two are registered
    // together here.
    if (services.GetService<dispatch::IClanFightTankTemplates>()) return;
    services.Regist<dispatch::IClanFightTankTemplates>(std::make_shared<ClanFightTankTemplates>());
    services.Regist<dispatch::IClanFightCtrl>(std::make_shared<ClanFightCtrlService>());
}
}  // namespace controller

}  // namespace qx::features::clanwar
