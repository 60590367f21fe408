// The officials' point screen in the dev world: a point's offices with the day's seat fights,
// the fights for a seat, and the garrison's stationing and guards.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "protocol/ClanFightCopyInstance.h"
#include "protocol/ClanFightPointLeader.h"
#include "protocol/ClanFightPointResponse.h"
#include "protocol/ClanFightTroopsResponse.h"
#include "protocol/ClanPointOfficialPosition.h"
#include "protocol/ClanPointOfficialPositionAll.h"
#include "protocol/QX8_ClanFightCopyRequest.h"
#include "protocol/QX8_ClanFightCopyResponse.h"
#include "protocol/QX8_ClanFightGarrisonPlayerInfo.h"
#include "protocol/QX8_ClanFightGarrisonRequest.h"
#include "protocol/QX8_ClanFightGarrisonResponse.h"
#include "protocol/QX8_ClanPointOfficialRequest.h"
#include "protocol/QX8_ClanPointOfficialResponse.h"
#include "testing/devserver/ClanwarWorld.h"
#include "testing/devserver/DevServer.h"
#include "testing/devserver/LoginRoad.h"

namespace qx::devserver {

namespace {
namespace msg = com::tolvo::messages;
using W = ClanwarWorld;
using Troops = std::vector<std::shared_ptr<msg::ClanFightTroopsResponse>>;
constexpr const char* kRefused = "The garrison cannot do that.";

// Copy ids count from 1 and the names from 0: copy 2 reads kCopyNames[1]. Ids outside 1 to 4, such
// as 0 or 5, get the fallback name instead of reading past the names.
const char* CopyName(int32_t copy) {
    return copy >= 1 && copy <= 4 ? W::kCopyNames[copy - 1] : "Frost Hollow";
}
// Any user who is neither the player nor kMateUser gets the third name, so an id from a request
// still yields a name to show.
const char* PersonName(int32_t user) {
    if (user == LoginRoad::kUserId) return W::kLeaderNames[0];
    if (user == W::kMateUser) return W::kLeaderNames[1];
    return W::kLeaderNames[2];
}

// Makes a record of the room as it stands at this moment, so it has to be called after the room's
// changes and with lock_ held.
std::shared_ptr<msg::ClanFightCopyInstance> Instance(const W::CopyRoom& room) {
    auto i = std::make_shared<msg::ClanFightCopyInstance>();
    i->set_InstanceId(room.instance);
    i->set_CopyId(room.copy);
    i->set_CopyName(std::string(CopyName(room.copy)));
    i->set_Icon(1001);
    i->set_LeaderName(std::string(PersonName(room.leader)));
    i->set_User_id(room.leader);
    i->set_Num(static_cast<int32_t>(room.members.size()));
    i->set_Max_num(W::kRoomSize);
    // State 0 is a room in preparation, 1 one that waits for members and 2 one that fights. onCopy
    // moves a room from 0 to 1 on kCopyOpen, from 0 to 2 on kCopyPrepare and from 1 to 2 on
    // kCopyStart.
    i->set_State(room.state);
    i->set_Trait(static_cast<int8_t>(room.copy));
    // Tells whether the player himself is among the members, whoever leads the room.
    i->set_Jion(std::find(room.members.begin(), room.members.end(), LoginRoad::kUserId) !=
                room.members.end());
    auto members = std::make_shared<std::vector<std::shared_ptr<msg::ClanFightPointLeader>>>();
    for (int32_t user : room.members) {
        auto m = std::make_shared<msg::ClanFightPointLeader>(0);
        m->set_UserId(user);
        m->set_PlayerName(std::string(PersonName(user)));
        m->set_HeadIcon(1001);
        members->push_back(m);
    }
    i->set_AttackLeaderList(members);
    if (room.state == 2) {
        // The copy's point, fought on the battle screen as a dungeon instance.
        auto p = std::make_shared<msg::ClanFightPointResponse>(0);
        p->set_InstanceId(room.instance);
        p->set_PointName(std::string(CopyName(room.copy)));
        p->set_TemplateID(1);
        i->set_ClanFightPointResponse(p);
    }
    return i;
}
}  // namespace

// Gives the role's rooms by reference and seeds them on first use, so callers hold lock_. The test
// is for the role's entry and not for an empty list, so a role whose rooms are all gone would not
// get new ones.
std::vector<ClanwarWorld::CopyRoom>& ClanwarWorld::roomsOf(const std::string& role) {
    auto it = rooms_.find(role);
    if (it != rooms_.end()) return it->second;
    auto& rooms = rooms_[role];
    // The player leads the first room with one mate in it; the mate leads the second alone, which
    // leaves the player a room to enter.
    rooms.push_back({kLedRoom, 1, LoginRoad::kUserId, 1, {LoginRoad::kUserId, kMateUser}});
    rooms.push_back({kOtherRoom, 2, kMateUser, 0, {kMateUser}});
    return rooms;
}

// Returns a copy made under lock_, so the caller can read it without the lock and changes to it do
// not reach the world.
std::vector<ClanwarWorld::CopyRoom> ClanwarWorld::RoomsOf(const std::string& role) {
    std::lock_guard g(lock_);
    return roomsOf(role);
}

// Answers one request about the copies' rooms. A body that cannot be read gives false without a
// reply; a refusal is a reply as well and gives true.
bool ClanwarWorld::onCopy(const std::string& role, const ParsedRequest& request,
                          const Reply& reply) {
    auto asked = ReadRequest<msg::QX8_ClanFightCopyRequest>(request);
    if (!asked) return false;
    const int8_t kind = asked->get_ReqType();
    std::lock_guard g(lock_);
    auto& rooms = roomsOf(role);
    const auto refuse = [&] {
        reply({WarningRecord(kCopyRefused)});
        return true;
    };
    // Points into the rooms' vector, so the result holds only while no room is added or removed.
    const auto byInstance = [&](int32_t id) -> CopyRoom* {
        for (auto& r : rooms)
            if (r.instance == id) return &r;
        return nullptr;
    };
    const int32_t me = LoginRoad::kUserId;
    // The room of the copy that the player leads and still prepares: he may lead another of
    // the same copy that waits or fights.
    const auto preparing = [&](int32_t copy) -> CopyRoom* {
        for (auto& r : rooms)
            if (r.copy == copy && r.leader == me && r.state == 0) return &r;
        return nullptr;
    };
    msg::QX8_ClanFightCopyResponse answer;
    answer.set_RespType(kind);
    answer.set_Times(kCopyTimesLeft);
    int32_t asking = asked->get_InstanceId();
    // The room is looked up only after this call, with asking as the call leaves it, so no pointer
    // into rooms is held across it.
    if (onCopyLists(role, *asked, rooms, reply, asking)) return true;
    CopyRoom* room = byInstance(asking);
    const auto in = [me](const CopyRoom& r) {
        return std::find(r.members.begin(), r.members.end(), me) != r.members.end();
    };
    switch (kind) {
        case kCopyList: {
            auto list =
                std::make_shared<std::vector<std::shared_ptr<msg::ClanFightCopyInstance>>>();
            for (const auto& r : rooms) list->push_back(Instance(r));
            answer.set_ClanFightCopyInstanceList(list);
            answer.set_TimeDesc(std::string("Attempts return at dawn"));
            answer.set_OutPutDesc(std::string("Copies give merit to every member"));
            break;
        }
        case kCopyEnter:
            // A room that already fights takes nobody in, not even a member who enters again.
            if (!room || room->state == 2) return refuse();
            // A member who enters again is not added twice, and a full room still lets him in; the
            // size counts only for a newcomer.
            if (!in(*room)) {
                if (static_cast<int32_t>(room->members.size()) >= kRoomSize) return refuse();
                room->members.push_back(me);
            }
            answer.set_ClanFightCopyInstance(Instance(*room));
            answer.set_User_id(me);
            // Plans a mate's arrival for later. The answer here is built before that, so it shows
            // the room without him.
            pushRoomJoin(role, room->instance);
            break;
        case kCopyPrepare:
        case kCopyOpen:
            // These two kinds go by copy id, so the room found by instance above is replaced. Both
            // take the room out of state 0, so a repeated request finds no room in preparation and
            // is refused, unless the player leads another of that copy.
            room = preparing(asked->get_CopyId());
            if (!room) return refuse();
            answer.set_User_id(me);
            if (kind == kCopyPrepare) {
                // The leader fights it at once with whoever is in: the answer of its own kind
                // carries the instance fighting, with its point.
                room->state = 2;
                answer.set_ClanFightCopyInstance(Instance(*room));
                break;
            }
            room->state = 1;
            answer.set_ClanFightCopyInstance(Instance(*room));
            // Opening is answered as an entry, so the kind set at the top is replaced; kCopyStart
            // does the same.
            answer.set_RespType(kCopyEnter);
            break;
        case kCopyInvite:
            // Only the leader of a waiting room can invite. The room itself is left unchanged and
            // the answer just names it.
            if (!room || room->leader != me || room->state != 1) return refuse();
            answer.set_InstanceId(room->instance);
            break;
        case kCopyKick: {
            const int32_t user = asked->get_User_id();
            // The leader cannot kick himself, and kCopyLeave refuses him too, so neither way
            // leaves a room without its leader among the members.
            if (!room || room->leader != me || user == me) return refuse();
            auto it = std::find(room->members.begin(), room->members.end(), user);
            if (it == room->members.end()) return refuse();
            room->members.erase(it);
            answer.set_InstanceId(room->instance);
            answer.set_User_id(user);
            break;
        }
        case kCopyLeave: {
            // The test of membership also guards the erase below, which needs an iterator to a
            // real element.
            if (!room || !in(*room) || room->leader == me) return refuse();
            room->members.erase(std::find(room->members.begin(), room->members.end(), me));
            answer.set_InstanceId(room->instance);
            answer.set_User_id(me);
            break;
        }
        case kCopyStart:
            if (!room || room->leader != me || room->state != 1) return refuse();
            room->state = 2;
            answer.set_RespType(kCopyEnter);
            answer.set_ClanFightCopyInstance(Instance(*room));
            answer.set_User_id(me);
            break;
        case kCopyJoin:
        case kCopyRecall:
        case kCopyExit:
            // These three need a fighting room that the player is in. They change nothing in it,
            // so the room stays in state 2 after an exit.
            if (!room || room->state != 2 || !in(*room)) return refuse();
            answer.set_InstanceId(room->instance);
            answer.set_User_id(me);
            break;
        case kCopyTimes:
            // Nothing to add: the number of attempts was set before the switch and goes out with
            // each answer built here.
            break;
        default:
            return refuse();
    }
    reply({{kCopyResponse, RecordBytes(answer)}});
    return true;
}

// Seeds the garrison once with all the role's troops as guards. The flag is needed because
// kWithdraw empties the guards: a test for an empty list would bring them back on the next call.
// Callers hold lock_.
ClanwarWorld::Garrison& ClanwarWorld::garrisonOf(const std::string& role) {
    auto& g = garrison_[role];
    if (!g.seeded) {
        g.seeded = true;
        for (const auto& t : troopsOf(role)) g.guards.push_back(t->get_TroopsId());
    }
    return g;
}

// A copy under lock_, as RoomsOf gives; asking for it also seeds the garrison if nothing has yet.
ClanwarWorld::Garrison ClanwarWorld::GarrisonOf(const std::string& role) {
    std::lock_guard g(lock_);
    return garrisonOf(role);
}

bool ClanwarWorld::onOfficials(const std::string& role, const ParsedRequest& request,
                               const Reply& reply) {
    // Handed on before any lock is taken here, because onCopy takes lock_ itself.
    if (request.type == kCopyRequest) return onCopy(role, request, reply);
    if (request.type == kOfficialRequest) {
        auto asked = ReadRequest<msg::QX8_ClanPointOfficialRequest>(request);
        if (!asked) return false;
        const int8_t kind = asked->get_ReqType();
        // An unknown kind returns false before the court and the garrison are looked up, with no
        // reply made.
        if (kind != kPointOffices && kind != kFightHeld && kind != kFightVacant &&
            kind != kMoreFights && kind != kKeepDefence)
            return false;
        const int32_t point = asked->get_Point_id(), index = asked->get_Index();
        const bool onMap = point >= kFirstPoint && point < kFirstPoint + kPoints;
        std::lock_guard g(lock_);
        auto& c = courtOf(role);
        auto& garrison = garrisonOf(role);
        const auto refuse = [&](const char* why) {
            reply({WarningRecord(why)});
            return true;
        };
        msg::QX8_ClanPointOfficialResponse answer;
        answer.set_RespType(kind);
        if (kind == kPointOffices) {
            if (!onMap) return refuse(kNoPoint);
            auto all = std::make_shared<msg::ClanPointOfficialPositionAll>();
            all->set_Point_id(point);
            auto list =
                std::make_shared<std::vector<std::shared_ptr<msg::ClanPointOfficialPosition>>>();
            // The list has kOffices entries for any point on the map, vacant seats included, in
            // the order of their index.
            for (int32_t i = 0; i < kOffices; ++i) list->push_back(officeOf(c, point, i));
            all->set_PositionList(list);
            all->set_AppointState(ownPoint(point) ? 1 : 0);
            answer.set_ClanPointOfficialPositionAll(all);
            answer.set_Question(std::string("Members of the holding clan fight for its offices."));
            // Planned after the list is built, so this answer still shows the seat that a mate
            // will take. For a point that is not the clan's own the call does nothing.
            pushOffice(role, point);
        } else if (kind == kFightHeld || kind == kFightVacant) {
            if (!onMap || !ownPoint(point) || index < 0 || index >= kOffices)
                return refuse(kCourtRefused);
            // A seat without an entry is vacant. Asking kFightHeld for a vacant seat, or
            // kFightVacant for a held one, is refused. For a held seat the request must also name
            // its present holder, so a screen that shows an earlier holder cannot start the fight.
            auto it = c.offices.find({point, index});
            const bool held = it != c.offices.end();
            // A held seat is fought for with 1, a vacant one with 2; nobody fights himself.
            if (held != (kind == kFightHeld) || (held && it->second != asked->get_UserId()) ||
                (held && it->second == LoginRoad::kUserId))
                return refuse(kCourtRefused);
            // Checked last, so a fight refused for another reason uses up nothing. With a maximum
            // of 3, a count of 2 passes and becomes 3, and the next fight is refused.
            if (garrison.fights >= garrison.maxFights) return refuse(kNoFights);
            ++garrison.fights;
            // The player wins at once and replaces any holder. The entry is written before
            // officeOf is called, so the answer shows him in the seat.
            c.offices[{point, index}] = LoginRoad::kUserId;
            answer.set_ClanPointOfficialPositionList(
                std::make_shared<std::vector<std::shared_ptr<msg::ClanPointOfficialPosition>>>(
                    std::vector{officeOf(c, point, index)}));
        } else if (kind == kMoreFights) {
            // Each request raises the limit by one and leaves the fights already used as they are.
            ++garrison.maxFights;
        }
        // Both counts go out with every kind that gets this far; for kKeepDefence they are the
        // whole result, as it changes nothing.
        answer.set_FightNum(garrison.fights);
        answer.set_MaxFightNum(garrison.maxFights);
        answer.set_Desc(std::string("Offices pay their holders each day"));
        reply({{kOfficialResponse, RecordBytes(answer)}});
        return true;
    }
    if (request.type != kGarrisonRequest) return false;
    auto asked = ReadRequest<msg::QX8_ClanFightGarrisonRequest>(request);
    if (!asked) return false;
    const int8_t kind = asked->get_ReqType();
    if (kind != kStation && kind != kUnstation && kind != kDismiss && kind != kWithdraw &&
        kind != kOfferGuards && kind != kPickGuards && kind != kOfferClanOut)
        return false;
    const int32_t point = asked->get_Point_id();
    // Only the captain's base has a garrison here.
    const bool base = point == kFirstPoint + kCaptainClan - 1;
    std::lock_guard g(lock_);
    auto& garrison = garrisonOf(role);
    const auto refuse = [&] {
        reply({WarningRecord(kRefused)});
        return true;
    };
    msg::QX8_ClanFightGarrisonResponse answer;
    answer.set_ReqType(kind);
    answer.set_Point_id(point);
    auto& troops = troopsOf(role);
    switch (kind) {
        case kStation:
            // Stationing twice is refused, as there is one flag for the player and no list of
            // those stationed.
            if (!base || garrison.stationed) return refuse();
            garrison.stationed = true;
            break;
        case kUnstation:
            if (!garrison.stationed) return refuse();
            garrison.stationed = false;
            // This kind is not checked against the base, so the answer names the base whatever
            // point was asked for.
            answer.set_Point_id(kFirstPoint + kCaptainClan - 1);
            // An empty list is set, not left out, to say that nobody is stationed any more.
            answer.set_Players(
                std::make_shared<
                    std::vector<std::shared_ptr<msg::QX8_ClanFightGarrisonPlayerInfo>>>());
            break;
        case kDismiss:
            // Only the player can be stationed here, so he is the only one who can be dismissed.
            if (!base || !garrison.stationed || asked->get_UserId() != LoginRoad::kUserId)
                return refuse();
            garrison.stationed = false;
            answer.set_Players(
                std::make_shared<
                    std::vector<std::shared_ptr<msg::QX8_ClanFightGarrisonPlayerInfo>>>());
            break;
        case kWithdraw:
            if (!base || garrison.guards.empty()) return refuse();
            // The seeded flag stays set, so the garrison remains empty until guards are picked
            // again.
            garrison.guards.clear();
            answer.set_Troops(std::make_shared<Troops>());
            break;
        case kOfferGuards: {
            if (!base) return refuse();
            auto ready = std::make_shared<Troops>();
            // Offers troops in state 3 or kReady that are not guards yet: with troops 1, 2 and 3
            // all ready and 1 on guard, 2 and 3 are offered.
            for (const auto& t : troops)
                if ((t->get_State() == 3 || t->get_State() == kReady) &&
                    std::find(garrison.guards.begin(), garrison.guards.end(), t->get_TroopsId()) ==
                        garrison.guards.end())
                    ready->push_back(t);
            answer.set_Troops(ready);
            break;
        }
        case kOfferClanOut: {
            if (point < kFirstPoint || point >= kFirstPoint + kPoints) return refuse();
            auto ready = std::make_shared<Troops>();
            // Guards are not left out here, unlike in kOfferGuards, and any point on the map will
            // do.
            for (const auto& t : troops)
                if (t->get_State() == 3 || t->get_State() == kReady) ready->push_back(t);
            answer.set_Troops(ready);
            break;
        }
        case kPickGuards: {
            const auto& ids = asked->get_TroopsList();
            // The list may be null, so that is tested before it is read; an empty pick is refused
            // as well.
            if (!base || !ids || ids->empty()) return refuse();
            // All ids are checked before the first is added, so a pick with one unknown troop
            // leaves the guards as they were.
            for (int32_t id : *ids)
                if (std::none_of(troops.begin(), troops.end(),
                                 [id](const auto& t) { return t->get_TroopsId() == id; }))
                    return refuse();
            // An id that is already on guard, or that comes twice in the request, is added once,
            // because the guards are searched again for each id.
            for (int32_t id : *ids)
                if (std::find(garrison.guards.begin(), garrison.guards.end(), id) ==
                    garrison.guards.end())
                    garrison.guards.push_back(id);
            // The guards as the troops page shows them.
            answer.set_ReqType(kGarrisonTroops);
            auto guards = std::make_shared<Troops>();
            // Goes through the troops and not the guard ids, so the answer follows the order of
            // the troop list whatever order they were picked in.
            for (const auto& t : troops)
                if (std::find(garrison.guards.begin(), garrison.guards.end(), t->get_TroopsId()) !=
                    garrison.guards.end())
                    guards->push_back(t);
            answer.set_Troops(guards);
            break;
        }
        default:
            return false;
    }
    reply({{kGarrisonResponse, RecordBytes(answer)}});
    return true;
}

}  // namespace qx::devserver
