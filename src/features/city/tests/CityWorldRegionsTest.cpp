// The dev server's city world beyond the walked region: the single-city region fought map by
// map, the guarded site and an ally's disaster, the alliance's membership, the trade page, the
// barbarians' camp and siege, and the bandits.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "protocol/AllyBonfireInfo.h"
#include "protocol/QX8_AnnihilateRobberRequest.h"
#include "protocol/QX8_AnnihilateRobberResponse.h"
#include "protocol/QX8_BonfireBarbecueRequest.h"
#include "protocol/QX8_BonfireBarbecueResponse.h"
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
#include "protocol/QX8_TradeCaravanListResponse.h"
#include "protocol/QX8_TradeCaravanRequest.h"
#include "protocol/QX8_TradeCaravanResponse.h"
#include "protocol/RobberInfo.h"
#include "testing/devserver/CityWorld.h"
#include "testing/devserver/DevServer.h"
#include "testing/devserver/LoginRoad.h"
#include "thrift/Protocol.h"

namespace qx::devserver {
namespace {

namespace msg = com::tolvo::messages;
using Records = std::vector<std::pair<int16_t, std::string>>;
// Record type of a refusal. The tests compare a record's type with this number and don't decode
// the warning's body, so the wording of a warning is free to change.
constexpr int16_t kWarning = 27;

// Serializes the request as a client's body would be and hands it to the world under the name
// Captain, the player whose alliance, caravan and fights these tests follow. A new request kind
// needs only its type number and its message.
template <class Request>
Records AskRecord(CityWorld& world, int16_t type, const Request& r) {
    ParsedRequest parsed;
    parsed.type = type;
    parsed.body = thrift::Serialize(r);
    Records got;
    // The lambda fills a local by reference, so the answer has to arrive before OnRequest returns.
    // EXPECT is used because gtest's ASSERT macros return void and don't compile in a function
    // that returns a value; on a failure the caller still gets the records, possibly none.
    EXPECT_TRUE(world.OnRequest("Captain", parsed, [&](const Records& rs) { got = rs; }));
    return got;
}

// The answer at `at` read as the response; none for a warning or another type.
template <class Response>
std::optional<Response> Read(const Records& rs, int16_t type, size_t at = 0) {
    // Checking size and type before decoding keeps a warning's bytes from being parsed as
    // Response. With one record in rs, asking for `at` 1 gives nullopt, as does a record of type
    // 27 when another type is wanted.
    if (rs.size() <= at || rs[at].first != type) return std::nullopt;
    Response out;
    thrift::Deserialize(out, rs[at].second.data(), rs[at].second.size());
    return out;
}

// Returns the raw records rather than a decoded answer, so a caller can tell a refusal by its type
// first and then pass the same records to Read. Arguments left out go over the wire as explicit
// zeros.
Records Dungeon(CityWorld& world, int8_t kind, int32_t region, int32_t map = 0, int32_t general = 0,
                int32_t build = 0, int32_t user = 0) {
    msg::QX8_DungeonRequest r;
    r.set_ReqType(kind);
    r.set_Dungeon_id(region);
    r.set_Dungeon_map_id(map);
    r.set_Dungeon_general_id(general);
    r.set_Build_id(build);
    r.set_User_id(user);
    return AskRecord(world, CityWorld::kDungeonRequest, r);
}

// (map id, guard id, state) of every guard, in list order.
std::vector<std::tuple<int32_t, int32_t, int32_t>> Guards(const msg::QX8_DungeonAllResponse& a) {
    std::vector<std::tuple<int32_t, int32_t, int32_t>> out;
    // An answer without a map list yields an empty vector, so a comparison with the expected
    // guards fails with a readable difference instead of a crash.
    if (a.get_DungeonMapList())
        for (const auto& m : *a.get_DungeonMapList())
            for (const auto& g : *m->get_ListGeneral())
                out.emplace_back(m->get_Dungeon_map_id(), g->get_Dungeon_general_id(),
                                 g->get_State());
    return out;
}

// Kinds used here: 1 lists the maps, 2 fights a guard, 4 asks for the sweep and 6 opens a chest.
// One world serves the whole test, so what a step changes is what the next one meets.
TEST(CityWorldRegionsTest, TheSingleCityRegionIsFoughtGuardByGuardAndItsChestsOpenAfter) {
    CityWorld world;
    constexpr int32_t kSingle = CityWorld::kSingleRegion;
    auto maps =
        Read<msg::QX8_DungeonAllResponse>(Dungeon(world, 1, kSingle), CityWorld::kDungeonResponse);
    ASSERT_TRUE(maps && maps->get_DungeonMapList());
    EXPECT_EQ(maps->get_RespType(), 1);
    EXPECT_EQ(maps->get_MapId(), 9002);
    using G = std::tuple<int32_t, int32_t, int32_t>;
    // In these triples state 0 is locked, 1 is open to fight and 2 is beaten. A fresh region has
    // just one open guard, 1101; the other guard of map 1 and both guards of map 2 wait their
    // turn.
    EXPECT_EQ(Guards(*maps),
              (std::vector<G>{{1, 1101, 1}, {1, 1102, 0}, {2, 1201, 0}, {2, 1202, 0}}));
    const auto& first = *maps->get_DungeonMapList()->front();
    EXPECT_TRUE(first.get_Award() && !first.get_Award()->empty());
    ASSERT_TRUE(first.get_DungeonGeneralEliteList());
    EXPECT_EQ(first.get_DungeonGeneralEliteList()->size(), 1u);

    // Steps in order; a warning where the step is refused.
    struct Step {
        const char* what;
        int8_t kind;
        int32_t map, general;
        bool warned;
    };
    // The order of rows matters. Beating 1101 opens 1102, which was refused in the first row;
    // beating 1102 clears map 1, and that is what lets the sweep and the chest through. A row
    // moved or inserted can change whether the later ones are refused.
    for (const auto& s : std::vector<Step>{
             {"a locked guard", 2, 1, 1102, true},
             {"the chest before its guards fell", 6, 1, 0, true},
             {"the sweep of an uncleared map", 4, 1, 0, true},
             {"the open guard", 2, 1, 1101, false},
             {"the same guard again", 2, 1, 1101, true},
             {"the map's last guard", 2, 1, 1102, false},
             {"the sweep offer", 4, 1, 0, false},
             {"the chest", 6, 1, 0, false},
             {"the chest again", 6, 1, 0, true},
             {"a map that is not there", 2, 7, 1101, true},
         }) {
        auto got = Dungeon(world, s.kind, kSingle, s.map, s.general);
        ASSERT_EQ(got.size(), 1u) << s.what;
        // Checked for accepted and refused steps alike, before decoding, so a step that is wrongly
        // accepted or wrongly refused fails here under its own name.
        EXPECT_EQ(got[0].first == kWarning, s.warned) << s.what;
        auto a = Read<msg::QX8_DungeonAllResponse>(got, CityWorld::kDungeonResponse);
        // A refused step decodes to nothing and ends here; the checks below are for accepted
        // answers and pick the part of the response that belongs to the step's kind.
        if (!a) continue;
        EXPECT_EQ(a->get_RespType(), s.kind) << s.what;
        if (s.kind == 2) {
            ASSERT_TRUE(a->get_DungeonGeneral()) << s.what;
            EXPECT_EQ(a->get_DungeonGeneral()->get_Dungeon_general_id(), s.general);
            EXPECT_EQ(a->get_DungeonGeneral()->get_State(), 2);
        }
        if (s.kind == 4) {
            ASSERT_TRUE(a->get_DungeonGeneralClearResponse()) << s.what;
            EXPECT_EQ(a->get_DungeonGeneralClearResponse()->get_Dungeon_map_id(), s.map);
            // The sweep row only asks for the offer: its answer names the map and has state 0. The
            // chest row after it still succeeds, so asking does not use up the chest.
            EXPECT_EQ(a->get_DungeonGeneralClearResponse()->get_State(), 0);
        }
        if (s.kind == 6) {
            ASSERT_TRUE(a->get_DungeonMap()) << s.what;
            EXPECT_FALSE(a->get_DungeonMap()->get_Award()) << "a taken chest comes back empty";
        }
    }
    // The region asked again: the first map cleared and emptied, the next map's first guard open.
    maps =
        Read<msg::QX8_DungeonAllResponse>(Dungeon(world, 1, kSingle), CityWorld::kDungeonResponse);
    ASSERT_TRUE(maps);
    // Compared with the first list, both guards of map 1 went to 2 and 1201 went from 0 to 1:
    // clearing a map opens the first guard of the next one, while 1202 stays locked behind 1201.
    EXPECT_EQ(Guards(*maps),
              (std::vector<G>{{1, 1101, 2}, {1, 1102, 2}, {2, 1201, 1}, {2, 1202, 0}}));
    EXPECT_FALSE(maps->get_DungeonMapList()->front()->get_Award());
    // The award template id is still sent after the award itself is gone, so a taken chest is
    // recognised by the absent award and not by a zero template.
    EXPECT_EQ(maps->get_DungeonMapList()->front()->get_AwardTemplateId(), 6801111);
    // The multi-city region's level map is not this region's.
    auto level = Read<msg::QX8_DungeonAllResponse>(Dungeon(world, 1, CityWorld::kRegion),
                                                   CityWorld::kDungeonResponse);
    ASSERT_TRUE(level);
    // The same kind 1 is answered in a different shape by region: a level node for the multi-city
    // region, a map list for the single-city one. Each shape must leave the other's field unset.
    EXPECT_TRUE(level->get_MaplevelNode());
    EXPECT_FALSE(level->get_DungeonMapList());
}

// First takes stock of the region's buildings with kind 0, then removes a guard with kind 15 and a
// disaster with kind 25, each of which works once.
TEST(CityWorldRegionsTest, TheRegionHoldsBuildingsInEveryStateAndTheGuardAndDisasterGo) {
    CityWorld world;
    auto region = Read<msg::QX8_DungeonAllResponse>(Dungeon(world, 0, CityWorld::kRegion),
                                                    CityWorld::kDungeonResponse);
    ASSERT_TRUE(region && region->get_DungeonMapResponse());
    // The flags gather over all cities, so the states may be spread over different buildings. If
    // the world's data is edited and one state no longer occurs, the check after the loop fails.
    bool guarded = false, disaster = false, counting = false, free = false, ready = false;
    for (const auto& [index, city] : *region->get_DungeonMapResponse())
        for (const auto& b : *city->get_BuildList()) {
            // A level 0 building is a site not yet built, and the guard id tells the two sorts
            // apart: non-zero is a guarded site, zero is a free one.
            guarded |= b->get_Level() == 0 && b->get_Dungeon_general_id() != 0;
            free |= b->get_Level() == 0 && b->get_Dungeon_general_id() == 0;
            disaster |= b->get_BuffList() && !b->get_BuffList()->empty();
            counting |= b->get_Cd_time() > 0;
            // The period must be above zero, otherwise a building that produces nothing would
            // count as ready, since 0 >= 0 holds. With a period of 60, an output time of 60 or
            // more is ready and 59 is not.
            ready |=
                b->get_Output_period() > 0 && b->get_Output_cd_time() >= b->get_Output_period();
        }
    EXPECT_TRUE(guarded && disaster && counting && free && ready);

    constexpr int32_t kScout = 90002;
    struct Step {
        const char* what;
        int8_t kind;
        int32_t build, user;
        bool warned;
    };
    // The disaster is first asked for under the captain's own id and refused, then under Scout's
    // id and accepted. The order shows that a refusal leaves the disaster in place for the right
    // request.
    for (const auto& s : std::vector<Step>{
             {"a site without a guard", 15, 10003, 0, true},
             {"the guarded site", 15, 10005, 0, false},
             {"the guard again", 15, 10005, 0, true},
             {"a disaster in the wrong owner's name", 25, 20002, LoginRoad::kUserId, true},
             {"Scout's farm", 25, 20002, kScout, false},
             {"the farm again", 25, 20002, kScout, true},
         }) {
        auto got = Dungeon(world, s.kind, CityWorld::kRegion, 0, 0, s.build, s.user);
        ASSERT_EQ(got.size(), 1u) << s.what;
        EXPECT_EQ(got[0].first == kWarning, s.warned) << s.what;
        auto a = Read<msg::QX8_DungeonAllResponse>(got, CityWorld::kDungeonResponse);
        if (!a) continue;
        EXPECT_EQ(a->get_RespType(), s.kind) << s.what;
        ASSERT_TRUE(a->get_DungeonBuildResponse()) << s.what;
        const auto& b = *a->get_DungeonBuildResponse();
        EXPECT_EQ(b.get_Build_id(), s.build);
        // Both checks run for either kind: whichever was removed, the building that comes back has
        // neither guard nor buff. An unset buff list and an empty one count as the same.
        EXPECT_EQ(b.get_Dungeon_general_id(), 0) << s.what;
        EXPECT_TRUE(!b.get_BuffList() || b.get_BuffList()->empty()) << s.what;
    }
}

// The free-places button (158 kind 21): the queue's first player founds the empty city 3 and
// the count goes down; with no place left the press is refused, and the region keeps the city.
TEST(CityWorldRegionsTest, TheFreePlaceTakesTheQueuesFirstPlayerOnce) {
    CityWorld world;
    constexpr int8_t kFreePlace = 21;
    // No user is sent: the world itself picks who moves in. The fresh world has a single place to
    // give, hence a count of 0 already in the first answer.
    auto let = Dungeon(world, kFreePlace, CityWorld::kRegion);
    auto a = Read<msg::QX8_DungeonAllResponse>(let, CityWorld::kDungeonResponse);
    ASSERT_TRUE(a && a->get_DungeonMapResponse());
    EXPECT_EQ(a->get_RespType(), kFreePlace);
    EXPECT_EQ(a->get_FreeNum(), 0);
    const auto city = a->get_DungeonMapResponse()->find(3);
    ASSERT_NE(city, a->get_DungeonMapResponse()->end());
    EXPECT_EQ(city->second->get_User_name().value_or(""), "Lancer");
    ASSERT_TRUE(city->second->get_BuildList());
    for (const auto& b : *city->second->get_BuildList()) {
        EXPECT_EQ(b->get_User_id(), city->second->get_User_id());
        // Integer division drops the place within the city: an id of 30005 gives 3. A building
        // carried over with another city's number would show up here.
        EXPECT_EQ(b->get_Build_id() / 10000, 3) << "a place of city 3 on the layout";
    }
    auto again = Dungeon(world, kFreePlace, CityWorld::kRegion);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].first, kWarning);
    // Asks for the whole region anew, which proves the founded city was stored in the world and
    // not just put into the answer. The refused second press must not have added a fourth city or
    // taken the count below 0.
    auto reopened = Read<msg::QX8_DungeonAllResponse>(Dungeon(world, 0, CityWorld::kRegion),
                                                      CityWorld::kDungeonResponse);
    ASSERT_TRUE(reopened && reopened->get_DungeonMapResponse());
    EXPECT_EQ(reopened->get_DungeonMapResponse()->size(), 3u);
    EXPECT_EQ(reopened->get_FreeNum(), 0);
}

