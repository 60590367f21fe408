// The city world beyond the walked region's buildings: the single-city region with its guards,
// chests and event, the guarded site and a disaster on an ally's farm, the alliance's membership,
// the trade page, the barbarians' camp and siege, and the bandits' camp.
#include <algorithm>

#include "protocol/ClanFightPointResponse.h"
#include "protocol/QX8_AnnihilateRobberRequest.h"
#include "protocol/QX8_AnnihilateRobberResponse.h"
#include "protocol/QX8_ClanFightBarbariansInfo.h"
#include "protocol/QX8_ClanFightBarbariansRequest.h"
#include "protocol/QX8_ClanFightBarbariansResponse.h"
#include "protocol/QX8_DungeonAllResponse.h"
#include "protocol/QX8_DungeonAllyAllResponse.h"
#include "protocol/QX8_DungeonAllyMatchingResponse.h"
#include "protocol/QX8_DungeonAllyRequest.h"
#include "protocol/QX8_DungeonAllyUserResponse.h"
#include "protocol/QX8_DungeonBuildResponse.h"
#include "protocol/QX8_DungeonGeneralClearResponse.h"
#include "protocol/QX8_DungeonGeneralResponse.h"
#include "protocol/QX8_DungeonMapResponse.h"
#include "protocol/QX8_DungeonRequest.h"
#include "protocol/QX8_DungeonResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/QX8_TradeCaravanListResponse.h"
#include "protocol/QX8_TradeCaravanRequest.h"
#include "protocol/QX8_TradeCaravanResponse.h"
#include "protocol/RobberInfo.h"
#include "testing/devserver/CityWorld.h"
#include "testing/devserver/LoginRoad.h"

