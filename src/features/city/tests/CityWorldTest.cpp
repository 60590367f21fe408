// The dev server's city world: the region it opens, a build through its count-down, the
// collection, the road to the level map and the levels fought in order.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "features/city/levelmap/MainLevelView.h"
#include "protocol/AllyChatResponse.h"
#include "protocol/PlayerRankingPVPResponse.h"
#include "protocol/QX8_AnnihilateRobberRequest.h"
#include "protocol/QX8_AnnihilateRobberResponse.h"
#include "protocol/QX8_AwardResponse.h"
#include "protocol/QX8_BuildFunctionRequest.h"
#include "protocol/QX8_BuildFunctionResponse.h"
#include "protocol/QX8_ClanFightBarbariansRequest.h"
#include "protocol/QX8_ClanFightBarbariansResponse.h"
#include "protocol/QX8_DungeonAllResponse.h"
#include "protocol/QX8_DungeonAllyAllResponse.h"
#include "protocol/QX8_DungeonAllyLogResponse.h"
#include "protocol/QX8_DungeonAllyRequest.h"
#include "protocol/QX8_DungeonAllyUserResponse.h"
#include "protocol/QX8_DungeonBuildResponse.h"
#include "protocol/QX8_DungeonInfoRequest.h"
#include "protocol/QX8_DungeonInfoResponse.h"
#include "protocol/QX8_DungeonRequest.h"
#include "protocol/QX8_DungeonResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/QX8_TradeCaravanListResponse.h"
#include "protocol/QX8_TradeCaravanRequest.h"
#include "protocol/QX8_TradeCaravanResponse.h"
#include "protocol/QX8_WorldDungeonPVPRequest.h"
#include "protocol/QX8_WorldDungeonPVPResponse.h"
#include "protocol/QX9_MapLevelAttachData.h"
#include "protocol/QX9_MapLevelItem.h"
#include "protocol/QX9_MapLevelNode.h"
#include "testing/devserver/CityWorld.h"
#include "testing/devserver/DevServer.h"
#include "testing/devserver/LoginRoad.h"
#include "testing/devserver/WorldCalls.h"
#include "thrift/Protocol.h"