// A row's button on another member's place at the bonfire (215 kind 2): he is called to the
// fire once, his row and a log line come back as a row update; the captain's own place, a
// stranger and a second call are refused.
TEST(CityWorldRegionsTest, TheBonfireCallsAnotherMemberOnce) {
    CityWorld world;
    auto call = [&](int32_t user) {
        msg::QX8_BonfireBarbecueRequest r;
        r.set_ReqType(2);
        r.set_AllyUserId(user);
        return AskRecord(world, CityWorld::kBonfireRequest, r);
    };
    constexpr int32_t kScout = 90002;
    // The refused calls come first, so the accepted one for Scout also shows that they used
    // nothing up. 95555 stands for someone who is not a member.
    for (int32_t refused : {LoginRoad::kUserId, 95555}) {
        auto got = call(refused);
        ASSERT_EQ(got.size(), 1u) << refused;
        EXPECT_EQ(got[0].first, kWarning) << refused;
    }
    auto a = Read<msg::QX8_BonfireBarbecueResponse>(call(kScout), CityWorld::kBonfireResponse);
    ASSERT_TRUE(a && a->get_AllyBonfireInfoList() && a->get_LogMsgList());
    // The answer's type differs from the request's: kind 2 goes out and 4 comes back.
    EXPECT_EQ(a->get_RespType(), 4) << "a row update the screen draws";
    ASSERT_EQ(a->get_AllyBonfireInfoList()->size(), 1u);
    EXPECT_EQ(a->get_AllyBonfireInfoList()->front()->get_Userid(), kScout);
    // The whole list is compared, so exactly one log line may come back, with the caller named
    // before the called.
    EXPECT_EQ(*a->get_LogMsgList(), std::vector<std::string>{"Captain called Scout to the fire"});
    auto again = call(kScout);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].first, kWarning);
}

