/*
 * Answers the clan-war requests of the dev server from a map rebuilt for each reply, keeping
 * between requests just what belongs to a role. OnRequest offers a request to onOfficials, then
 * routes it by type, then switches on its kind: a case that breaks goes out through the shared
 * reply at the end, the others reply themselves and return. The troops, marks, donations and
 * garrison of a role sit in maps that are looked up under lock_, which is not recursive. A battle
 * is a run of three records, sent together unless streamBattle takes it over; for the captain that
 * path starts in OnEntered, which hands his connection to keepPushes.
 */
#include "testing/devserver/ClanwarWorld.h"

#include <algorithm>
#include <memory>

#include "protocol/ClanFightEventResponse.h"
#include "protocol/ClanFightPointLeader.h"
#include "protocol/ClanFightPointResponse.h"
#include "protocol/ClanFightTroopsResponse.h"
#include "protocol/DonateForces.h"
#include "protocol/OprationNotifyListResponse.h"
#include "protocol/OprationNotifyResponse.h"
#include "protocol/QX8_ClanFightGarrisonPlayerInfo.h"
#include "protocol/QX8_ClanFightGarrisonRequest.h"
#include "protocol/QX8_ClanFightGarrisonResponse.h"
#include "protocol/QX8_ClanFightMapResponse.h"
#include "protocol/QX8_ClanFightRequest.h"
#include "protocol/QX8_GeneralListResponse.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/TroopsAction.h"
#include "protocol/UpdatePLayerAttributeListResponse.h"
#include "protocol/UpdatePlayerAttributeResponse.h"
#include "testing/devserver/LoginRoad.h"