namespace qx::devserver {
namespace {

namespace msg = com::tolvo::messages;
using Records = std::vector<std::pair<int16_t, std::string>>;

// Sends one city request straight to OnRequest, with no socket between, and returns the records
// handed to the callback. The callback writes into a local by reference, so the world has to
// answer before OnRequest returns. If it called back twice, the later batch would replace the
// earlier one.
Records Ask(CityWorld& world, int8_t kind, int32_t dungeon, int32_t build = 0,
            int32_t general = 0) {
    msg::QX8_DungeonRequest r;
    r.set_ReqType(kind);
    r.set_Dungeon_id(dungeon);
    // The defaults are sent as explicit zeros, so a request that needs no building or general
    // still carries both fields.
    r.set_Build_id(build);
    r.set_Dungeon_general_id(general);
    ParsedRequest parsed;
    parsed.type = CityWorld::kDungeonRequest;
    parsed.body = thrift::Serialize(r);
    Records got;
    EXPECT_TRUE(world.OnRequest("Captain", parsed, [&](const Records& records) { got = records; }));
    return got;
}

// The one answer as a city answer; an empty record for a warning (type 27).
msg::QX8_DungeonAllResponse Answer(const Records& records, bool* warned = nullptr) {
    msg::QX8_DungeonAllResponse answer;
    // An ASSERT cannot be used in a function that returns a value, so the size is only expected
    // here and the next line keeps an empty answer from being indexed.
    EXPECT_EQ(records.size(), 1u);
    if (records.empty()) return answer;
    // The flag is written both ways whenever a record came, so one variable can serve many calls
    // in a row. With no record it keeps its former value.
    if (warned) *warned = records[0].first == 27;
    // A record of another type is not decoded. The caller then holds a default answer, and its
    // check on the wanted field fails instead of reading foreign bytes.
    if (records[0].first == CityWorld::kDungeonResponse)
        thrift::Deserialize(answer, records[0].second.data(), records[0].second.size());
    return answer;
}

// Goes through one building's life on a single world, so each step depends on the state the steps
// before it left behind.
TEST(CityWorldTest, OpensTheRegionAndBuildsThroughACountDown) {
    CityWorld world;
    auto region = Answer(Ask(world, 0, CityWorld::kRegion));
    ASSERT_TRUE(region.get_DungeonMapResponse());
    EXPECT_EQ(region.get_DungeonMapResponse()->size(), 2u);
    // A building's record id is its place on the map: city index x 10000 + its number.
    for (const auto& [index, city] : *region.get_DungeonMapResponse()) {
        // Stops the test on a missing city or list, since the loop below dereferences both.
        ASSERT_TRUE(city && city->get_BuildList());
        for (const auto& b : *city->get_BuildList())
            EXPECT_EQ(b->get_Build_id() / 10000, index) << b->get_Build_id();
    }
    // Region 9 is not one the world opens, so it answers with a warning instead of an empty map.
    bool warned = false;
    Answer(Ask(world, 0, 9), &warned);
    EXPECT_TRUE(warned);

    // Building: a count-down first, the level when it ends; a second start is refused.
    struct Step {
        // The request kind to send. The level and count-down below are compared only when the step
        // is not refused.
        int8_t kind;
        bool warned;
        int32_t level, cd;
    };
    // The rows must stay in this order. Kind 7 starts at level 0 with the full count-down and is
    // refused while that runs; 12 brings level 1 and is refused once nothing is counting; 14
    // starts again from level 1, and 8 brings level 2 with no time left.
    for (const auto& s : std::vector<Step>{{7, false, 0, CityWorld::kBuildSeconds},
                                           {7, true, 0, 0},
                                           {12, false, 1, 0},
                                           {12, true, 0, 0},
                                           {14, false, 1, CityWorld::kBuildSeconds},
                                           {8, false, 2, 0}}) {
        // Building 10003 is number 3 of the city with index 1, since 10003 / 10000 is 1 and the
        // remainder is 3.
        auto a = Answer(Ask(world, s.kind, CityWorld::kRegion, 10003), &warned);
        EXPECT_EQ(warned, s.warned) << int(s.kind);
        // A refused step carries no building record, so there is nothing further to compare.
        if (s.warned) continue;
        ASSERT_TRUE(a.get_DungeonBuildResponse()) << int(s.kind);
        EXPECT_EQ(a.get_DungeonBuildResponse()->get_Level(), s.level) << int(s.kind);
        EXPECT_EQ(a.get_DungeonBuildResponse()->get_Cd_time(), s.cd) << int(s.kind);
    }
    // Collecting restarts the farm's output count.
    auto collected = Answer(Ask(world, 9, CityWorld::kRegion));
    // Kind 9 names no building in the request, yet the answer is a single building's record.
    ASSERT_TRUE(collected.get_DungeonBuildResponse());
    EXPECT_EQ(collected.get_DungeonBuildResponse()->get_Output_cd_time(), 0);
}

// Follows the level map from the way in to the second level. The refused fight comes before the
// won one, which shows that a refusal does not move the order on.
TEST(CityWorldTest, TheRoadLeadsToTheLevelMapWhoseLevelsFallInOrder) {
    CityWorld world;
    auto road = Answer(Ask(world, 17, 6));
    ASSERT_TRUE(road.get_CmdGoto());
    // Looks for the number anywhere in the command text, so the wording around it may change
    // without breaking the test.
    EXPECT_NE(road.get_CmdGoto()->find("68040"), std::string::npos);

    auto map = Answer(Ask(world, 1, CityWorld::kRegion));
    ASSERT_TRUE(map.get_MaplevelNode() && map.get_MaplevelNode()->get_Levels());
    // Compares the whole list: exactly one level is current at the start, and it is 1001.
    EXPECT_EQ(*map.get_MaplevelNode()->get_CurrentLevelIds(), std::vector<int32_t>{1001});

    bool warned = false;
    // The level to fight travels in the general's field, with the building left at 0. Level 1002
    // is refused because 1001 still stands.
    Answer(Ask(world, 2, CityWorld::kRegion, 0, 1002), &warned);
    EXPECT_TRUE(warned);
    // The same request with the level that is due succeeds and sets the flag back to false.
    auto won = Answer(Ask(world, 2, CityWorld::kRegion, 0, 1001), &warned);
    EXPECT_FALSE(warned);
    ASSERT_TRUE(won.get_MaplevelNode() && won.get_MaplevelNode()->get_UpdateItems());
    // The updates are read from the answer to the fight itself, before the map is asked for again.
    const auto& updates = *won.get_MaplevelNode()->get_UpdateItems();
    // The size is asserted because both entries are indexed next. Their order counts: the entry
    // with template id 0 comes first, and the newly opened level 1002 second.
    ASSERT_EQ(updates.size(), 2u);
    EXPECT_EQ(updates[0]->get_TemplateID(), 0);
    EXPECT_EQ(updates[1]->get_Id(), 1002);
    // The map asked again starts from the next level, whose general can be visited.
    map = Answer(Ask(world, 1, CityWorld::kRegion));
    EXPECT_EQ(*map.get_MaplevelNode()->get_CurrentLevelIds(), std::vector<int32_t>{1002});
    // The first page of the map asked again. The list is bound by reference, and the answer held
    // in the map variable keeps it alive.
    const auto& page = *map.get_MaplevelNode()->get_Levels()->front().second;
    // Calling front on an empty list is undefined, so an empty page has to end the test here.
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(page.front()->get_Id(), 1002);
    EXPECT_TRUE(page.front()->get_VisitResponse());
}

// Clears the region's three levels in turn on one world and checks what each victory brings along.
TEST(CityWorldTest, EachClearedLevelCarriesItsAttachment) {
    CityWorld world;
    struct Case {
        // The level is sent in the general's field of the fight request. It also labels each
        // failure message.
        int32_t level;
        int8_t type;
        bool talk;
    };
    // In order: the award marker, the boss's word (a talk that reads), the region finished.
    for (const auto& c : std::vector<Case>{{1001, 1, false}, {1002, 2, true}, {1003, -1, false}}) {
        // The world lives outside the loop, so level 1002 is accepted only because the row before
        // it cleared 1001. Changing the order of the rows would bring warnings.
        bool warned = false;
        auto won = Answer(Ask(world, 2, CityWorld::kRegion, 0, c.level), &warned);
        ASSERT_FALSE(warned) << c.level;
        ASSERT_TRUE(won.get_MaplevelNode() && won.get_MaplevelNode()->get_AttachData()) << c.level;
        // The assertion above has checked both pointers, so the attachment can be bound by
        // reference for the two checks.
        const auto& a = *won.get_MaplevelNode()->get_AttachData();
        EXPECT_EQ(a.get_Type(), c.type) << c.level;
        // The text goes through the level screen's own reader, so the check is that the screen can
        // read a talk from it. An attachment without text counts as having no talk.
        EXPECT_EQ(
            features::city::MainLevelView::ReadBossTalk(a.get_JsonData().value_or("")).has_value(),
            c.talk)
            << c.level;
    }
}

// One request of any type to the world: the records it answers with.
template <class Request>
Records AskRecord(CityWorld& world, int16_t type, const Request& r) {
    // Nothing ties the type number to the request's class. The caller has to pass a matching pair,
    // or the world would decode the body as something else.
    ParsedRequest parsed;
    parsed.type = type;
    parsed.body = thrift::Serialize(r);
    Records got;
    EXPECT_TRUE(world.OnRequest("Captain", parsed, [&](const Records& rs) { got = rs; }));
    return got;
}

// Gives a value only for exactly one record of the wanted type. A warning, an empty answer or an
// extra record all come back as nullopt, so has_value tells an answer from a refusal.
template <class Response>
std::optional<Response> Read(const Records& rs, int16_t type) {
    if (rs.size() != 1 || rs[0].first != type) return std::nullopt;
    Response out;
    thrift::Deserialize(out, rs[0].second.data(), rs[0].second.size());
    return out;
}

// Asks the same three questions of the open region and of an unknown one. The information request
// is refused for the unknown region, while the other two still answer with their own type and
// leave the count-down out.
TEST(CityWorldTest, TheRegionsInformationInvasionAndBanditsAnswerTheirKinds) {
    CityWorld world;
    struct Case {
        // The kind is passed on to all three requests of a row.
        int8_t kind;
        int32_t region;
        bool info;      // 196: an information answer, else a warning
        bool invasion;  // 222: a count-down in the answer
        bool bandits;   // 228: bandits camping
    };
    for (const auto& c : std::vector<Case>{{0, CityWorld::kRegion, true, true, true},
                                           {0, 9, false, false, false}}) {
        // Marks each failure with its row, for example 0@9 for kind 0 on region 9.
        SCOPED_TRACE(std::to_string(c.kind) + "@" + std::to_string(c.region));
        msg::QX8_DungeonInfoRequest info(c.kind);
        info.set_Dungeon_id(c.region);
        auto infoAnswer = AskRecord(world, CityWorld::kInfoRequest, info);
        auto read = Read<msg::QX8_DungeonInfoResponse>(infoAnswer, CityWorld::kInfoResponse);
        EXPECT_EQ(read.has_value(), c.info);
        // The unknown region is expected to give no information, so its text is checked only when
        // an answer was read.
        if (read) {
            EXPECT_FALSE(read->get_AllyRankingInfoStr().value_or("").empty());
        }

        msg::QX8_ClanFightBarbariansRequest barbarians(c.kind);
        barbarians.set_DungeonId(c.region);
        auto invasion = Read<msg::QX8_ClanFightBarbariansResponse>(
            AskRecord(world, CityWorld::kBarbarianRequest, barbarians),
            CityWorld::kBarbarianResponse);
        // Required for both rows: an unknown region still gets an answer here, not a warning.
        ASSERT_TRUE(invasion);
        EXPECT_FALSE(invasion->get_AttackInfo());
        // Tests whether the field was sent at all, because a plain getter could not tell an absent
        // count-down from one of zero.
        EXPECT_EQ(invasion->__isset.countdown, c.invasion);

        msg::QX8_AnnihilateRobberRequest robbers(c.kind);
        robbers.set_DungeonId(c.region);
        auto bandits = Read<msg::QX8_AnnihilateRobberResponse>(
            AskRecord(world, CityWorld::kBanditRequest, robbers), CityWorld::kBanditResponse);
        ASSERT_TRUE(bandits);
        // Bandits count as camping only when the count-down is both present and above zero.
        EXPECT_EQ(bandits->__isset.countDown && bandits->get_CountDown() > 0, c.bandits);
    }
}

// The supremacy ranking's and the region information's own rows are the player as he entered:
// his name and his level.
TEST(CityWorldTest, TheRankingsOwnRowIsThePlayerAsHeEntered) {
    struct Case {
        const char* role;
        int32_t level;
    } cases[] = {{"Captain", LoginRoad::kCaptainLevel}, {"player", 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.role);
        // A new world for each role keeps the first player's name and level out of the second
        // one's rows.
        CityWorld world;
        // The world has to hear of the player before the requests, since the rows are expected to
        // repeat the name and level given here.
        world.OnPlayer(c.role, {c.role, c.level, 0});
        msg::QX8_WorldDungeonPVPRequest r;
        r.set_ReqType(0);
        r.set_Dungeon_id(CityWorld::kRegion);
        WorldRecords got;
        ASSERT_TRUE(AskWorld(world, c.role, CityWorld::kSupremacyRequest, r, got));
        auto ranking =
            FindRecord<msg::QX8_WorldDungeonPVPResponse>(got, CityWorld::kSupremacyResponse);
        ASSERT_TRUE(ranking && ranking->get_PlayerList() && ranking->get_DungeonAllyList());
        // Counts the player's rows. The checks inside the loop would pass silently if no row
        // matched, so the total of 2 over both lists is what proves that they ran.
        int own = 0;
        for (const auto& list : {ranking->get_PlayerList(), ranking->get_DungeonAllyList()})
            for (const auto& p : *list) {
                if (p->get_User_id() != LoginRoad::kUserId) continue;
                ++own;
                EXPECT_EQ(p->get_User_name().value_or(""), c.role);
                EXPECT_EQ(p->get_Level(), c.level);
            }
        EXPECT_EQ(own, 2);
        msg::QX8_DungeonInfoRequest info(0);
        info.set_Dungeon_id(CityWorld::kRegion);
        // Empties the list so that the search below sees only records from the second request.
        got.clear();
        ASSERT_TRUE(AskWorld(world, c.role, CityWorld::kInfoRequest, info, got));
        auto read = FindRecord<msg::QX8_DungeonInfoResponse>(got, CityWorld::kInfoResponse);
        ASSERT_TRUE(read);
        // A starts-with test: rfind with position 0 can match only at the very beginning and gives
        // 0 there. For the role player the text has to open with 1. player; a match further on
        // does not count.
        EXPECT_EQ(read->get_AllyRankingInfoStr().value_or("").rfind(std::string("1. ") + c.role, 0),
                  0u)
            << read->get_AllyRankingInfoStr().value_or("");
    }
}

// Asks for the caravans of the open region, then of another one, and last with a kind that is
// refused.
TEST(CityWorldTest, TheRegionsCaravansForTheMap) {
    CityWorld world;
    auto ask = [&](int8_t kind, int32_t dungeon) {
        msg::QX8_TradeCaravanRequest r(kind);
        r.set_Dungeon_id(dungeon);
        r.set_User_id(0);
        ParsedRequest parsed;
        parsed.type = CityWorld::kTradeRequest;
        parsed.body = thrift::Serialize(r);
        Records got;
        EXPECT_TRUE(world.OnRequest("Captain", parsed, [&](const Records& rs) { got = rs; }));
        return got;
    };
    // Decodes the list only when the type fits. A warning therefore yields a default list, whose
    // missing inner list fails the assertion that follows.
    auto read = [](const Records& rs) {
        msg::QX8_TradeCaravanListResponse list;
        EXPECT_EQ(rs.size(), 1u);
        if (rs.size() == 1 && rs[0].first == CityWorld::kTradeResponse)
            thrift::Deserialize(list, rs[0].second.data(), rs[0].second.size());
        return list;
    };
    auto here = read(ask(4, CityWorld::kRegion));
    ASSERT_TRUE(here.get_TradeCaravanResponseList());
    // Gathers the owners of caravans that name a player and are in carriage state 1. The
    // comparison below takes the whole vector, so a second travelling caravan would fail it too.
    std::vector<int32_t> travelling;
    for (const auto& t : *here.get_TradeCaravanResponseList()) {
        EXPECT_EQ(t->get_Dungeon_id(), CityWorld::kRegion);
        if (t->get_AllyPlayer() && t->get_CarriageState() == 1)
            travelling.push_back(t->get_AllyPlayer()->get_User_id());
    }
    EXPECT_EQ(travelling, std::vector<int32_t>{90002});
    // Besides the list the answer carries one single caravan, expected in state 3.
    ASSERT_TRUE(here.get_TradeCaravanResponse());
    EXPECT_EQ(here.get_TradeCaravanResponse()->get_State(), 3);
    auto elsewhere = read(ask(4, 6));
    // A region without caravans answers with a list that is present but empty, not with a warning.
    ASSERT_TRUE(elsewhere.get_TradeCaravanResponseList());
    EXPECT_TRUE(elsewhere.get_TradeCaravanResponseList()->empty());
    // Using at makes an empty answer throw instead of reading past the end.
    EXPECT_EQ(ask(9, CityWorld::kRegion).at(0).first, 27);
}

// Works one alliance board through posts, thanks and reading. The table's rows share the world,
// and the checks after it rely on the sum of their effects.
TEST(CityWorldTest, TheAllianceBoardKeepsMessagesThanksAndReadMarks) {
    CityWorld world;
    auto ask = [&](int8_t kind, int32_t dungeon, int32_t user, const std::string& text) {
        msg::QX8_DungeonAllyRequest r;
        r.set_ReqType(kind);
        r.set_Dungeon_id(dungeon);
        r.set_User_id(user);
        // An empty text leaves the message field unset, which is how the refused post in the table
        // is made.
        if (!text.empty()) r.set_Ally_msg(text);
        ParsedRequest parsed;
        parsed.type = CityWorld::kAllyRequest;
        parsed.body = thrift::Serialize(r);
        Records got;
        EXPECT_TRUE(world.OnRequest("Captain", parsed, [&](const Records& rs) { got = rs; }));
        msg::QX8_DungeonAllyAllResponse answer;
        EXPECT_EQ(got.size(), 1u);
        if (got.size() == 1 && got[0].first == CityWorld::kAllyResponse)
            thrift::Deserialize(answer, got[0].second.data(), got[0].second.size());
        // The type is returned beside the answer so a caller can recognise a warning. With no
        // record it is 0, which cannot be taken for type 27.
        return std::make_pair(got.empty() ? int16_t{0} : got[0].first, answer);
    };
    // Asks for the board anew at each call, so it shows the messages and their states as they
    // stand at that moment.
    auto chats = [&] {
        auto board = ask(9, CityWorld::kRegion, 0, "").second;
        std::vector<std::pair<std::string, int32_t>> out;
        if (board.get_AllyChatList())
            for (const auto& c : *board.get_AllyChatList())
                out.emplace_back(c->get_Content().value_or(""), c->get_Msg_state());
        return out;
    };
    // This decoded copy is not touched by later requests, so it serves as the before picture for
    // the log at the end.
    auto first = ask(9, CityWorld::kRegion, 0, "").second;
    ASSERT_TRUE(first.get_UserListResponse() && first.get_DungeonAllyLogList());
    EXPECT_EQ(first.get_RespType(), 9);
    EXPECT_EQ(first.get_UserListResponse()->front()->get_User_id(), 90002);
    EXPECT_EQ(chats().size(), 2u);
    // The order of the rows matters: thanking user 90002 works once and is refused the second
    // time, and the closing kind 15 comes after the post, so it covers Hello as well.
    struct Case {
        int8_t kind;
        int32_t dungeon, user;
        std::string text;
        bool warned;
    };
    for (const auto& c : std::vector<Case>{{14, CityWorld::kRegion, 0, "", true},
                                           {14, CityWorld::kRegion, 0, "Hello", false},
                                           {10, CityWorld::kRegion, 90002, "", false},
                                           {10, CityWorld::kRegion, 90002, "", true},
                                           {9, 6, 0, "", true},
                                           {7, CityWorld::kRegion, 0, "", true},
                                           {15, CityWorld::kRegion, 0, "", false}}) {
        auto [type, answer] = ask(c.kind, c.dungeon, c.user, c.text);
        EXPECT_EQ(type == 27, c.warned) << int(c.kind) << c.text;
        // A warning leaves the answer at its defaults, so its kind is compared only for accepted
        // requests.
        if (!c.warned) {
            EXPECT_EQ(answer.get_RespType(), c.kind);
        }
    }
    const auto now = chats();
    // Two messages from the start plus Hello make three. The refused empty post has added nothing.
    ASSERT_EQ(now.size(), 3u);
    EXPECT_EQ(now.back().first, "Hello");
    // Every message has state 1 after the table's last row, the new one included.
    for (const auto& [text, state] : now) EXPECT_EQ(state, 1) << text;
    // Every line names its speaker's portrait, so no bubble shows an empty frame.
    auto board = ask(9, CityWorld::kRegion, 0, "").second;
    ASSERT_TRUE(board.get_AllyChatList());
    for (const auto& c : *board.get_AllyChatList())
        EXPECT_EQ(c->get_Icon(), c->get_User_id() == 90002 ? 1 : CityWorld::kCaptainPortrait)
            << c->get_Content().value_or("");
    auto after = ask(9, CityWorld::kRegion, 0, "").second;
    // The accepted thanks clears the flag on the first user, and the whole table lengthens the log
    // by exactly one entry.
    EXPECT_FALSE(after.get_UserListResponse()->front()->get_Thank());
    EXPECT_EQ(after.get_DungeonAllyLogList()->size(), first.get_DungeonAllyLogList()->size() + 1);
}

// Checks each answer about the tree against the level the world itself holds, so an answer that
// reports a change without storing it would fail.
TEST(CityWorldTest, ThePeachTreeShowsItsFruitAndAPickRaisesItsLevelOnce) {
    CityWorld world;
    auto ask = [&](int8_t kind, int32_t build = CityWorld::kTreeBuild) {
        msg::QX8_BuildFunctionRequest r(kind);
        r.set_Dungeon_id(CityWorld::kRegion);
        r.set_Build_id(build);
        r.set_Build_type(CityWorld::kTreeType);
        ParsedRequest parsed;
        parsed.type = CityWorld::kTreeRequest;
        parsed.body = thrift::Serialize(r);
        Records got;
        EXPECT_TRUE(world.OnRequest("Captain", parsed, [&](const Records& rs) { got = rs; }));
        msg::QX8_BuildFunctionResponse answer;
        EXPECT_EQ(got.size(), 1u);
        if (got.size() == 1 && got[0].first == CityWorld::kTreeResponse)
            thrift::Deserialize(answer, got[0].second.data(), got[0].second.size());
        return std::make_pair(got.empty() ? int16_t{0} : got[0].first, answer);
    };
    // Reads the level from the world's own data instead of an answer. Both the owner and the
    // building id have to match; with no such building the result is -1.
    auto treeLevel = [&] {
        for (const auto& [index, city] : *world.Held("Captain")->get_DungeonMapResponse())
            for (const auto& b : *city->get_BuildList())
                if (city->get_User_id() == LoginRoad::kUserId &&
                    b->get_Build_id() == CityWorld::kTreeBuild)
                    return b->get_Level();
        return -1;
    };
    // Taken before any request was sent, so the world has to hold a map for the account already.
    // The next line also catches the -1 of a tree not found.
    const int32_t before = treeLevel();
    ASSERT_GE(before, 1);
    // Kind 2 only reports the fruit: the pick that follows still finds the full stock.
    auto [type, flag] = ask(2);
    EXPECT_EQ(type, CityWorld::kTreeResponse);
    EXPECT_EQ(flag.get_RespType(), 2);
    EXPECT_EQ(flag.get_Not_peach_exp(), CityWorld::kTreeStock);
    EXPECT_EQ(flag.get_Build_type(), CityWorld::kTreeType);

    auto [pickType, pick] = ask(1);
    EXPECT_EQ(pickType, CityWorld::kTreeResponse);
    EXPECT_EQ(pick.get_RespType(), 1);
    // In the answer to a pick this field is the amount just gathered, not what remains. The flag
    // asked for afterwards shows 0.
    EXPECT_EQ(pick.get_Not_peach_exp(), CityWorld::kTreeStock);
    // Whole levels come from the integer division, and the remainder stays as experience. If the
    // start were 30, the stock 90 and a level 50, then 120 / 50 would give 2 levels and leave 20.
    const int32_t gained =
        (CityWorld::kTreeStartExp + CityWorld::kTreeStock) / CityWorld::kTreeLevelExp;
    EXPECT_EQ(pick.get_Level(), before + gained);
    EXPECT_EQ(treeLevel(), before + gained);
    ASSERT_TRUE(pick.get_Images());
    // One image for each level gained. The cast avoids comparing signed with unsigned.
    EXPECT_EQ(pick.get_Images()->size(), static_cast<size_t>(gained));
    EXPECT_EQ(pick.get_Peach_exp(),
              (CityWorld::kTreeStartExp + CityWorld::kTreeStock) % CityWorld::kTreeLevelExp);

    // Nothing left: the flag is down, a second pick and another building are refused.
    EXPECT_EQ(ask(2).second.get_Not_peach_exp(), 0);
    EXPECT_EQ(ask(1).first, 27);
    // Building 1 is not the tree, so even the harmless kind 2 is refused for it.
    EXPECT_EQ(ask(2, 1).first, 27);
    // The refused pick must not have raised the level a second time.
    EXPECT_EQ(treeLevel(), before + gained);

    // The tree's own panel: its state, then each shake gives silver until none is left.
    auto [stateType, state] = ask(0);
    EXPECT_EQ(stateType, CityWorld::kTreeResponse);
    EXPECT_EQ(state.get_RespType(), 0);
    EXPECT_EQ(state.get_Type(), 0);
    // Before the first shake the number left equals the maximum.
    EXPECT_EQ(state.get_ShakeNum(), CityWorld::kTreeShakes);
    EXPECT_EQ(state.get_MaxShakeNum(), CityWorld::kTreeShakes);
    ASSERT_TRUE(state.get_Response());
    EXPECT_EQ(state.get_Response()->get_Num(), CityWorld::kShakeSilver);
    // Checks only that the price was sent; its value is left open.
    EXPECT_TRUE(state.__isset.goldNum);
    // The answer gives the shakes left after the current one, so the loop starts one below the
    // maximum. With 3 shakes it would expect 2, 1 and 0.
    for (int32_t left = CityWorld::kTreeShakes - 1; left >= 0; --left) {
        auto [shakeType, shake] = ask(3);
        ASSERT_EQ(shakeType, CityWorld::kTreeResponse) << left;
        EXPECT_EQ(shake.get_RespType(), 3);
        EXPECT_EQ(shake.get_ShakeNum(), left);
        ASSERT_TRUE(shake.get_AwardResponse() && shake.get_AwardResponse()->get_ListResponse());
        EXPECT_EQ(shake.get_AwardResponse()->get_ListResponse()->size(), 1u);
    }
    EXPECT_EQ(ask(3).first, 27) << "no shakes left";
    // The refused shake does not push the number below zero.
    EXPECT_EQ(ask(0).second.get_ShakeNum(), 0);
    EXPECT_EQ(ask(4).first, 27) << "a kind the tree does not know";
}

}  // namespace
}  // namespace qx::devserver