// Gives the record's type next to the decoded answer. For a warning the answer is a
// default-constructed response, so callers must look at the type before trusting its fields; with
// no record at all the type is 0, which matches neither an answer nor a warning.
std::pair<int16_t, msg::QX8_DungeonAllyAllResponse> Ally(CityWorld& world, int8_t kind,
                                                         int32_t region, int32_t user = 0) {
    msg::QX8_DungeonAllyRequest r;
    r.set_ReqType(kind);
    r.set_Dungeon_id(region);
    r.set_User_id(user);
    auto got = AskRecord(world, CityWorld::kAllyRequest, r);
    EXPECT_EQ(got.size(), 1u);
    auto a = Read<msg::QX8_DungeonAllyAllResponse>(got, CityWorld::kAllyResponse);
    return {got.empty() ? int16_t{0} : got[0].first, a.value_or(msg::QX8_DungeonAllyAllResponse())};
}

// Keeps the order of the answer, so comparing with an expected vector checks who is listed and in
// which order. An absent list reads as empty.
std::vector<int32_t> Ids(const msg::QX8_DungeonAllyAllResponse& a) {
    std::vector<int32_t> out;
    if (a.get_UserListResponse())
        for (const auto& u : *a.get_UserListResponse()) out.push_back(u->get_User_id());
    return out;
}