namespace qx::devserver {

namespace {
namespace msg = com::tolvo::messages;
using Troops = std::vector<std::shared_ptr<msg::ClanFightTroopsResponse>>;

// Point k of the seeded war: the first three are each clan's base (type 1), the rest towns
// held in turn by clans 1-3, every fourth one empty (clan 0); the last is the captain's clan's
// dungeon point (type 7), the door to the clan copy.
std::shared_ptr<msg::ClanFightPointResponse> SeededPoint(int32_t k) {
    // Each call makes a new object, so a caller may add troop maps or change fields without
    // touching another reply, and nothing done to it is remembered. `k` counts from 0 and is not
    // checked here: the caller must hold it to 0..kPoints - 1, since a negative one would pass k <
    // 3 and index kLeaderNames before its start.
    auto p = std::make_shared<msg::ClanFightPointResponse>(ClanwarWorld::kFirstPoint + k);
    // kDungeonPoint is a point id, unlike kFightPoint, kCoolingPoint and kAwardPoint, which are
    // indexes; 112 - 101 gives index 11.
    const bool dungeon = k == ClanwarWorld::kDungeonPoint - ClanwarWorld::kFirstPoint;
    p->set_PointName("Point " + std::to_string(k + 1));
    p->set_PointType(k < 3 ? 1 : (dungeon ? 7 : 2));
    // The dungeon test has to come before the k % 4 rule, as 11 % 4 is 3 and would leave the
    // dungeon without an owner. Of the towns, 3 and 7 are empty, 4 gives 1 + 4 % 3 = clan 2 and 5
    // gives clan 3.
    p->set_Clan_id(k < 3 ? k + 1 : (dungeon ? 1 : (k % 4 == 3 ? 0 : 1 + k % 3)));
    p->set_Level(1 + k % 5);
    p->set_State(0);
    p->set_Npc_num(10);
    p->set_Npc_max_num(10);
    p->set_TemplateID(1 + k % 3);
    p->set_Attack_troops(k % 3);
    p->set_Defend_troops(2 + k % 4);
    p->set_Garrison_players(k % 2);
    p->set_Garrison_troops(k % 3);
    p->set_Official_num(k % 2);
    p->set_Official_max(3);
    // Something of every kind the map draws: leaders on the bases, a fight running with its
    // countdown, a gathering mark, a fire, a cool-down.
    if (k < 3) {
        // Base k, its leader's name and clan k + 1 are tied together by the index. kLeaderNames
        // has three entries, so more bases need more names.
        auto leader = std::make_shared<msg::ClanFightPointLeader>(p->get_Point_id());
        leader->set_PlayerName(std::string(ClanwarWorld::kLeaderNames[k]));
        leader->set_HeadIcon(1001 + k);
        leader->set_ClanId(k + 1);
        p->set_DefendLeader(leader);
    }
    // Overrides the State 0 set above. Index 4 is point id 105, the place of the Siege event,
    // which shows the same kFightSeconds.
    if (k == ClanwarWorld::kFightPoint) {
        p->set_State(2);
        p->set_Time(ClanwarWorld::kFightSeconds);
    }
    if (k == 5) p->set_Mass(true);
    if (k == 6) p->set_FireEffect(true);
    // Index 9 is point id 110, the one the Raid event reports as over.
    if (k == ClanwarWorld::kCoolingPoint) p->set_CdTime(ClanwarWorld::kCoolDownSeconds);
    if (k == ClanwarWorld::kAwardPoint) {
        p->set_FirstFightAwardIcon(ClanwarWorld::kAwardIcon);
        p->set_IsCanReceiveAward(true);
    }
    return p;
}

// Two ready troops (state 5 is kReady) on the first base, made anew on each call so that no two
// roles share a troop object. Ids start at 1 because save reads an id below 1 as a request for a
// new troop.
Troops RoleTroops() {
    Troops out;
    for (int32_t id : {1, 2}) {
        auto t = std::make_shared<msg::ClanFightTroopsResponse>();
        t->set_TroopsId(id);
        t->set_TroopsName("Troop " + std::to_string(id));
        t->set_User_id(LoginRoad::kUserId);
        t->set_Clan_id(1);
        t->set_Point_id(ClanwarWorld::kFirstPoint);
        // The point it stands on, by the name the map gives it.
        t->set_PointName(std::string("Point 1"));
        t->set_Forces(100);
        t->set_Max_forces(100);
        t->set_State(5);
        t->set_Level(30);
        t->set_StartFighting(1200);
        t->set_TatolFighting(1200);
        t->set_Fighting(1200);
        // The troop's face: a general of the content's list (icon and half-length image).
        t->set_Icon(1000 + id);
        // Empty rather than null: the troop holds no general yet, so the first formation may pick
        // from all the free ones.
        t->set_General_site(std::make_shared<OrderedMap<int32_t, int32_t>>());
        out.push_back(t);
    }
    return out;
}

// The war's events: a siege on point 5 (the fight under way), a clan-wide muster without a point,
// a raid on point 10 that has ended.
std::shared_ptr<std::vector<std::shared_ptr<msg::ClanFightEventResponse>>> Events() {
    auto list = std::make_shared<std::vector<std::shared_ptr<msg::ClanFightEventResponse>>>();
    // `k` is the point's index from 0, or negative for an event tied to no place, which then gets
    // no point id, name or icon. Index 4 gives id 105 and the name "Point 5".
    const auto add = [&](int32_t id, const char* name, const char* desc, int32_t seconds,
                         int32_t k) {
        auto e = std::make_shared<msg::ClanFightEventResponse>();
        e->set_EventId(id);
        e->set_EventName(std::string(name));
        e->set_EventDesc(std::string(desc));
        e->set_EventTime(seconds);
        if (k >= 0) {
            e->set_Point_id(ClanwarWorld::kFirstPoint + k);
            e->set_PointName("Point " + std::to_string(k + 1));
            e->set_PointIcon(6807101);
        }
        list->push_back(e);
    };
    add(1, "Siege", "The siege of Point 5 goes on", ClanwarWorld::kFightSeconds, 4);
    add(2, "Muster", "Every clan gathers its troops", 120, -1);
    add(3, "Raid", "The raid on Point 10 is over", 0, 9);
    return list;
}

// `user` decides what the troop is: 0 makes a guard without a clan, anything else one of the
// captain's troops. TroopsId and InstanceId are the same number, as they are in FightAction, so an
// action names its troop by that one number.
std::shared_ptr<msg::ClanFightTroopsResponse> FightTroop(int32_t instance, const char* name,
                                                         bool attacker, int32_t line, int32_t index,
                                                         int8_t objectType, int32_t user) {
    auto t = std::make_shared<msg::ClanFightTroopsResponse>();
    t->set_TroopsId(instance);
    t->set_InstanceId(instance);
    t->set_TroopsName(std::string(name));
    // Its plate and card name the player leading it; guards go by their troop's name.
    t->set_PlayerName(std::string(user ? ClanwarWorld::kLeaderNames[0] : name));
    // The player's troops fight for his clan; guards for none.
    if (user) t->set_Clan_id(ClanwarWorld::kCaptainClan);
    t->set_User_id(user);
    t->set_Attank(attacker);
    t->set_Fight_list(line);
    t->set_Fight_index(index);
    t->set_ObjectType(objectType);
    t->set_Forces(100);
    t->set_Max_forces(100);
    t->set_AddTime(instance);
    // The enter-game answer's tank models: 4 for the attackers, 5 for the defenders.
    t->set_Soldier_image(attacker ? 4 : 5);
    // The general leading it, whose icon its plate shows.
    t->set_Icon(attacker ? 1001 : 1003);
    return t;
}

// In the list PointBattle builds, `forces` is what the acting troop has left, not what it loses:
// troop 2 starts with 100, fires with 80 and still has 80 when it drives on. A `target` of 0 means
// the action is aimed at no troop.
std::shared_ptr<msg::TroopsAction> FightAction(int32_t id, int32_t instance, int8_t type,
                                               int32_t forces, int32_t line, int32_t index,
                                               int32_t target = 0) {
    auto a = std::make_shared<msg::TroopsAction>();
    a->set_Action_id(id);
    a->set_InstanceId(instance);
    a->set_TroopsId(instance);
    a->set_DefendTroopsId(target);
    a->set_ActionType(type);
    a->set_Forces(forces);
    a->set_Fight_list(line);
    a->set_Fight_index(index);
    return a;
}

// A point's battle: two of the role's troops attack (one waiting, one on line 1), two neutral
// guards defend (one on line 1, one waiting); then its first actions: the waiting troop moves up
// (and enters, for the 3D display), the troop on the line and the guard fire at each other, the
// guard falls, the troop drives on to site 2 (sites count from 0, the fighting one); then the
// point falls (no guards, no defenders).
std::vector<std::pair<int16_t, std::string>> PointBattle(int32_t k) {
    // The three records have to go out in the order they are returned, since the actions name
    // instances that the first record introduces and the last one closes the fight.
    auto p = SeededPoint(k);
    using Lines = OrderedMap<int8_t, std::shared_ptr<Troops>>;
    const int32_t user = LoginRoad::kUserId;
    auto attack = std::make_shared<Lines>();
    // Each side maps a line to its troops: 0 holds those waiting, 1 those fighting. The key
    // repeats the line passed to FightTroop, so the two have to be changed together.
    attack->insert_or_assign(
        0, std::make_shared<Troops>(Troops{FightTroop(1, "Troop 1", true, 0, 0, 0, user)}));
    attack->insert_or_assign(
        1, std::make_shared<Troops>(Troops{FightTroop(2, "Troop 2", true, 1, 0, 0, user)}));
    auto defend = std::make_shared<Lines>();
    defend->insert_or_assign(
        0, std::make_shared<Troops>(Troops{FightTroop(12, "Guards", false, 0, 0, 2, 0)}));
    defend->insert_or_assign(
        1, std::make_shared<Troops>(Troops{FightTroop(11, "Guards", false, 1, 0, 2, 0)}));
    p->set_AttackTroopsMap(attack);
    p->set_DefendTroopsMap(defend);
    p->set_FightLineNum(1);
    p->set_AttackNumber(2);
    p->set_DefendNumber(2);
    msg::QX8_ClanFightMapResponse opened;
    opened.set_RespType(ClanwarWorld::kEnterBattle);
    opened.set_Point_id(p->get_Point_id());
    opened.set_ClanFightPointResponse(p);
    msg::QX8_ClanFightMapResponse actions;
    actions.set_RespType(ClanwarWorld::kActions);
    actions.set_Point_id(p->get_Point_id());
    actions.set_TroopsActionList(std::make_shared<std::vector<std::shared_ptr<msg::TroopsAction>>>(
        std::vector{FightAction(1, 1, 0, 100, 1, 1), FightAction(2, 1, 4, 100, 1, 1),
                    FightAction(3, 2, 1, 80, 1, 0, 11), FightAction(4, 11, 1, 0, 1, 0, 2),
                    FightAction(5, 11, 10, 0, 1, 0), FightAction(6, 2, 0, 80, 1, 2)}));
    // Then the point falls: its guards are gone and no defender is left.
    auto fallen = std::make_shared<msg::ClanFightPointResponse>(p->get_Point_id());
    // A separate object with the same id, because `opened` still points at `p` and is serialised
    // only in the return statement. Writing these values to `p` would show the point as fallen in
    // the first record already.
    fallen->set_Npc_num(0);
    fallen->set_Defend_troops(0);
    fallen->set_Attack_troops(2);
    fallen->set_State(0);
    // The totals left: both attackers, and the guard still waiting.
    fallen->set_AttackNumber(2);
    fallen->set_DefendNumber(1);
    msg::QX8_ClanFightMapResponse fall;
    fall.set_RespType(ClanwarWorld::kActions);
    fall.set_Point_id(p->get_Point_id());
    fall.set_ClanFightPointResponse(fallen);
    return {{ClanwarWorld::kMapResponse, RecordBytes(opened)},
            {ClanwarWorld::kMapResponse, RecordBytes(actions)},
            {ClanwarWorld::kMapResponse, RecordBytes(fall)}};
}

}  // namespace

// PointBattle has internal linkage, so this static member is what makes its records reachable from
// outside this source file. `point` is the index from 0, not a point id: 4 stands for id 105.
std::vector<std::pair<int16_t, std::string>> ClanwarWorld::PointBattleRecords(int32_t point) {
    return PointBattle(point);
}

ClanwarWorld::ClanwarWorld() {
    // The captain's generals that may lead troops.
    msg::QX8_GeneralListResponse roster;
    ReadWorldFile("generals.json", roster);
    // A general is free when its state is 0. Without a list generals_ stays empty, and save then
    // refuses each formation that names a general.
    if (roster.get_GeneralList())
        for (const auto& g : *roster.get_GeneralList())
            if (g && g->get_State() == 0) generals_.insert(g->get_General_id());
}

// The lookup comes first so that RoleTroops runs just for a role not seen before. The reference
// stays good while other roles are added, since a std::map does not move its elements.
ClanwarWorld::TroopList& ClanwarWorld::troopsOf(const std::string& role) {
    auto it = troops_.find(role);
    if (it == troops_.end()) it = troops_.emplace(role, RoleTroops()).first;
    return it->second;
}

// Works in two passes: `after` is built and tested first, and the role's troops are written only
// once all tests have passed. A new rule belongs in the first pass, or a refusal could leave half
// of the formations applied.
bool ClanwarWorld::save(const std::string& role, const Formations& formations) {
    auto& troops = troopsOf(role);
    // The generals every troop would hold afterwards, and the troops that would exist.
    std::map<int32_t, std::vector<int32_t>> after;
    // Troops the request leaves out count as well, so their present generals are loaded first;
    // otherwise a formation could take a general that another troop keeps.
    for (const auto& t : troops) {
        auto& cells = after[t->get_TroopsId()];
        if (t->get_General_site())
            for (const auto& [cell, g] : *t->get_General_site()) cells.push_back(g);
    }
    size_t added = 0;
    for (const auto& [id, sites] : formations) {
        // An id from 1 up has to be a troop the role has. An id below 1 asks for a new troop and
        // counts towards kMaxTroops; it cannot clash with an existing troop, whose ids start at 1.
        if (id >= 1 && !after.count(id)) return false;
        if (id < 1) ++added;
        auto& cells = after[id];
        // The request replaces what the troop held instead of adding to it. This lets two troops
        // swap generals when both are in the same request.
        cells.clear();
        if (!sites || sites->empty()) continue;
        // The keys of a map differ, so four entries with cells between 0 and 3 fill each cell
        // exactly once and no test for gaps is needed.
        if (sites->size() != 4) return false;
        for (const auto& [cell, g] : *sites) {
            if (cell < 0 || cell > 3 || !generals_.count(g)) return false;
            cells.push_back(g);
        }
    }
    if (troops.size() + added > kMaxTroops) return false;
    // insert reports false for a general already seen, in the same troop or another. If troop 1
    // keeps 7, 8, 9 and 10, a formation for troop 2 with 7 in it is refused; it passes when the
    // same request also empties troop 1.
    std::set<int32_t> used;
    for (const auto& [id, cells] : after)
        for (int32_t g : cells)
            if (!used.insert(g).second) return false;
    // New ids go on from the highest in use: a role with troops 1 and 2 that sends id -1 gets
    // troop 3.
    int32_t next = 0;
    for (const auto& t : troops) next = std::max(next, t->get_TroopsId());
    for (const auto& [id, sites] : formations) {
        // The stored troop gets a map of its own, apart from the request's. Null sites turn into
        // an empty map, which clears an existing troop.
        auto copy = std::make_shared<OrderedMap<int32_t, int32_t>>();
        if (sites) *copy = *sites;
        if (id >= 1) {
            for (auto& t : troops)
                if (t->get_TroopsId() == id) t->set_General_site(copy);
            continue;
        }
        // A new troop without generals is not created, so it uses up no id.
        if (copy->empty()) continue;
        // The new troop starts as a copy of the first one, which gives it a point, clan, forces
        // and strength, and then takes its own id, name and cells. front() needs a list that is
        // not empty; seeding puts two troops in it.
        auto t = std::make_shared<msg::ClanFightTroopsResponse>(*troops.front());
        t->set_TroopsId(++next);
        t->set_TroopsName("Troop " + std::to_string(next));
        t->set_General_site(copy);
        troops.push_back(t);
    }
    return true;
}

void ClanwarWorld::OnEntered(const std::string& role, const Reply& reply) {
    // The captain, whom the walks use, goes to war; the recruit, who plays the guided war again,
    // is only in his clan. The default account's road stays quiet.
    const bool captain = role == LoginRoad::kCaptainRole;
    if (!captain && role != LoginRoad::kRecruitRole) return;
    // Pushes need a connection to go to, and only the captain's is kept here.
    if (captain) keepPushes(role, reply);
    auto clan = std::make_shared<msg::UpdatePlayerAttributeResponse>(kClanAttribute);
    clan->set_Attribute_value(kCaptainClan);
    auto forces = std::make_shared<msg::UpdatePlayerAttributeResponse>(kForcesAttribute);
    forces->set_Attribute_value(kCaptainForces);
    // Both are of the clan whose base is point 1, where the captain's troops stand: the map's
    // own point, and the station the bar's clan troops go out of.
    auto own = std::make_shared<msg::UpdatePlayerAttributeResponse>(kOwnPointAttribute);
    own->set_Attribute_value(kFirstPoint);
    auto station = std::make_shared<msg::UpdatePlayerAttributeResponse>(kStationAttribute);
    station->set_Attribute_value(kFirstPoint);
    msg::UpdatePLayerAttributeListResponse attributes(
        std::make_shared<std::vector<std::shared_ptr<msg::UpdatePlayerAttributeResponse>>>(
            std::vector{clan, forces, own, station}));
    // The recruit gets the same four attributes but no button, so the war map is not offered to
    // him this way.
    if (!captain) {
        reply({{kAttributesResponse, RecordBytes(attributes)}});
        return;
    }
    auto button = std::make_shared<msg::OprationNotifyResponse>();
    button->set_Id(kWarButton);
    button->set_Type(kWarButtonGroup);
    button->set_Icon(300503);
    button->set_FuncName(std::string("Clan war"));
    button->set_Cmd(std::string(kWarButtonCmd));
    button->set_Priority(3);
    msg::OprationNotifyListResponse add;
    add.set_RespType(kAddButton);
    add.set_OprationNotifyResponse(button);
    reply({{kAttributesResponse, RecordBytes(attributes)}, {kButtonsResponse, RecordBytes(add)}});
}

// Returns a copy made under the lock, and uses find so that asking about an unknown role adds no
// entry. The values are full point ids such as 105, not indexes.
std::set<int32_t> ClanwarWorld::Marked(const std::string& role) const {
    std::lock_guard g(lock_);
    auto it = marked_.find(role);
    return it == marked_.end() ? std::set<int32_t>{} : it->second;
}

// A refusal counts as an answer and returns true; false is left for a request that ReadRequest
// cannot turn into a garrison request.
bool ClanwarWorld::onGarrison(const std::string& role, const ParsedRequest& request,
                              const Reply& reply) {
    auto asked = ReadRequest<msg::QX8_ClanFightGarrisonRequest>(request);
    if (!asked) return false;
    const int8_t kind = asked->get_ReqType();
    // Turns the id into an index: 101 becomes 0 and 112 becomes 11. An id under 101 goes negative,
    // which is why both bounds are tested.
    const int32_t point = asked->get_Point_id() - kFirstPoint;
    if ((kind != kGarrisonPoint && kind != kGarrisonTroops) || point < 0 || point >= kPoints) {
        // The kind is judged before the point: an unserved kind is told so even when its point is
        // wrong too.
        reply({WarningRecord(kind == kGarrisonPoint || kind == kGarrisonTroops ? kNoPoint
                                                                               : kNotServed)});
        return true;
    }
    msg::QX8_ClanFightGarrisonResponse answer;
    answer.set_ReqType(kind);
    answer.set_Point_id(asked->get_Point_id());
    // The captain and his troops hold his clan's base; other points have no garrison here.
    const bool held = point == kCaptainClan - 1;
    Troops troops;
    bool stationed = false;
    if (held) {
        std::lock_guard g(lock_);
        const auto& garrison = garrisonOf(role);
        stationed = garrison.stationed;
        // Walking the troops rather than the guard ids keeps the order of the role's list, and a
        // guard id with no troop behind it drops out.
        for (const auto& t : troopsOf(role))
            if (std::find(garrison.guards.begin(), garrison.guards.end(), t->get_TroopsId()) !=
                garrison.guards.end())
                troops.push_back(t);
    }
    answer.set_Troops(std::make_shared<Troops>(troops));
    if (kind == kGarrisonPoint) {
        // Only kind 0 carries players. With nobody stationed, as on all points but index 0, the
        // list is sent empty rather than left out.
        auto players =
            std::make_shared<std::vector<std::shared_ptr<msg::QX8_ClanFightGarrisonPlayerInfo>>>();
        if (stationed) {
            auto captain = std::make_shared<msg::QX8_ClanFightGarrisonPlayerInfo>();
            captain->set_UserId(LoginRoad::kUserId);
            captain->set_Name(std::string(kLeaderNames[0]));
            captain->set_Icon(1001);
            // As much as the two seeded troops together, 1200 each, but written as a constant and
            // not summed from the guards.
            captain->set_Fighting(2400);
            captain->set_State(0);
            players->push_back(captain);
        }
        answer.set_Players(players);
    }
    reply({{kGarrisonResponse, RecordBytes(answer)}});
    return true;
}

bool ClanwarWorld::OnRequest(const std::string& role, const ParsedRequest& request,
                             const Reply& reply) {
    // Has to come first: the officials' screen shares request types 225 and 227 with the two
    // handlers below, and onGarrison would refuse the kinds it does not know before the screen saw
    // them.
    if (onOfficials(role, request, reply)) return true;
    if (request.type == kGarrisonRequest) return onGarrison(role, request, reply);
    if (request.type == kOfficialRequest) return onOfficial(role, request, reply);
    auto asked = ReadRequest<msg::QX8_ClanFightRequest>(request);
    if (!asked) return false;
    const int8_t kind = asked->get_ReqType();
    const int32_t point = asked->get_Point_id() - kFirstPoint;
    // Filled in by the cases that break. A case that returns early has sent its own records or a
    // warning, and this one is dropped.
    msg::QX8_ClanFightMapResponse answer;
    answer.set_RespType(kind);
    switch (kind) {
        case kEnter: {
            auto points =
                std::make_shared<std::vector<std::shared_ptr<msg::ClanFightPointResponse>>>();
            // Built before the lock is taken, as the seeded points depend on no role's state.
            for (int32_t k = 0; k < kPoints; ++k) points->push_back(SeededPoint(k));
            answer.set_PointList(points);
            answer.set_EventList(Events());
            // Held to the end of this block, so clanAward and pushGarrison run under it and must
            // not lock it again.
            std::lock_guard g(lock_);
            answer.set_TroopsList(std::make_shared<Troops>(troopsOf(role)));
            clanAward(role, answer);
            pushGarrison(role);
            break;
        }
        case kSaveFormations:
        case kEmptyFormations: {
            std::lock_guard g(lock_);
            // Clears all troops of the role, without looking at any formations the request may
            // carry.
            if (kind == kEmptyFormations) {
                for (auto& t : troopsOf(role))
                    t->set_General_site(std::make_shared<OrderedMap<int32_t, int32_t>>());
            } else if (!asked->get_General_site() || asked->get_General_site()->empty()) {
                // Caught here because save would accept an empty set of formations as a success
                // that changes nothing.
                reply({WarningRecord(kNotServed)});
                return true;
            } else if (!save(role, *asked->get_General_site())) {
                reply({WarningRecord(kBadFormation)});
                return true;
            }
            // The whole list goes back, untouched troops included, so the ids given to new troops
            // are in it.
            answer.set_TroopsList(std::make_shared<Troops>(troopsOf(role)));
            break;
        }
        case kPointMenu:
        case kMark: {
            if (point < 0 || point >= kPoints) {
                reply({WarningRecord(kNoPoint)});
                return true;
            }
            auto p = SeededPoint(point);
            if (kind == kPointMenu) {
                auto attack = std::make_shared<OrderedMap<int8_t, std::shared_ptr<Troops>>>();
                if (point == 0) attack->insert_or_assign(1, std::make_shared<Troops>(RoleTroops()));
                p->set_AttackTroopsMap(attack);
                answer.set_ClanFightPointResponse(p);
            } else {
                std::lock_guard g(lock_);
                // Stores the full point id. The marks are a set, so marking a point twice keeps
                // one entry and gets the same answer.
                marked_[role].insert(p->get_Point_id());
                answer.set_PointList(
                    std::make_shared<std::vector<std::shared_ptr<msg::ClanFightPointResponse>>>(
                        std::vector{p}));
            }
            break;
        }
        case kEnterBattle:
            if (point < 0 || point >= kPoints) {
                reply({WarningRecord(kNoPoint)});
                return true;
            }
            // When streamBattle returns false it has sent nothing, so the whole battle can go out
            // in one reply without repeating a record.
            if (streamBattle(role, point, reply)) return true;
            reply(PointBattle(point));
            return true;
        case kDonate: {
            // A query (no forces) or a donation, held to what is left of today's allowance.
            const int32_t forces = asked->get_DonateForcesNum();
            int32_t today = 0;
            {
                std::lock_guard g(lock_);
                auto& given = donated_[role];
                // Compares with what is left instead of adding first, so a huge number cannot
                // overflow the sum. With 9800 given, 200 passes and brings the total to 10000,
                // while 300 is refused and nothing is added. 0 passes as a query.
                if (forces < 0 || forces > kDonateMax - given) {
                    reply({WarningRecord(kTooMuch)});
                    return true;
                }
                given += forces;
                // Copied out so that the record can be built after the lock is released.
                today = given;
            }
            auto record = std::make_shared<msg::DonateForces>();
            record->set_Today_donate_forces(today);
            record->set_Max_donate_forces(kDonateMax);
            record->set_Troops_consume_forces(kDonateUnit);
            answer.set_DonateForces(record);
            if (forces > 0) {
                auto award = std::make_shared<msg::QX8_ResourceResponse>();
                award->set_Type(1);
                award->set_Resource(std::string("Merit"));
                award->set_Icon(ClanwarWorld::kMeritIcon);
                // One merit for each full unit of 100, the rest dropped: 250 forces give 2.
                award->set_Num(forces / kDonateUnit);
                answer.set_ListAward(
                    std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>(
                        std::vector{award}));
            }
            break;
        }
        case kEvents:
            answer.set_EventList(Events());
            break;
        case kLeave:
        case kExitBattle:
            // Nothing is added to `answer` here, so the shared reply carries just the kind.
            stopBattle(role);
            break;
        default:
            // Each handler returns false for kinds that are not its own and otherwise has replied
            // itself, so the warning is reached only when all three pass.
            if (onTroopList(role, *asked, reply)) return true;
            if (onCourt(role, *asked, reply)) return true;
            if (onClanClaim(role, *asked, reply)) return true;
            reply({WarningRecord(kNotServed)});
            return true;
    }
    // The shared way out for the cases that break. The locks taken inside their blocks are
    // released by now.
    reply({{kMapResponse, RecordBytes(answer)}});
    return true;
}

}  // namespace qx::devserver
