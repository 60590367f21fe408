/*
 * Answers the dev server's requests for the contest, leaderboards and races with made-up players,
 * altered only by what each role has done so far. OnRequest is the way in: it hands a request on
 * by its type, and what matches no other type is read as a contest request, which it answers
 * itself or passes on once the role has reached a later stage. What a role has done lives in
 * roles_ under lock_. OnTop receives the role together with the held lock and gives the lock up
 * before it replies, while OnRace needs neither. False means the request could not be read; a
 * refusal still replies and counts as handled.
 */
#include "testing/devserver/TournamentWorld.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "protocol/GeneralPlayerRanking.h"
#include "protocol/GeneralRankingType.h"
#include "protocol/PlayerRegister.h"
#include "protocol/QX8_CrossServiceFightRequest.h"
#include "protocol/QX8_CrossServiceFightResponse.h"
#include "protocol/QX8_GeneralRankingRequest.h"
#include "protocol/QX8_GeneralRankingResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/ThisServerTopPlayer.h"
#include "protocol/TopPlayerResponse.h"
#include "protocol/TopRequest.h"
#include "protocol/TopResponse.h"
#include "protocol/TopTypeResponse.h"
#include "protocol/TopWorshipResponse.h"
#include "protocol/UpdatePlayerAttributeResponse.h"
#include "protocol/WarningResponse.h"
#include "testing/devserver/LoginRoad.h"