// Kinds used here: 0 reads the state, 2 matches, 3 leaves, 11 votes and 12 opens a place. Each
// step is followed by a kind 0 request, so a refused step is also shown to have changed nothing.
TEST(CityWorldRegionsTest, TheAllianceMatchesLeavesVotesAndOpensItsPlaces) {
    CityWorld world;
    const int32_t me = LoginRoad::kUserId, mira = 90002, rider = 90003;
    struct Step {
        const char* what;
        int8_t kind;
        int32_t region, user;
        bool warned;
        // Compared for accepted steps only; the 0 in refused rows is filler. For the opened place,
        // 0 is a real expectation, because kind 12 is answered with type 0.
        int8_t respType;
        std::vector<int32_t> listed;   // the answer's members, in order
        std::vector<int32_t> members;  // the state (kind 0) afterwards
    };
    // The alliance starts as captain and Mira. Opening a place makes room for a third, matching
    // fills it with Rider, and further matching or opening is refused. Leaving strips it to the
    // captain, and matching then restores two members, not three: Rider does not return.
    for (const auto& s : std::vector<Step>{
             {"a vote on somebody outside", 11, CityWorld::kRegion, rider, true, 0, {}, {me, mira}},
             {"a vote on oneself", 11, CityWorld::kRegion, me, true, 0, {}, {me, mira}},
             {"the free place", 12, CityWorld::kRegion, me, false, 0, {me, mira}, {me, mira}},
             {"matching brings Rider", 2, 0, 0, false, 2, {me, mira, rider}, {me, mira, rider}},
             {"no place left to match", 2, 0, 0, true, 0, {}, {me, mira, rider}},
             {"no place left to open", 12, CityWorld::kRegion, me, true, 0, {}, {me, mira, rider}},
             {"a vote on Rider",
              11,
              CityWorld::kRegion,
              rider,
              false,
              11,
              {me, mira, rider},
              {me, mira, rider}},
             {"the same vote again", 11, CityWorld::kRegion, rider, true, 0, {}, {me, mira, rider}},
             {"leaving", 3, CityWorld::kRegion, me, false, 3, {me}, {me}},
             {"leaving again", 3, CityWorld::kRegion, me, true, 0, {}, {me}},
             {"leaving another region", 3, 6, me, true, 0, {}, {me}},
             {"matching takes the captain back in", 2, 0, 0, false, 2, {me, mira}, {me, mira}},
         }) {
        auto [type, a] = Ally(world, s.kind, s.region, s.user);
        EXPECT_EQ(type == kWarning, s.warned) << s.what;
        if (!s.warned) {
            EXPECT_EQ(a.get_RespType(), s.respType) << s.what;
            EXPECT_EQ(Ids(a), s.listed) << s.what;
        }
        if (s.kind == 2 && !s.warned) {
            ASSERT_TRUE(a.get_MatchingResponse()) << s.what;
            EXPECT_FALSE(a.get_MatchingResponse()->get_Msg().value_or("").empty());
            // Back in after leaving is a first alliance again.
            EXPECT_EQ(a.get_IsOneAlly(), s.listed.size() == 2 ? 1 : 0) << s.what;
        }
        if (s.kind == 11 && !s.warned) {
            // The vote is recorded on the voter's row: the first member listed is the captain, and
            // his OutUserId holds the id voted on. Rider stays in the list, so one vote alone
            // doesn't remove him.
            EXPECT_EQ(a.get_UserListResponse()->front()->get_OutUserId(), s.user) << s.what;
        }
        EXPECT_EQ(Ids(Ally(world, 0, CityWorld::kRegion).second), s.members) << s.what;
    }
}