namespace qx::devserver {

namespace msg = com::tolvo::messages;

namespace {
// The kinds OnRegionDungeon answers. A successful answer carries the asked number back as its
// RespType, so a new kind needs both its constant here and a place in the tests that let kinds
// through.
constexpr int8_t kMaps = 1, kFight = 2, kSweepOffer = 4, kTakeAward = 6, kGuardFight = 15,
                 kDisaster = 25;
// A guard's state only moves forward in OnRegionDungeon: locked to open when a guard before it
// falls, open to beaten when it is fought itself.
constexpr int32_t kLocked = 0, kOpen = 1, kBeaten = 2;
// The captain counts as one of the three. He is not kept in the stored list of allies, so the size
// tests add 1 to that list's size.
constexpr int32_t kMaxMembers = 3;
// User ids of the two players that matching can bring in. Their records are looked up by these ids
// in city_players.json, so the file and the constants must agree.
constexpr int32_t kScout = 90002, kRider = 90003;
constexpr int32_t kGrainIcon = 7204;
constexpr const char* kRegionName = "Three Rivers";
using Users = std::vector<std::shared_ptr<msg::QX8_DungeonAllyUserResponse>>;
using Resources = std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>;

// Gives a new record equal to the one held, or null for null. The copy goes one level deep:
// whatever a record holds by shared pointer is still shared with the original.
template <typename T>
std::shared_ptr<T> Copy(const std::shared_ptr<T>& r) {
    return r ? std::make_shared<T>(*r) : nullptr;
}

// Built anew on each call, so a caller may mark the record it gets, as the vote does with
// OutUserId, and the mark is gone by the next answer.
std::shared_ptr<msg::QX8_DungeonAllyUserResponse> Captain() {
    auto c = std::make_shared<msg::QX8_DungeonAllyUserResponse>();
    c->set_User_id(LoginRoad::kUserId);
    c->set_User_name(std::string("Captain"));
    c->set_Dungeon_id(CityWorld::kRegion);
    c->set_City_index(1);
    c->set_Level(42);
    c->set_Online_state(1);
    c->set_Icon(CityWorld::kCaptainPortrait);
    return c;
}
}  // namespace

// ---- 158: the single-city region, the guarded site, disasters

CityWorld::Region& CityWorld::SingleOf(const std::string& role) {
    // One try_emplace both looks up and inserts. The new entry is filled from the file only when
    // it was just added, so later calls return the same record with its beaten guards and emptied
    // chests.
    auto [it, added] = singles_.try_emplace(role);
    if (added) {
        it->second = std::make_shared<msg::QX8_DungeonAllResponse>();
        ReadWorldFile("city_single.json", *it->second);
    }
    return it->second;
}

// Returns false without having replied when the request is not one of its own. Each path that
// returns true has sent exactly one reply, be it an answer or a warning.
bool CityWorld::OnRegionDungeon(const std::string& role, const msg::QX8_DungeonRequest& asked,
                                const Reply& reply) {
    const int8_t kind = asked.get_ReqType();
    auto answer = [&](const msg::QX8_DungeonAllResponse& a) {
        reply({{kDungeonResponse, RecordBytes(a)}});
    };
    // These two kinds come ahead of the region test below, since they work on the walked region
    // from Of(role) and not on the single-city one. The Dungeon_id asked for plays no part in
    // them.
    if (kind == kGuardFight || kind == kDisaster) {
        // The building named, whoever owns it: a disaster is taken away in its owner's name.
        const int32_t owner = kind == kGuardFight ? LoginRoad::kUserId : asked.get_User_id();
        // Stays null when no city of that owner has the building. The loops do not stop at a hit,
        // so with a repeated id the last match counts.
        Building b;
        if (const auto& cities = Of(role)->get_DungeonMapResponse())
            for (const auto& [index, city] : *cities)
                if (city && city->get_User_id() == owner && city->get_BuildList())
                    for (const auto& each : *city->get_BuildList())
                        if (each && each->get_Build_id() == asked.get_Build_id()) b = each;
        if (kind == kGuardFight) {
            // General id 0 means the site is unguarded. The win below sets it to 0, so asking for
            // the same fight again ends in this warning.
            if (!b || b->get_Dungeon_general_id() == 0) {
                reply({WarningRecord("No guard holds that site.")});
                return true;
            }
            // The guard is beaten: the site is free to build on, and its general speaks.
            b->set_Dungeon_general_id(0);
            b->set_Danger_level(0);
        } else {
            // A missing list and an empty one both mean there is no disaster. The list is cleared
            // in place afterwards, so a second request for the same building is refused here.
            if (!b || !b->get_BuffList() || b->get_BuffList()->empty()) {
                reply({WarningRecord("No disaster lies on that building.")});
                return true;
            }
            b->get_BuffList()->clear();
        }
        // The answer carries only the changed building, not the whole region.
        msg::QX8_DungeonAllResponse a;
        a.set_RespType(kind);
        a.set_DungeonBuildResponse(b);
        answer(a);
        return true;
    }
    // Both the region and the kind must fit. Otherwise false goes back with nothing sent, and the
    // request is left to the caller.
    if (asked.get_Dungeon_id() != kSingleRegion ||
        (kind != kMaps && kind != kFight && kind != kSweepOffer && kind != kTakeAward))
        return false;

    auto& region = SingleOf(role);
    const auto& maps = region->get_DungeonMapList();
    // Null when the list is missing or the map id is unknown. The cases that need a map test for
    // that themselves; kMaps does not use it.
    std::shared_ptr<msg::QX8_DungeonMapResponse> map;
    if (maps)
        for (const auto& m : *maps)
            if (m && m->get_Dungeon_map_id() == asked.get_Dungeon_map_id()) map = m;
    // A map with no guard list, or an empty one, counts as beaten, and null entries are passed
    // over. The map itself must not be null, so callers test it before calling.
    auto allBeaten = [](const std::shared_ptr<msg::QX8_DungeonMapResponse>& m) {
        if (!m->get_ListGeneral()) return true;
        return std::all_of(m->get_ListGeneral()->begin(), m->get_ListGeneral()->end(),
                           [](const auto& g) { return !g || g->get_State() == kBeaten; });
    };
    switch (kind) {
        case kMaps: {
            // A copy, so that setting RespType does not touch the role's stored region.
            msg::QX8_DungeonAllResponse a = *region;
            a.set_RespType(kMaps);
            answer(a);
            return true;
        }
        case kFight: {
            std::shared_ptr<msg::QX8_DungeonGeneralResponse> guard;
            if (map && map->get_ListGeneral())
                for (const auto& g : *map->get_ListGeneral())
                    if (g && g->get_Dungeon_general_id() == asked.get_Dungeon_general_id())
                        guard = g;
            // Locked and already beaten guards are refused alike. A missing map leaves guard null
            // and ends here too.
            if (!guard || guard->get_State() != kOpen) {
                reply({WarningRecord("That guard cannot be fought now.")});
                return true;
            }
            // Won: the next guard stands open, on this map or the first of the next.
            guard->set_State(kBeaten);
            // The walk goes through the maps in list order. It turns past on at the beaten guard,
            // then opens the first locked guard after it and no other. With states 2, 1 on one map
            // and 0, 0 on the next, winning the second fight gives 2, 2 and 1, 0. After the last
            // guard nothing is left to open.
            bool opened = false, past = false;
            // The list needs no null test here, because guard could only have been found through
            // it.
            for (const auto& m : *maps) {
                if (!m || !m->get_ListGeneral()) continue;
                for (const auto& g : *m->get_ListGeneral()) {
                    if (!g) continue;
                    if (g == guard) {
                        past = true;
                    } else if (past && !opened && g->get_State() == kLocked) {
                        g->set_State(kOpen);
                        opened = true;
                    }
                }
            }
            msg::QX8_DungeonAllResponse a;
            a.set_RespType(kFight);
            a.set_DungeonGeneral(Copy(guard));
            // The whole list goes back, since the guard just opened may stand on another map than
            // the one fought. The copies are made after the states were changed, so they show the
            // result.
            auto maps2 =
                std::make_shared<std::vector<std::shared_ptr<msg::QX8_DungeonMapResponse>>>();
            for (const auto& m : *maps) maps2->push_back(Copy(m));
            a.set_DungeonMapList(maps2);
            answer(a);
            return true;
        }
        case kSweepOffer: {
            // Only a map whose guards all fell can be swept.
            if (!map || !allBeaten(map)) {
                reply({WarningRecord("That map is not cleared yet.")});
                return true;
            }
            // The offer only describes the sweep. Nothing in the stored region changes, so it can
            // be asked for again.
            auto offer = std::make_shared<msg::QX8_DungeonGeneralClearResponse>();
            offer->set_Dungeon_id(kSingleRegion);
            offer->set_Dungeon_map_id(map->get_Dungeon_map_id());
            offer->set_Dungeon_general_name(map->get_Dungeon_map_name().value_or(std::string()));
            offer->set_State(0);
            offer->set_Food(5);
            offer->set_General_food(5);
            auto grain = std::make_shared<msg::QX8_ResourceResponse>(1);
            grain->set_Resource(std::string("Grain"));
            grain->set_Num(120);
            grain->set_Icon(kGrainIcon);
            offer->set_OutputList(std::make_shared<Resources>(Resources{grain}));
            msg::QX8_DungeonAllResponse a;
            a.set_RespType(kSweepOffer);
            a.set_DungeonGeneralClearResponse(offer);
            answer(a);
            return true;
        }
        case kTakeAward: {
            // The award must still be there, which makes a chest good for one opening: it is
            // removed below, and the next request stops here.
            if (!map || !map->get_Award() || !allBeaten(map)) {
                reply({WarningRecord("That chest cannot be opened now.")});
                return true;
            }
            // The chest is emptied: the map's record comes back without its award.
            map->set_Award(nullptr);
            // The __isset flag is Thrift's mark that an optional field is present. It is cleared
            // after the setter has run, so that nothing marks the award as present again before
            // the map is copied into the answer.
            map->__isset.award = false;
            msg::QX8_DungeonAllResponse a;
            a.set_RespType(kTakeAward);
            a.set_DungeonMap(Copy(map));
            answer(a);
            return true;
        }
        // Not reached with the present kinds, as the test ahead of the switch lets through only
        // the four handled above.
        default:
            return false;
    }
}

// ---- 161: who is in the alliance

bool CityWorld::OnAllyMembers(const std::string& role, const msg::QX8_DungeonAllyRequest& asked,
                              const Reply& reply) {
    constexpr int8_t kMatch = 2, kLeave = 3, kVote = 11, kFreePlaces = 12;
    const int8_t kind = asked.get_ReqType();
    // Other alliance kinds get false and no reply, before any state is looked up for the role.
    if (kind != kMatch && kind != kLeave && kind != kVote && kind != kFreePlaces) return false;
    // Matching may name any region, and still the answer is about kRegion. The other three kinds
    // must name kRegion itself.
    if (kind != kMatch && asked.get_Dungeon_id() != kRegion) {
        reply({WarningRecord("That region has no alliance here.")});
        return true;
    }
    auto& board = BoardOf(role);
    auto& state = members_[role];
    // The list has to exist before the next line takes a reference to it. Later changes go through
    // that reference, so they stay on the role's board; replacing the list further down would
    // leave the reference behind.
    if (!board->get_UserListResponse()) board->set_UserListResponse(std::make_shared<Users>());
    auto& allies = *board->get_UserListResponse();
    // Reads the allies at the moment of the call, so it must run after a join for the new member
    // to show. The captain comes first, and the vote relies on that when it marks the front entry.
    auto members = [&] {
        auto list = std::make_shared<Users>(Users{Captain()});
        for (const auto& u : allies) list->push_back(u);
        return list;
    };
    msg::QX8_DungeonAllyAllResponse answer;
    answer.set_RespType(kind);
    answer.set_Dungeon_id(kRegion);
    switch (kind) {
        case kMatch: {
            // The captain is the 1. With one ally the count is 2 and another may join; with two it
            // is 3 and the alliance is full.
            if (1 + static_cast<int32_t>(allies.size()) >= kMaxMembers) {
                reply({WarningRecord("The alliance is full.")});
                return true;
            }
            // Back in after leaving: Scout's alliance again, a first alliance; else Rider joins.
            const int32_t joining = state.left ? kScout : kRider;
            // The player file is read once, at the first match, and then serves all roles. The
            // player found in it is copied, so changes to one alliance's member do not reach the
            // shared list.
            if (!players_) {
                players_ = std::make_shared<msg::QX8_DungeonAllyAllResponse>();
                ReadWorldFile("city_players.json", *players_);
            }
            std::shared_ptr<msg::QX8_DungeonAllyUserResponse> found;
            if (const auto& all = players_->get_UserListResponse())
                for (const auto& p : *all)
                    if (p && p->get_User_id() == joining) found = Copy(p);
            if (!found) {
                reply({WarningRecord("Nobody could be matched.")});
                return true;
            }
            allies.push_back(found);
            auto matched = std::make_shared<msg::QX8_DungeonAllyMatchingResponse>();
            matched->set_Dungeon_id(kRegion);
            matched->set_Msg(
                found->get_User_name().value_or(std::string()) +
                (state.left ? " takes you into the alliance." : " joins the alliance."));
            answer.set_MatchingResponse(matched);
            // The message above and this flag both depend on state.left, which is why it is
            // cleared only after them.
            answer.set_IsOneAlly(state.left ? 1 : 0);
            answer.set_UserListResponse(members());
            state.left = false;
            break;
        }
        case kLeave: {
            if (allies.empty()) {
                reply({WarningRecord("You are in no alliance.")});
                return true;
            }
            // The captain goes; the list names who left.
            allies.clear();
            // Makes the next match bring Scout instead of Rider. The votes go as well, so that
            // members of the next alliance can be voted on afresh.
            state.left = true;
            state.votes.clear();
            answer.set_UserListResponse(std::make_shared<Users>(Users{Captain()}));
            break;
        }
        case kVote: {
            const int32_t target = asked.get_User_id();
            const bool member = std::any_of(allies.begin(), allies.end(), [&](const auto& u) {
                return u && u->get_User_id() == target;
            });
            // The target must be a stored ally, and one vote per target is kept until the captain
            // leaves. A repeated vote is refused.
            if (!member || target == LoginRoad::kUserId ||
                std::find(state.votes.begin(), state.votes.end(), target) != state.votes.end()) {
                reply({WarningRecord("You cannot vote that member out.")});
                return true;
            }
            // The vote is only noted. The member stays among the allies and still shows in the
            // list sent back.
            state.votes.push_back(target);
            auto list = members();
            // The front entry is the captain's, made new for this list, so the id set here is not
            // kept for later answers.
            list->front()->set_OutUserId(target);
            answer.set_UserListResponse(list);
            break;
        }
        case kFreePlaces: {
            if (1 + static_cast<int32_t>(allies.size()) >= kMaxMembers) {
                reply({WarningRecord("Every place is taken.")});
                return true;
            }
            // The places are open to matching: the page comes back as it stands.
            answer.set_RespType(0);
            // RespType was just set to 0, replacing the asked kind that was filled in ahead of the
            // switch.
            answer.set_UserListResponse(members());
            // The text given here is used only when the role has no message yet. try_emplace
            // leaves an existing one as it is.
            answer.set_Ally_msg(allyMessages_.try_emplace(role, "Hold the fords.").first->second);
            break;
        }
        default:
            return false;
    }
    // Only successful kinds get this far; the refusals have sent their warning and returned.
    reply({{kAllyResponse, RecordBytes(answer)}});
    return true;
}

// ---- 177: caravans

CityWorld::Caravans& CityWorld::CaravansOf(const std::string& role) {
    // Loaded at the role's first request. After that the same record comes back, so caravan states
    // changed by OnTrade last from one request to the next.
    auto [it, added] = caravans_.try_emplace(role);
    if (added) {
        it->second = std::make_shared<msg::QX8_TradeCaravanListResponse>(4);
        ReadWorldFileAs("city_trade.json", role, *it->second);
    }
    return it->second;
}

bool CityWorld::OnTrade(const std::string& role, const ParsedRequest& request, const Reply& reply) {
    auto asked = ReadRequest<msg::QX8_TradeCaravanRequest>(request);
    // An unreadable request gives false with no reply, before the lock is taken or any record
    // made.
    if (!asked) return false;
    constexpr int8_t kList = 1, kSend = 2, kCollectAll = 3, kMap = 4, kAlly = 5;
    constexpr int8_t kHome = 0, kUnderWay = 1, kReady = 3;
    const int8_t kind = asked->get_ReqType();
    // Held until the method returns, because CaravansOf may insert into caravans_ and the cases
    // below change the held records in place.
    std::lock_guard g(lock_);
    auto& held = CaravansOf(role);
    using List = std::vector<std::shared_ptr<msg::QX8_TradeCaravanResponse>>;
    // Finds a caravan by its owner's user id and returns the stored record itself, so changes made
    // through it last. Entries without an owner are passed over, and null means no such caravan.
    auto of = [&](int32_t user) -> std::shared_ptr<msg::QX8_TradeCaravanResponse> {
        if (const auto& list = held->get_TradeCaravanResponseList())
            for (const auto& c : *list)
                if (c && c->get_AllyPlayer() && c->get_AllyPlayer()->get_User_id() == user)
                    return c;
        return nullptr;
    };
    msg::QX8_TradeCaravanListResponse answer(kind);
    answer.set_Dungeon_id(asked->get_Dungeon_id());
    if (asked->get_Dungeon_id() != kRegion) {
        // Other regions have no caravans; their list is empty.
        if (kind != kList && kind != kMap) {
            reply({WarningRecord("That region has no caravans here.")});
            return true;
        }
        answer.set_TradeCaravanResponseList(std::make_shared<List>());
        reply({{kTradeResponse, RecordBytes(answer)}});
        return true;
    }
    // May be null when the list holds no caravan of the captain. Sending and collecting test for
    // that first.
    auto own = of(LoginRoad::kUserId);
    switch (kind) {
        case kMap:
            answer.set_TradeCaravanResponseList(held->get_TradeCaravanResponseList());
            answer.set_TradeCaravanResponse(own);
            break;
        case kList: {
            // The page lists the members' caravans and the free place, each with the awards.
            auto list = std::make_shared<List>();
            if (const auto& all = held->get_TradeCaravanResponseList())
                for (const auto& c : *all) list->push_back(c);
            // This entry names no AllyPlayer, unlike a member's caravan that the lookup by user id
            // can find.
            auto free = std::make_shared<msg::QX8_TradeCaravanResponse>();
            free->set_Dungeon_id(kRegion);
            free->set_Dungeon_name(std::string(kRegionName));
            list->push_back(free);
            answer.set_Dungeon_name(std::string(kRegionName));
            answer.set_TradeCaravanResponseList(list);
            break;
        }
        case kSend:
            // Only a caravan at home can leave. Sending moves it from 0 to 1, so a second request
            // before it is home again is refused.
            if (!own || own->get_State() != kHome) {
                reply({WarningRecord("Your caravan is not at home.")});
                return true;
            }
            own->set_State(kUnderWay);
            own->set_CarriageState(1);
            own->set_Times(kCaravanSeconds);
            answer.set_TradeCaravanResponse(own);
            break;
        case kCollectAll:
            // Only state 3 can be collected. The caravan then goes back to 0 with its time
            // cleared, which lets it be sent again.
            if (!own || own->get_State() != kReady) {
                reply({WarningRecord("No caravan has come home with goods.")});
                return true;
            }
            own->set_State(kHome);
            own->set_CarriageState(0);
            own->set_Times(0);
            answer.set_TradeCaravanResponseList(std::make_shared<List>(List{own}));
            break;
        case kAlly: {
            // Guarding an ally's caravan on its way: once per run.
            auto theirs = of(asked->get_User_id());
            // AllyState 1 marks a caravan that may be escorted, and it is set to 0 below, so a
            // repeat is refused. The captain's own caravan is refused whatever its state.
            if (!theirs || asked->get_User_id() == LoginRoad::kUserId ||
                theirs->get_AllyState() != 1) {
                reply({WarningRecord("That caravan needs no escort.")});
                return true;
            }
            theirs->set_AllyState(0);
            theirs->set_AllyDesc(std::string("Escorted"));
            answer.set_TradeCaravanResponse(theirs);
            break;
        }
        default:
            reply({WarningRecord(kNotServed)});
            return true;
    }
    reply({{kTradeResponse, RecordBytes(answer)}});
    return true;
}

// ---- 222: the barbarians

bool CityWorld::OnBarbarian(const std::string& role, const ParsedRequest& request,
                            const Reply& reply) {
    auto asked = ReadRequest<msg::QX8_ClanFightBarbariansRequest>(request);
    if (!asked) return false;
    constexpr int8_t kState = 0, kEnter = 1, kDefenceAward = 5, kStory = 7, kThank = 8, kLeave = 9,
                     kDue = 100, kProgress = 20;
    constexpr int8_t kStanding = 1, kFought = 2, kDestroyed = 3, kHeld = 4;
    std::lock_guard g(lock_);
    // The first request of a role creates its entry. The flags in it are all that is remembered of
    // the invasion; the numbers sent are worked out from them each time.
    auto& invasion = invasions_[role];
    const int8_t kind = asked->get_ReqType();
    auto info = [](int8_t state, int32_t left, int32_t max, int32_t instance) {
        auto i = std::make_shared<msg::QX8_ClanFightBarbariansInfo>();
        i->set_State(state);
        i->set_Npc_num(left);
        i->set_Npc_max_num(max);
        i->set_InstanceId(instance);
        return i;
    };
    // The camp stands in the region and the barbarians besiege the town hall.
    auto camp = [&](int8_t respType) {
        // Describes camp and siege from the flags alone. An unfought camp shows 40 of 40 left and
        // a fought one 0 of 40; the siege shows 12 of 30, then 0 of 30 once held.
        msg::QX8_ClanFightBarbariansResponse a(respType);
        a.set_AttackInfo(invasion.campFought ? info(kDestroyed, 0, 40, kCampInstance)
                                             : info(kStanding, 40, 40, kCampInstance));
        a.set_Countdown(kCampSeconds);
        if (invasion.campFought) a.set_AttackAward(true);
        a.set_DefensiveInfo(invasion.siegeHeld ? info(kHeld, 0, 30, kSiegeInstance)
                                               : info(kFought, 12, 30, kSiegeInstance));
        a.set_Dungeon_build_id(kSiegedBuild);
        // Offered only between holding the siege and taking the award. At other times the field is
        // not set at all, rather than set to false.
        if (invasion.siegeHeld && !invasion.awardTaken) a.set_DefensiveAward(true);
        return a;
    };
    const bool here = asked->get_DungeonId() == kRegion;
    switch (kind) {
        case kState: {
            // Three outcomes: another region gets this bare record, this region before the
            // invasion gets a countdown, and after it the full camp.
            msg::QX8_ClanFightBarbariansResponse a(kState);
            if (here && invasion.come) {
                a = camp(kState);
            } else if (here) {
                // No camp yet: the next invasion counts down in the region panel.
                a.set_Countdown(kInvasionSeconds);
            }
            reply({{kBarbarianResponse, RecordBytes(a)}});
            return true;
        }
        case kDue:
            // A break in this switch leads to the shared warning at the end of the method, so a
            // case that has replied must return instead.
            if (!here) break;
            invasion.come = true;
            // Sent as kState and not as kDue, so the arrival looks the same as an ordinary state
            // answer.
            reply({{kBarbarianResponse, RecordBytes(camp(kState))}});
            return true;
        case kEnter: {
            const int32_t instance = asked->get_InstanceId();
            // The fight is picked by its instance id alone; the region named in the request is not
            // compared here. The invasion must have come first.
            if (instance != kCampInstance && instance != kSiegeInstance) break;
            if (!invasion.come) break;
            // Into the fight map; the fight is won at once here, which the progress tells.
            msg::QX8_ClanFightBarbariansResponse enter(kEnter);
            enter.set_IsFight(1);
            auto point = std::make_shared<msg::ClanFightPointResponse>(instance);
            point->set_PointName(
                std::string(instance == kCampInstance ? "Barbarian camp" : "Town hall"));
            enter.set_ClanFightPointResponse(point);
            // The flag is what lasts: later state answers show the camp destroyed or the siege
            // held. Entering again sets the same flag and sends the same two records.
            if (instance == kCampInstance)
                invasion.campFought = true;
            else
                invasion.siegeHeld = true;
            msg::QX8_ClanFightBarbariansResponse progress(kProgress);
            if (instance == kCampInstance) {
                progress.set_AttackInfo(info(kDestroyed, 0, 40, kCampInstance));
                progress.set_Countdown(kInvasionSeconds);
            } else {
                progress.set_DefensiveInfo(info(kHeld, 0, 30, kSiegeInstance));
                progress.set_Dungeon_build_id(kSiegedBuild);
            }
            // Both records go in one reply, the entry first and then the progress that tells the
            // result.
            reply({{kBarbarianResponse, RecordBytes(enter)},
                   {kBarbarianResponse, RecordBytes(progress)}});
            return true;
        }
        case kDefenceAward:
        case kStory: {
            if (!here || !invasion.come || asked->get_Dungeon_build_id() != kSiegedBuild) break;
            // The story can be asked for before the siege is held and as often as wanted. The
            // award needs the siege held and can be taken once.
            if (kind == kDefenceAward && (!invasion.siegeHeld || invasion.awardTaken)) {
                reply({WarningRecord("The defence has no award to take.")});
                return true;
            }
            // The allies who helped hold the town hall.
            auto& board = BoardOf(role);
            auto helpers = std::make_shared<Users>();
            // Takes in all allies on the board that are not null, without looking at their
            // Help_times. The list may be empty, and its entries are copies.
            if (const auto& allies = board->get_UserListResponse())
                for (const auto& u : *allies)
                    if (u) helpers->push_back(Copy(u));
            msg::QX8_ClanFightBarbariansResponse a(kind == kDefenceAward ? kDefenceAward : kStory);
            a.set_Dungeon_build_id(kSiegedBuild);
            a.set_DungeonAllyUserList(helpers);
            // From here on camp() no longer offers the award, and another request for it gets the
            // warning above.
            if (kind == kDefenceAward) invasion.awardTaken = true;
            reply({{kBarbarianResponse, RecordBytes(a)}});
            return true;
        }
        case kLeave:
            // Out of a fight map (the client may not name its instance): the fight was settled
            // on entry, so the answer says no more.
            reply(
                {{kBarbarianResponse, RecordBytes(msg::QX8_ClanFightBarbariansResponse(kLeave))}});
            return true;
        case kThank: {
            // The captain cannot thank himself.
            if (asked->get_UserId() == LoginRoad::kUserId || asked->get_DungeonId() != kRegion)
                break;
            // Points at the board's own record and not at a copy, so the lowered count below is
            // kept.
            std::shared_ptr<msg::QX8_DungeonAllyUserResponse> ally;
            if (const auto& allies = BoardOf(role)->get_UserListResponse())
                for (const auto& u : *allies)
                    if (u && u->get_User_id() == asked->get_UserId()) ally = u;
            if (!ally || ally->get_Help_times() < 1) {
                reply({WarningRecord("There is nobody to thank.")});
                return true;
            }
            // Each thanks uses up one help: from 2 it goes to 1, then 0, and the next request is
            // refused. The copy for the answer is made afterwards and shows the new count.
            ally->set_Help_times(ally->get_Help_times() - 1);
            msg::QX8_ClanFightBarbariansResponse a(kThank);
            a.set_DungeonAllyUserList(std::make_shared<Users>(Users{Copy(ally)}));
            reply({{kBarbarianResponse, RecordBytes(a)}});
            return true;
        }
        default:
            break;
    }
    reply({WarningRecord("The barbarians are not there.")});
    return true;
}

// ---- 228: the bandits

CityWorld::Bandits& CityWorld::BanditsOf(const std::string& role) {
    // Loaded once per role, like the caravans, so beaten bandits and taken awards are still so at
    // the next request.
    auto [it, added] = bandits_.try_emplace(role);
    if (added) {
        it->second = std::make_shared<msg::QX8_AnnihilateRobberResponse>(1);
        ReadWorldFile("city_bandits.json", *it->second);
    }
    return it->second;
}

bool CityWorld::OnBandits(const std::string& role, const ParsedRequest& request,
                          const Reply& reply) {
    auto asked = ReadRequest<msg::QX8_AnnihilateRobberRequest>(request);
    if (!asked) return false;
    constexpr int8_t kCamp = 0, kList = 1, kFightOne = 2, kReplay = 3, kAward = 4, kAllAward = 5;
    // The first pair are a bandit's fight states, the second pair award states. The award states
    // serve both a single bandit's award and the one for beating them all.
    constexpr int8_t kCanFight = 1, kBeatenBandit = 2, kReadyAward = 1, kTaken = 2;
    // A fight's id is this number plus the bandit's user id, so a bandit with user id 12 would get
    // 880012. Different bandits thus get different ids without a counter.
    constexpr int64_t kFirstFight = 880000;
    std::lock_guard g(lock_);
    const int8_t kind = asked->get_ReqType();
    // Tested before BanditsOf, so a request for another region does not load the role's bandits.
    if (asked->get_DungeonId() != kRegion) {
        // Bandits camp only in region 3: elsewhere there is no camp.
        if (kind == kCamp) {
            reply({{kBanditResponse, RecordBytes(msg::QX8_AnnihilateRobberResponse(kCamp))}});
        } else {
            reply({WarningRecord("No bandits camp there.")});
        }
        return true;
    }
    auto& held = BanditsOf(role);
    using Robbers = std::vector<std::shared_ptr<msg::RobberInfo>>;
    // Returns the stored record, so state set through it lasts, or null when the id is unknown.
    auto bandit = [&](int32_t id) -> std::shared_ptr<msg::RobberInfo> {
        if (const auto& list = held->get_RobberInfoList())
            for (const auto& r : *list)
                if (r && r->get_UserId() == id) return r;
        return nullptr;
    };
    msg::QX8_AnnihilateRobberResponse answer(kind);
    answer.set_DungeonId(kRegion);
    // Copies the shared award fields as they stand at the call. It must run after a case has
    // changed AllAwardState, or the answer would show the old state.
    auto common = [&] {
        answer.set_AllAwardState(held->get_AllAwardState());
        answer.set_AllAward(held->get_AllAward());
    };
    switch (kind) {
        case kCamp:
            // Bandits camp in the region for a while, with an award left to take.
            answer = msg::QX8_AnnihilateRobberResponse(kCamp);
            // The answer was just replaced by a new record, so the DungeonId set before the switch
            // is not in it.
            answer.set_CountDown(kBanditSeconds);
            answer.set_IsFight(0);
            answer.set_IsAward(1);
            break;
        case kList:
            common();
            answer.set_RobberInfoList(held->get_RobberInfoList());
            break;
        case kFightOne: {
            auto r = bandit(asked->get_UserId());
            // A beaten bandit has left kCanFight, so he cannot be fought twice and his award
            // cannot be made ready again this way.
            if (!r || r->get_FightState() != kCanFight) {
                reply({WarningRecord("That bandit cannot be fought now.")});
                return true;
            }
            // Won: the bandit is beaten with an award, the fight kept for its replay.
            r->set_FightState(kBeatenBandit);
            r->set_AwardState(kReadyAward);
            r->set_Fight_id(kFirstFight + r->get_UserId());
            // The list is known to exist, since the bandit was found in it.
            const auto& all = *held->get_RobberInfoList();
            // Runs after this bandit was marked beaten, so the last win is counted. With three
            // bandits the shared award stays as it was after the first two wins and becomes ready
            // with the third. Null entries do not hold it back.
            if (std::all_of(all.begin(), all.end(), [&](const auto& b) {
                    return !b || b->get_FightState() == kBeatenBandit;
                }))
                held->set_AllAwardState(kReadyAward);
            common();
            answer.set_RobberInfoList(std::make_shared<Robbers>(Robbers{Copy(r)}));
            answer.set_Fight_id(r->get_Fight_id());
            answer.set_State(11);
            answer.set_UserId(r->get_UserId());
            answer.set_UserName("Captain#" + r->get_Name().value_or(std::string()));
            break;
        }
        case kReplay: {
            const auto& list = held->get_RobberInfoList();
            // Id 0 is ruled out first, as it would otherwise match a bandit whose fight id is 0.
            // Any other id must belong to a bandit in the role's list.
            const bool known = asked->get_Fight_id() != 0 && list &&
                               std::any_of(list->begin(), list->end(), [&](const auto& r) {
                                   return r && r->get_Fight_id() == asked->get_Fight_id();
                               });
            if (!known) {
                reply({WarningRecord("That fight was not recorded.")});
                return true;
            }
            common();
            answer.set_Fight_id(asked->get_Fight_id());
            break;
        }
        case kAward: {
            auto r = bandit(asked->get_UserId());
            // Only a ready award can be taken. It becomes taken below, so the same bandit gives
            // his award once.
            if (!r || r->get_AwardState() != kReadyAward) {
                reply({WarningRecord("That bandit left no award.")});
                return true;
            }
            r->set_AwardState(kTaken);
            common();
            answer.set_RobberInfoList(std::make_shared<Robbers>(Robbers{Copy(r)}));
            break;
        }
        case kAllAward:
            // The same warning answers both a camp with bandits still standing and a shared award
            // already taken. Awards of single bandits are not looked at.
            if (held->get_AllAwardState() != kReadyAward) {
                reply({WarningRecord("The bandits are not all beaten.")});
                return true;
            }
            held->set_AllAwardState(kTaken);
            common();
            break;
        // Kinds not handled here still get a reply and true, so false from this method means only
        // that the request could not be read.
        default:
            reply({WarningRecord(kNotServed)});
            return true;
    }
    reply({{kBanditResponse, RecordBytes(answer)}});
    return true;
}

}  // namespace qx::devserver