namespace qx::devserver {

namespace msg = com::tolvo::messages;

namespace {
// Shared by the leaders' looks and the contest's player cards, so both send a portrait under the
// same attribute id.
constexpr int16_t kPortraitAttr = 154;
constexpr const char* kAlreadyRegistered = "You are already registered for this contest.";
constexpr const char* kNoSuchPlayer = "That player is not among this server's best.";
constexpr const char* kAlreadyWorshipped = "You have already worshipped that player today.";
constexpr const char* kNotOpen = "That part of the contest has not begun.";
constexpr const char* kNoSuchType = "There is no such ranking.";
constexpr const char* kWorshippedType = "You have already paid your respects there today.";
// The floating notice a server acknowledges a done deed with (a warning of this type is no
// dialog).
constexpr int16_t kWarningResponse = 27;
constexpr int8_t kBubbleNotice = 100;

// A leader as the server describes one: the power, the portrait and the figure's parts (none
// worn: 0 hides a part).
std::shared_ptr<std::vector<std::shared_ptr<msg::UpdatePlayerAttributeResponse>>> LeaderLooks(
    int8_t type) {
    auto list =
        std::make_shared<std::vector<std::shared_ptr<msg::UpdatePlayerAttributeResponse>>>();
    auto power = std::make_shared<msg::UpdatePlayerAttributeResponse>(105);
    // Falls as the type rises, so the three leaders differ: type 1 gets 89000, type 2 gets 88000,
    // type 3 gets 87000.
    power->set_Attribute_value_long(90000 - 1000 * type);
    list->push_back(power);
    for (int16_t part : {107, 108, 109, 110, 111, 112}) {
        auto a = std::make_shared<msg::UpdatePlayerAttributeResponse>(part);
        a->set_Attribute_value(0);
        list->push_back(a);
    }
    auto icon = std::make_shared<msg::UpdatePlayerAttributeResponse>(kPortraitAttr);
    // The three portraits the dev content draws, in turn.
    icon->set_Attribute_value(1001 + (type - 1) % 3);
    list->push_back(icon);
    return list;
}
// The order matters. Ranked finds the captain's row by the text "Captain", the first three names
// double as the leaders of types 1 to 3, and the index is taken modulo 12, so the count of names
// and that divisor must change together.
const char* const kRankedNames[] = {"Lady Qiu", "Iron Wen", "Old Bai",   "Captain",
                                    "Ma Su",    "Zhou Li",  "Tian Feng", "Han Dang",
                                    "Lu Kai",   "Wei Yan",  "Cao Ren",   "Xu Sheng"};

using Players = std::vector<std::shared_ptr<msg::TopPlayerResponse>>;

// A type's players, best first; the captain fourth, others' rank changes varied.
std::shared_ptr<Players> Ranked(int8_t type, int n) {
    // With n = 0 the result is an empty list, not a null pointer; the renown ranking relies on
    // this.
    auto out = std::make_shared<Players>();
    for (int i = 0; i < n; ++i) {
        const std::string name = kRankedNames[i % 12];
        // The captain's row carries the id the dev login uses; the others get 91000 plus their
        // index. He stands at index 3, so a list shorter than four leaves him out.
        const int32_t user = name == "Captain" ? LoginRoad::kUserId : 91000 + i;
        // The first row shows no change and the second a drop of 1000. After that the sign
        // alternates with the index: i = 2 gives 2, i = 3 gives -3, i = 4 gives 4.
        const int32_t change = i == 0 ? 0 : i == 1 ? -1000 : (i % 2 ? -i : i);
        auto p = std::make_shared<msg::TopPlayerResponse>(
            i + 1, (type == 1 ? "Power " : "Level ") + std::to_string((type == 1 ? 90000 : 60) - i),
            user, name, change, 1001 + i);
        out->push_back(p);
    }
    return out;
}

// The id indexes the names directly and is not checked here, so callers must pass 0 to 3. OnTop
// tests the range before it calls with an id taken from a request.
std::shared_ptr<msg::TopTypeResponse> Type(int8_t id) {
    const char* names[] = {"", "Power", "Level", "Renown"};
    return std::make_shared<msg::TopTypeResponse>(id, std::string(names[id]),
                                                  std::string(names[id]) + " ranking");
}

// The name also picks the icon: exactly "Banner" gets its own, any other name gets the one used
// for gold.
std::shared_ptr<msg::QX8_ResourceResponse> Award(const char* name, int32_t id, int32_t num) {
    auto r = std::make_shared<msg::QX8_ResourceResponse>(static_cast<int8_t>(1));
    r->set_Resource(std::string(name));
    r->set_Resource_id(id);
    r->set_Num(num);
    // The item icons of the art's list.
    r->set_Icon(std::string(name) == "Banner" ? 7213 : 7201);
    return r;
}
}  // namespace

// The list is built on the first call and lives as long as the program, so the returned reference
// stays valid and can be read without lock_. The ids here are the ones a worship request is
// checked against.
const std::vector<TournamentWorld::TopPlayer>& TournamentWorld::TopPlayers() {
    static const std::vector<TopPlayer> players = {
        {LoginRoad::kUserId, "Captain", 7001, "War zone 2: the last eight"},
        {90417, "Iron Wen", 7002, "War zone 2: the last four"},
        {90533, "Lady Qiu", 7003, "War zone 1: the champion"},
    };
    return players;
}

// Asking about an unknown role creates it with its defaults, so even this query writes to roles_
// and needs the lock.
bool TournamentWorld::Registered(const std::string& role) {
    std::lock_guard g(lock_);
    return roles_[role].registered;
}

// Returns a copy made under the lock, so the caller's set does not follow later worships.
std::set<int32_t> TournamentWorld::Worshipped(const std::string& role) {
    std::lock_guard g(lock_);
    return roles_[role].worshipped;
}

// Builds the answer for the stage the role stands at. It takes no lock itself, so the caller must
// hold lock_ while it reads the role. Finals are tested first because a role that came through the
// preliminaries keeps both flags set.
std::string TournamentWorld::Stage(const Role& r) const {
    if (r.finals) return FinalsStage(r);
    if (r.preliminaries) return PreliminaryStage(r, kStage);
    auto reg = std::make_shared<msg::PlayerRegister>();
    reg->set_RegisterState(r.registered ? 1 : 0);
    reg->set_Countdown(kCountdown);
    reg->set_IsFirst(0);
    reg->set_Activity_num(kRound);
    reg->set_AwardList(std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>(
        std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>{Award("Gold", 20001, 500),
                                                                Award("Banner", 20003, 2)}));
    auto players = std::make_shared<std::vector<std::shared_ptr<msg::ThisServerTopPlayer>>>();
    for (const auto& t : TopPlayers()) {
        auto p = std::make_shared<msg::ThisServerTopPlayer>();
        p->set_UserId(t.userId);
        p->set_Name(std::string(t.name));
        p->set_WarZoneProgress(std::string(t.progress));
        // Worked out afresh from the role's own set, so a stage built right after a worship
        // already shows that card as worshipped.
        p->set_IsWorship(r.worshipped.contains(t.userId) ? 1 : 0);
        auto portrait = std::make_shared<msg::UpdatePlayerAttributeResponse>(kPortraitAttr);
        portrait->set_Attribute_value(t.portrait);
        p->set_Attribute(
            std::make_shared<std::vector<std::shared_ptr<msg::UpdatePlayerAttributeResponse>>>(
                std::vector<std::shared_ptr<msg::UpdatePlayerAttributeResponse>>{portrait}));
        players->push_back(p);
    }
    reg->set_ThisServerTopPlayerList(players);
    msg::QX8_CrossServiceFightResponse a(kStage);
    a.set_ShowType(kRegistrationStage);
    a.set_PlayerRegister(reg);
    return RecordBytes(a);
}

// A role seen for the first time already has the level type in its set, so the result starts as
// {2}, not empty.
std::set<int8_t> TournamentWorld::WorshippedTypes(const std::string& role) {
    std::lock_guard g(lock_);
    return roles_[role].worshippedTypes;
}

// Works from constants and the request alone, so it is static and runs without lock_.
bool TournamentWorld::OnRace(const ParsedRequest& request, const Reply& reply) {
    auto asked = ReadRequest<msg::QX8_GeneralRankingRequest>(request);
    if (!asked) return false;
    msg::QX8_GeneralRankingResponse a(asked->get_ReqType());
    if (asked->get_ReqType() == kRaces) {
        auto races = std::make_shared<std::vector<std::shared_ptr<msg::GeneralRankingType>>>();
        const std::pair<const char*, int32_t> shapes[] = {
            {"Cavalry race", 30 * 86400}, {"Archer race", 10}, {"Spear race", 0}};
        // Ids follow the order of the shapes: 1 cavalry, 2 archer, 3 spear. The player lists
        // further down depend on these numbers, so reordering the shapes would pair a race with
        // the wrong list.
        int32_t id = 1;
        for (const auto& [name, second] : shapes) {
            auto r = std::make_shared<msg::GeneralRankingType>();
            r->set_Race_type(id++);
            r->set_Name(std::string(name));
            r->set_Second(second);
            races->push_back(r);
        }
        a.set_RankingTypeList(races);
    } else if (asked->get_ReqType() == kRacePlayers) {
        const int32_t race = asked->get_Race_type();
        if (race < 1 || race > 3) {
            reply({WarningRecord(kNoSuchType)});
            return true;
        }
        // Race 3 is the closed one: it is still answered, but with no player list set, which
        // differs from sending an empty one.
        if (race != 3) {
            auto players =
                std::make_shared<std::vector<std::shared_ptr<msg::GeneralPlayerRanking>>>();
            const int n = race == 1 ? 9 : 2;
            for (int i = 0; i < n; ++i) {
                auto p = std::make_shared<msg::GeneralPlayerRanking>(i % 3 - 1);
                p->set_UserId(i == 2 ? LoginRoad::kUserId : 92000 + i);
                p->set_UserName(std::string(kRankedNames[(i + 2) % 12]));
                p->set_Icon(1001 + i);
                p->set_Ranking(i + 1);
                // The first race has two parts joined by "&", the second only one: the top row
                // reads "Stars 30&Level 60" in race 1 and "Stars 30" in race 2.
                p->set_Content("Stars " + std::to_string(30 - i) +
                               (race == 1 ? "&Level " + std::to_string(60 - i) : std::string()));
                if (i < 3)
                    p->set_Resource(
                        std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>(
                            std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>{
                                // Only the first three places get an award: 300, 200 and 100 gold.
                                // Race 2 has two players, so it stops at 200.
                                Award("Gold", 20001, 300 - 100 * i)}));
                players->push_back(p);
            }
            a.set_PlayerRankingList(players);
        }
    } else {
        reply({WarningRecord(kNoSuchType)});
        return true;
    }
    reply({{kRaceResponse, RecordBytes(a)}});
    return true;
}

// Called with g holding lock_, and r is part of the guarded map, so r must not be touched after
// g.unlock(). On the early return for an unreadable request the lock stays held until the caller's
// g goes out of scope.
bool TournamentWorld::OnTop(const ParsedRequest& request, Role& r, std::unique_lock<std::mutex>& g,
                            const Reply& reply) {
    auto asked = ReadRequest<msg::TopRequest>(request);
    if (!asked) return false;
    const int8_t kind = asked->get_ReqType();
    if (kind == kTopWorship) {
        const int8_t type = asked->get_Worship_type();
        // The range is checked before anything is stored, so an unknown type never enters the
        // role's set; it also keeps the name lookups for the notice within their arrays.
        const bool known = type >= kPowerType && type <= kRenownType;
        const bool again = r.worshippedTypes.contains(type);
        if (known && !again) r.worshippedTypes.insert(type);
        // Whether to refuse was settled under the lock, so the reply can go out without it. The
        // mutex is not recursive: a reply that led back into this world on the same thread would
        // otherwise deadlock.
        g.unlock();
        if (!known || again) {
            reply({WarningRecord(!known ? kNoSuchType : kWorshippedType)});
            return true;
        }
        // The client counts the deed itself; the server's answer says it was done.
        const std::string text = std::string("You paid your respects to ") +
                                 kRankedNames[type - 1] + ", first in " +
                                 Type(type)->get_Type_name().value_or("") + ".";
        reply({{kWarningResponse, RecordBytes(msg::WarningResponse(kBubbleNotice, text))}});
        return true;
    }
    // The answer has just two kinds: 0 for the overview and 1 for a single type. A request for
    // type 3 is therefore answered with kind 1, and the type itself travels inside the body.
    msg::TopResponse a(kind == kTopTypes ? kTopTypes : kTopOneType);
    if (kind == kTopTypes) {
        auto types = std::make_shared<std::vector<std::shared_ptr<msg::TopTypeResponse>>>();
        for (int8_t t : {kPowerType, kLevelType, kRenownType}) types->push_back(Type(t));
        (*types)[0]->set_Top(Ranked(kPowerType, 12));
        a.set_Top(types);
        auto leaders = std::make_shared<std::vector<std::shared_ptr<msg::TopWorshipResponse>>>();
        for (int8_t t : {kPowerType, kLevelType, kRenownType}) {
            auto w = std::make_shared<msg::TopWorshipResponse>(
                t, std::string("First in ") + Type(t)->get_Type_name().value_or(""), 91000 + t,
                std::string(kRankedNames[t - 1]), 1001 + t, 40 + 10 * t, 0);
            // Read from the role's set, so the level leader shows as worshipped from the start and
            // another one does after a successful worship.
            w->set_State(r.worshippedTypes.contains(t) ? 1 : 0);
            w->set_AttributeList(LeaderLooks(t));
            leaders->push_back(w);
        }
        a.set_TopWorshipList(leaders);
    } else if (kind >= kPowerType && kind <= kRenownType) {
        auto type = Type(kind);
        // Power and level list eight players each; renown gets an empty list, which gives the
        // client a ranking without anyone in it.
        type->set_Top(Ranked(kind, kind == kRenownType ? 0 : 8));
        a.set_TopTypeResponse(type);
    } else {
        g.unlock();
        reply({WarningRecord(kNoSuchType)});
        return true;
    }
    g.unlock();
    reply({{kTopResponse, RecordBytes(a)}});
    return true;
}

// Each branch that needs the role locks before roles_[role], because that lookup may insert a new
// role. The reference stays good while other roles are added, since std::map does not move its
// elements.
bool TournamentWorld::OnRequest(const std::string& role, const ParsedRequest& request,
                                const Reply& reply) {
    if (request.type == kRaceRequest) return OnRace(request, reply);
    if (request.type == kCompetitionRequest) return OnCompetition(request, reply);
    if (request.type == kGoldRequest) {
        std::unique_lock g(lock_);
        return OnGold(request, roles_[role], g, reply);
    }
    if (request.type == kKingsRequest) {
        std::unique_lock g(lock_);
        return OnKings(request, roles_[role], g, reply);
    }
    if (request.type == kLadderRequest) {
        std::unique_lock g(lock_);
        return OnLadder(request, roles_[role], g, reply);
    }
    if (request.type == kTopRequest) {
        std::unique_lock g(lock_);
        return OnTop(request, roles_[role], g, reply);
    }
    auto asked = ReadRequest<msg::QX8_CrossServiceFightRequest>(request);
    if (!asked) return false;
    std::unique_lock g(lock_);
    auto& r = roles_[role];
    // The later stages take over every sub-operation except 0, which always reaches the switch
    // below, so that asking for the stage and moving on work the same at any point. Finals go
    // first, in the same order as in Stage.
    if (r.finals && asked->get_ReqType() != kStage) return OnFinals(*asked, r, g, reply);
    if (r.preliminaries && asked->get_ReqType() != kStage)
        return OnPreliminaries(*asked, r, g, reply);
    switch (asked->get_ReqType()) {
        case kStage: {
            // A dev goto moves the role on to a later stage: 0 with that stage as its group.
            if (asked->get_GroupId() == kPreliminariesStage && !r.preliminaries && !r.finals) {
                // Happens only on the first move from registration. Asking again with group 2 does
                // not reset rows the role has since changed, and a role in the finals does not go
                // back.
                r.preliminaries = true;
                r.prelimRows = PreliminaryStart();
            } else if (asked->get_GroupId() == kFinalsStage) {
                r.finals = true;
            }
            // The bytes are built while the lock is held because Stage reads the role; only the
            // finished string is used after the unlock.
            auto bytes = Stage(r);
            g.unlock();
            reply({{kContestResponse, bytes}});
            return true;
        }
        case kRegister: {
            if (r.registered) {
                g.unlock();
                reply({WarningRecord(kAlreadyRegistered)});
                return true;
            }
            r.registered = true;
            g.unlock();
            auto reg = std::make_shared<msg::PlayerRegister>();
            // Only the new state is filled in here; the awards, countdown and player cards come
            // with the stage answer, not with this one.
            reg->set_RegisterState(1);
            msg::QX8_CrossServiceFightResponse a(kRegister);
            a.set_ShowType(kRegistrationStage);
            a.set_PlayerRegister(reg);
            reply({{kContestResponse, RecordBytes(a)}});
            return true;
        }
        case kWorship: {
            const int32_t user = asked->get_UserId();
            const auto& top = TopPlayers();
            const bool listed = std::any_of(
                top.begin(), top.end(), [user](const TopPlayer& t) { return t.userId == user; });
            // An unlisted id is refused before the set is consulted; null means the worship may go
            // ahead. For 90417 the first request passes and is stored, and the second is refused
            // as already worshipped. The captain is on the list too, so his own id is accepted.
            const char* refusal = !listed                       ? kNoSuchPlayer
                                  : r.worshipped.contains(user) ? kAlreadyWorshipped
                                                                : nullptr;
            if (refusal) {
                g.unlock();
                reply({WarningRecord(refusal)});
                return true;
            }
            r.worshipped.insert(user);
            // Built after the insert, so the answer, sent as kind 0 like a plain stage request,
            // already marks the new card.
            auto bytes = Stage(r);
            g.unlock();
            reply({{kContestResponse, bytes}});
            return true;
        }
        // Reached only while the role is still at registration: sub-operations of the later stages
        // end here with a warning and change nothing.
        default:
            g.unlock();
            reply({WarningRecord(kNotOpen)});
            return true;
    }
}

}  // namespace qx::devserver