// Same contract as Ally: check the type first, since a refusal comes with a default-constructed
// list response.
std::pair<int16_t, msg::QX8_TradeCaravanListResponse> Trade(CityWorld& world, int8_t kind,
                                                            int32_t region, int32_t user = 0) {
    msg::QX8_TradeCaravanRequest r(kind);
    r.set_Dungeon_id(region);
    r.set_User_id(user);
    auto got = AskRecord(world, CityWorld::kTradeRequest, r);
    EXPECT_EQ(got.size(), 1u);
    auto a = Read<msg::QX8_TradeCaravanListResponse>(got, CityWorld::kTradeResponse);
    return {got.empty() ? int16_t{0} : got[0].first,
            a.value_or(msg::QX8_TradeCaravanListResponse())};
}

// Kinds used here: 1 lists the page, 2 sends, 3 collects, 4 reads the own caravan and 5 escorts
// another member's.
TEST(CityWorldRegionsTest, TheTradePageListsSendsCollectsAndEscorts) {
    CityWorld world;
    auto [type, page] = Trade(world, 1, CityWorld::kRegion);
    ASSERT_EQ(type, CityWorld::kTradeResponse);
    ASSERT_TRUE(page.get_TradeCaravanResponseList());
    EXPECT_EQ(page.get_RespType(), 1);
    EXPECT_EQ(page.get_Dungeon_name().value_or(""), "Three Rivers");
    const auto& list = *page.get_TradeCaravanResponseList();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_FALSE(list.back()->get_AllyPlayer()) << "the free place comes last";
    EXPECT_TRUE(list.front()->get_AwardResource());

    struct Step {
        const char* what;
        int8_t kind;
        int32_t user;
        bool warned;
        int32_t ownState;  // the own caravan on the map (kind 4) afterwards
    };
    // The own caravan goes through 3 (loaded), 0 (emptied) and 1 (on the road). It has to be
    // collected before it can be sent, so the first row is refused. The escort rows keep it at 1:
    // escorting touches the other member's caravan, not one's own.
    for (const auto& s : std::vector<Step>{
             {"sending a caravan still loaded", 2, 0, true, 3},
             {"collecting", 3, 0, false, 0},
             {"collecting again", 3, 0, true, 0},
             {"sending", 2, 0, false, 1},
             {"sending again", 2, 0, true, 1},
             {"escorting Scout", 5, 90002, false, 1},
             {"escorting Scout again", 5, 90002, true, 1},
             {"escorting oneself", 5, LoginRoad::kUserId, true, 1},
         }) {
        auto [t, a] = Trade(world, s.kind, CityWorld::kRegion, s.user);
        EXPECT_EQ(t == kWarning, s.warned) << s.what;
        if (!s.warned) {
            EXPECT_EQ(a.get_RespType(), s.kind) << s.what;
            // Collecting answers with the list of caravans, while sending and escorting answer
            // with the one caravan concerned, which must name its player.
            if (s.kind == 3) {
                ASSERT_TRUE(a.get_TradeCaravanResponseList()) << s.what;
            } else {
                ASSERT_TRUE(a.get_TradeCaravanResponse() &&
                            a.get_TradeCaravanResponse()->get_AllyPlayer())
                    << s.what;
            }
        }
        // Read back after refused steps too, so a refusal that still moved the caravan would be
        // caught.
        auto map = Trade(world, 4, CityWorld::kRegion).second;
        ASSERT_TRUE(map.get_TradeCaravanResponse()) << s.what;
        EXPECT_EQ(map.get_TradeCaravanResponse()->get_State(), s.ownState) << s.what;
    }
    auto sent = Trade(world, 4, CityWorld::kRegion).second.get_TradeCaravanResponse();
    // The full travel time is expected even after the escort steps, so neither an escort nor the
    // requests in between shorten it.
    EXPECT_EQ(sent->get_Times(), CityWorld::kCaravanSeconds);
    EXPECT_EQ(sent->get_CarriageState(), 1);
    // Another region: an empty list, and nothing to act on.
    auto elsewhere = Trade(world, 1, 6);
    ASSERT_TRUE(elsewhere.second.get_TradeCaravanResponseList());
    EXPECT_TRUE(elsewhere.second.get_TradeCaravanResponseList()->empty());
    EXPECT_EQ(Trade(world, 3, 6).first, kWarning);
}

Records Barbarians(CityWorld& world, int8_t kind, int32_t region, int32_t instance = 0,
                   int32_t build = 0, int32_t user = 0) {
    msg::QX8_ClanFightBarbariansRequest r(kind);
    r.set_DungeonId(region);
    r.set_InstanceId(instance);
    r.set_Dungeon_build_id(build);
    r.set_UserId(user);
    return AskRecord(world, CityWorld::kBarbarianRequest, r);
}

// Kinds used here: 0 reads the state, 1 enters a fight, 5 takes the defence award, 7 tells the
// story, 8 thanks a helper, 9 leaves and 100 reports the end of the count-down. The order follows
// the invasion, as each stage opens the next.
TEST(CityWorldRegionsTest, TheInvasionComesWithACampAndASiegeBothFoughtOff) {
    CityWorld world;
    using R = msg::QX8_ClanFightBarbariansResponse;
    const int16_t type = CityWorld::kBarbarianResponse;
    // Before the count-down's end: no camp; entering or an award is refused.
    auto before = Read<R>(Barbarians(world, 0, CityWorld::kRegion), type);
    ASSERT_TRUE(before);
    EXPECT_FALSE(before->get_AttackInfo());
    EXPECT_EQ(before->get_Countdown(), CityWorld::kInvasionSeconds);
    // at(0) throws on an empty answer, which gtest reports as a failure of this test; indexing
    // with [] would be undefined there.
    EXPECT_EQ(Barbarians(world, 1, CityWorld::kRegion, CityWorld::kCampInstance).at(0).first,
              kWarning);
    EXPECT_EQ(Barbarians(world, 100, 6).at(0).first, kWarning);

    // The count-down ends: the camp stands and the town hall is besieged.
    auto due = Read<R>(Barbarians(world, 100, CityWorld::kRegion), type);
    ASSERT_TRUE(due && due->get_AttackInfo() && due->get_DefensiveInfo());
    // Kind 100 is answered as type 0, the same as a plain state request, so one reading covers
    // both. The count-down now runs for kCampSeconds instead of kInvasionSeconds.
    EXPECT_EQ(due->get_RespType(), 0);
    EXPECT_EQ(due->get_AttackInfo()->get_State(), 1);
    EXPECT_EQ(due->get_AttackInfo()->get_InstanceId(), CityWorld::kCampInstance);
    EXPECT_EQ(due->get_DefensiveInfo()->get_State(), 2);
    EXPECT_EQ(due->get_Dungeon_build_id(), CityWorld::kSiegedBuild);
    EXPECT_EQ(due->get_Countdown(), CityWorld::kCampSeconds);
    EXPECT_EQ(
        Read<R>(Barbarians(world, 0, CityWorld::kRegion), type)->get_AttackInfo()->get_State(), 1);
    // No award before the siege is held.
    EXPECT_EQ(Barbarians(world, 5, CityWorld::kRegion, 0, CityWorld::kSiegedBuild).at(0).first,
              kWarning);

    struct Fight {
        int32_t instance;
        bool attack;  // the progress names the camp, else the siege
        int8_t state;
    };
    // The end states differ by side: a beaten camp reads 3, a held siege 4. Before the fights they
    // stood at 1 and 2.
    for (const auto& f : std::vector<Fight>{{CityWorld::kCampInstance, true, 3},
                                            {CityWorld::kSiegeInstance, false, 4}}) {
        // Entering gives two records, and their order is part of the contract: first the fight's
        // entry (type 1), then its progress (type 20). The progress already shows the fight won,
        // with no enemies left.
        auto got = Barbarians(world, 1, CityWorld::kRegion, f.instance);
        ASSERT_EQ(got.size(), 2u) << f.instance;
        auto enter = Read<R>(got, type, 0);
        auto progress = Read<R>(got, type, 1);
        ASSERT_TRUE(enter && progress);
        EXPECT_EQ(enter->get_RespType(), 1);
        ASSERT_TRUE(enter->get_ClanFightPointResponse());
        EXPECT_EQ(progress->get_RespType(), 20);
        const auto& side = f.attack ? progress->get_AttackInfo() : progress->get_DefensiveInfo();
        ASSERT_TRUE(side) << f.instance;
        EXPECT_EQ(side->get_State(), f.state);
        EXPECT_EQ(side->get_Npc_num(), 0);
    }
    // Leaving a fight map (kind 9), named or not, is answered plainly and changes nothing.
    for (int32_t instance : {CityWorld::kSiegeInstance, 0}) {
        auto left = Read<R>(Barbarians(world, 9, 0, instance), type);
        ASSERT_TRUE(left) << instance;
        EXPECT_EQ(left->get_RespType(), 9);
    }
    auto after = Read<R>(Barbarians(world, 0, CityWorld::kRegion), type);
    ASSERT_TRUE(after);
    // Winning puts both awards into the state, where they stay until taken; the kind 9 requests
    // just before must not have removed them.
    EXPECT_TRUE(after->get_AttackAward());
    EXPECT_TRUE(after->get_DefensiveAward());

    // The defence award names the helpers; thanking one spends a help, once.
    auto award =
        Read<R>(Barbarians(world, 5, CityWorld::kRegion, 0, CityWorld::kSiegedBuild), type);
    ASSERT_TRUE(award && award->get_DungeonAllyUserList());
    EXPECT_EQ(award->get_RespType(), 5);
    ASSERT_EQ(award->get_DungeonAllyUserList()->size(), 1u);
    EXPECT_EQ(award->get_DungeonAllyUserList()->front()->get_User_id(), 90002);
    EXPECT_EQ(Barbarians(world, 5, CityWorld::kRegion, 0, CityWorld::kSiegedBuild).at(0).first,
              kWarning);
    // Once taken, the defence award also disappears from the state, not just from what a second
    // request would get.
    EXPECT_FALSE(Read<R>(Barbarians(world, 0, CityWorld::kRegion), type)->get_DefensiveAward());
    // The number of helps is read from the award, so the test doesn't fix it. With 2 helps the
    // loop expects 1 and then 0, and the request after it is refused.
    const int32_t helps = award->get_DungeonAllyUserList()->front()->get_Help_times();
    for (int32_t i = 0; i < helps; ++i) {
        auto thanked = Read<R>(Barbarians(world, 8, CityWorld::kRegion, 0, 0, 90002), type);
        ASSERT_TRUE(thanked && thanked->get_DungeonAllyUserList());
        EXPECT_EQ(thanked->get_DungeonAllyUserList()->front()->get_Help_times(), helps - i - 1);
    }
    EXPECT_EQ(Barbarians(world, 8, CityWorld::kRegion, 0, 0, 90002).at(0).first, kWarning);
    // The captain is no helper of his own, so thanking himself is refused whatever helps remain.
    EXPECT_EQ(Barbarians(world, 8, CityWorld::kRegion, 0, 0, LoginRoad::kUserId).at(0).first,
              kWarning);
    // The story of the siege names the helpers too.
    auto story =
        Read<R>(Barbarians(world, 7, CityWorld::kRegion, 0, CityWorld::kSiegedBuild), type);
    ASSERT_TRUE(story);
    EXPECT_EQ(story->get_RespType(), 7);
}

// The bandit is named by user id and a replay by fight id. The latter is 64 bits wide, unlike the
// other ids.
Records Robbers(CityWorld& world, int8_t kind, int32_t region, int32_t user = 0,
                int64_t fight = 0) {
    msg::QX8_AnnihilateRobberRequest r(kind);
    r.set_DungeonId(region);
    r.set_UserId(user);
    r.set_Fight_id(fight);
    return AskRecord(world, CityWorld::kBanditRequest, r);
}

// Kinds used here: 1 lists the bandits, 2 fights one, 3 replays a fight, 4 takes one bandit's
// award, 5 takes the award for all of them, and 0 reads the state.
TEST(CityWorldRegionsTest, TheBanditsAreFoughtOneByOneAndTheirAwardsTaken) {
    CityWorld world;
    using R = msg::QX8_AnnihilateRobberResponse;
    const int16_t type = CityWorld::kBanditResponse;
    auto list = Read<R>(Robbers(world, 1, CityWorld::kRegion), type);
    ASSERT_TRUE(list && list->get_RobberInfoList());
    EXPECT_EQ(list->get_DungeonId(), CityWorld::kRegion);
    ASSERT_EQ(list->get_RobberInfoList()->size(), 3u);
    EXPECT_EQ(list->get_AllAwardState(), 0);
    EXPECT_TRUE(list->get_AllAward());

    struct Step {
        const char* what;
        int8_t kind;
        int32_t user;
        int64_t fight;
        bool warned;
        int8_t allAward;  // the all-bandits award state in the answer
    };
    const int64_t first = 880001;
    // The all award goes from 0 to 1 only when the third bandit falls, and to 2 once taken. It
    // doesn't wait for the single awards: just the first bandit's was collected. The last column
    // is not compared in refused rows.
    for (const auto& s : std::vector<Step>{
             {"an award before the fight", 4, 1, 0, true, 0},
             {"a replay of no fight", 3, 0, 0, true, 0},
             {"the all award too early", 5, 0, 0, true, 0},
             {"the first bandit", 2, 1, 0, false, 0},
             {"the first bandit again", 2, 1, 0, true, 0},
             {"its replay", 3, 0, first, false, 0},
             {"its award", 4, 1, 0, false, 0},
             {"its award again", 4, 1, 0, true, 0},
             {"the second", 2, 2, 0, false, 0},
             {"the last", 2, 3, 0, false, 1},
             {"the all award", 5, 0, 0, false, 2},
             {"the all award again", 5, 0, 0, true, 0},
             {"a bandit who is not there", 2, 9, 0, true, 0},
         }) {
        auto got = Robbers(world, s.kind, CityWorld::kRegion, s.user, s.fight);
        ASSERT_EQ(got.size(), 1u) << s.what;
        EXPECT_EQ(got[0].first == kWarning, s.warned) << s.what;
        auto a = Read<R>(got, type);
        if (!a) continue;
        EXPECT_EQ(a->get_RespType(), s.kind) << s.what;
        EXPECT_EQ(a->get_DungeonId(), CityWorld::kRegion) << s.what;
        EXPECT_EQ(a->get_AllAwardState(), s.allAward) << s.what;
        if (s.kind == 2) {
            ASSERT_TRUE(a->get_RobberInfoList()) << s.what;
            // The answer to a fight puts the bandit just fought at the front of its list, marked
            // as fought (2) and with his award ready to take (1).
            const auto& r = *a->get_RobberInfoList()->front();
            EXPECT_EQ(r.get_UserId(), s.user);
            EXPECT_EQ(r.get_FightState(), 2);
            EXPECT_EQ(r.get_AwardState(), 1);
            // The fight id stands both on the answer and on the bandit's row, and the two must
            // agree. For the first bandit it is 880001, the id the replay step sends.
            EXPECT_EQ(a->get_Fight_id(), r.get_Fight_id());
            EXPECT_NE(a->get_UserName().value_or("").find('#'), std::string::npos);
        }
    }
    // Another region has no bandits: no camp, and nothing to fight.
    auto none = Read<R>(Robbers(world, 0, 6), type);
    ASSERT_TRUE(none);
    // Looks at whether the field was sent, not at its value: a count-down of 0 that was set would
    // still fail here.
    EXPECT_FALSE(none->__isset.countDown);
    EXPECT_EQ(Robbers(world, 2, 6, 1).at(0).first, kWarning);
}

}  // namespace
}  // namespace qx::devserver
