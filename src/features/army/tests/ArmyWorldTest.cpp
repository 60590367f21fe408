// The dev server's army world: the formations it lists, the save it keeps and answers back, and
// the warning for what it does not model.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "protocol/NewPlayerEmbattleRequest.h"
#include "protocol/NewPlayerEmbattleResponse.h"
#include "protocol/NewPlayerEmbattleSequenceResponse.h"
#include "protocol/QX8_GeneralLotteryAllResponse.h"
#include "protocol/QX8_GeneralLotteryRequest.h"
#include "protocol/QX8_GeneralLotteryResponse.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/QX8_GeneralVisitAllResponse.h"
#include "protocol/QX8_GeneralVisitRequest.h"
#include "protocol/QX8_GeneralVisitResponse.h"
#include "protocol/WarningResponse.h"
#include "testing/devserver/ArmyWorld.h"
#include "testing/devserver/DevServer.h"
#include "thrift/Protocol.h"

namespace qx::devserver {
namespace {

namespace msg = com::tolvo::messages;
using Records = std::vector<std::pair<int16_t, std::string>>;
using Page = OrderedMap<int32_t, int32_t>;

Records Ask(ArmyWorld& world, const std::string& role, const msg::NewPlayerEmbattleRequest& r) {
    ParsedRequest parsed;
    parsed.type = ArmyWorld::kEmbattleRequest;
    parsed.body = thrift::Serialize(r);
    Records got;
    EXPECT_TRUE(world.OnRequest(role, parsed, [&](const Records& records) { got = records; }));
    return got;
}

msg::NewPlayerEmbattleResponse Answer(const Records& records) {
    EXPECT_EQ(records.size(), 1u);
    msg::NewPlayerEmbattleResponse answer;
    if (records.empty()) return answer;
    EXPECT_EQ(records[0].first, ArmyWorld::kEmbattleResponse);
    thrift::Deserialize(answer, records[0].second.data(), records[0].second.size());
    return answer;
}

msg::NewPlayerEmbattleRequest Save(int32_t type, Page sites) {
    msg::NewPlayerEmbattleRequest save(ArmyWorld::kSave);
    save.set_Embattle_type(type);
    save.set_General_site(std::make_shared<Page>(std::move(sites)));
    return save;
}

TEST(ArmyWorldTest, ListsTheEntrysFormationsThenKeepsEachRolesSaves) {
    ArmyWorld world;
    auto listed = Answer(Ask(world, "Captain", msg::NewPlayerEmbattleRequest(ArmyWorld::kList)));
    ASSERT_TRUE(listed.get_Sequence());
    ASSERT_EQ(listed.get_Sequence()->size(), 1u);
    EXPECT_EQ(listed.get_Sequence()->front()->get_Embattle_type(), 1);

    Page sites;
    sites.insert_or_assign(4, 1003);
    sites.insert_or_assign(0, 1001);
    auto saved = Answer(Ask(world, "Captain", Save(1, sites)));
    ASSERT_TRUE(saved.get_Embattle());
    EXPECT_EQ(saved.get_Type(), 0);
    ASSERT_TRUE(saved.get_Embattle()->get_General_site());
    EXPECT_EQ(*saved.get_Embattle()->get_General_site(), sites);
    // The rest of the record stays as it was.
    EXPECT_EQ(saved.get_Embattle()->get_Sequence_name(), std::string("First"));
    EXPECT_EQ(world.Saves(), 1);

    auto held = world.Held("Captain", 1);
    ASSERT_TRUE(held && held->get_General_site());
    EXPECT_EQ(*held->get_General_site(), sites);
    // Another role keeps the entry's formation.
    auto other = world.Held("Player", 1);
    ASSERT_TRUE(other && other->get_General_site());
    EXPECT_EQ(other->get_General_site()->size(), 2u);

    // A new type is added to the list.
    Answer(Ask(world, "Captain", Save(43, {})));
    listed = Answer(Ask(world, "Captain", msg::NewPlayerEmbattleRequest(ArmyWorld::kList)));
    EXPECT_EQ(listed.get_Sequence()->size(), 2u);
}

TEST(ArmyWorldTest, RefusesWhatItDoesNotModelAndChangesNothing) {
    ArmyWorld world;
    msg::NewPlayerEmbattleRequest noType(ArmyWorld::kSave);
    msg::NewPlayerEmbattleRequest other(7);
    other.set_Embattle_type(1);
    for (const auto& request : {noType, other}) {
        auto got = Ask(world, "Captain", request);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].first, 27);
        msg::WarningResponse warning;
        thrift::Deserialize(warning, got[0].second.data(), got[0].second.size());
        EXPECT_EQ(warning.get_WarningContent(), std::string(ArmyWorld::kNotServed));
    }
    EXPECT_EQ(world.Saves(), 0);
    EXPECT_EQ(world.Held("Captain", 1)->get_General_site()->size(), 2u);

    ParsedRequest garbage;
    garbage.type = ArmyWorld::kEmbattleRequest;
    garbage.body = std::string("\xff\xff\xff", 3);
    EXPECT_FALSE(world.OnRequest("Captain", garbage, [](const Records&) {}));
}

// One visit request and the world's one record back (its type and bytes).
std::pair<int16_t, std::string> AskVisit(ArmyWorld& world, const std::string& role, int8_t kind,
                                         int32_t map, int32_t general, int32_t times) {
    msg::QX8_GeneralVisitRequest r;
    r.set_ReqType(kind);
    r.set_Dungeon_id(map);
    r.set_General_id(general);
    r.set_Visit_num(times);
    r.set_Yijian_visit(true);
    ParsedRequest parsed;
    parsed.type = ArmyWorld::kVisitRequest;
    parsed.body = thrift::Serialize(r);
    Records got;
    EXPECT_TRUE(world.OnRequest(role, parsed, [&](const Records& records) { got = records; }));
    EXPECT_EQ(got.size(), 1u);
    return got.empty() ? std::pair<int16_t, std::string>{} : got[0];
}

msg::QX8_GeneralVisitAllResponse VisitAnswer(const std::pair<int16_t, std::string>& record) {
    msg::QX8_GeneralVisitAllResponse answer;
    EXPECT_EQ(record.first, ArmyWorld::kVisitResponse);
    if (record.first == ArmyWorld::kVisitResponse)
        thrift::Deserialize(answer, record.second.data(), record.second.size());
    return answer;
}

TEST(ArmyWorldTest, VisitsLowerTheCountersOfOneRolesMapAndStopAtZero) {
    ArmyWorld world;
    auto listed = VisitAnswer(AskVisit(world, "Captain", 0, 6, 0, 0));
    EXPECT_EQ(listed.get_RespType(), 0);
    EXPECT_EQ(listed.get_Dungeon_id(), 6);
    ASSERT_TRUE(listed.get_VisitList());
    ASSERT_EQ(listed.get_VisitList()->size(), 3u);
    ASSERT_TRUE(listed.get_ConditionList() && !listed.get_ConditionList()->empty());

    struct Case {
        int32_t general, times;
        int32_t numAfter;  // -1: refused
        int32_t degreeOrWardAfter;
    };
    // The Archer starts with 3 visits and degree 7/10; the Strategist with 4 visits, ward 2/6.
    const Case cases[] = {
        {6002, 1, 2, 8}, {6002, 10, 0, 10}, {6002, 1, -1, 0}, {6003, 3, 1, 5}, {7777, 1, -1, 0},
    };
    for (const auto& c : cases) {
        auto got = AskVisit(world, "Captain", 1, 6, c.general, c.times);
        if (c.numAfter < 0) {
            EXPECT_EQ(got.first, 27) << c.general;
            continue;
        }
        auto answer = VisitAnswer(got);
        EXPECT_EQ(answer.get_RespType(), 1);
        ASSERT_TRUE(answer.get_VisitResponse()) << c.general;
        const auto& e = *answer.get_VisitResponse();
        EXPECT_EQ(e.get_Num(), c.numAfter) << c.general;
        EXPECT_EQ(e.get_Adam_war_max_num() > 0 ? e.get_Adam_war_num() : e.get_CurrentDegree(),
                  c.degreeOrWardAfter)
            << c.general;
    }
    EXPECT_EQ(world.Visits(), 1 + 2 + 3);
    // Another map and another role start afresh.
    auto other = VisitAnswer(AskVisit(world, "Captain", 0, 3, 0, 0));
    EXPECT_EQ(other.get_VisitList()->at(1)->get_Num(), 3);
    auto second = VisitAnswer(AskVisit(world, "Other", 0, 6, 0, 0));
    EXPECT_EQ(second.get_VisitList()->at(1)->get_Num(), 3);
}

Records AskDraw(ArmyWorld& world, int8_t kind, int32_t pool, int32_t times) {
    msg::QX8_GeneralLotteryRequest r;
    r.set_ReqType(kind);
    r.set_Lottery_type(pool);
    r.set_Lottery_num(times);
    r.set_Dungeon_id(6);
    ParsedRequest parsed;
    parsed.type = ArmyWorld::kLotteryRequest;
    parsed.body = thrift::Serialize(r);
    Records got;
    EXPECT_TRUE(world.OnRequest("Captain", parsed, [&](const Records& records) { got = records; }));
    return got;
}

msg::QX8_GeneralLotteryAllResponse Lottery(const std::pair<int16_t, std::string>& record) {
    msg::QX8_GeneralLotteryAllResponse answer;
    EXPECT_EQ(record.first, ArmyWorld::kLotteryResponse);
    if (record.first == ArmyWorld::kLotteryResponse)
        thrift::Deserialize(answer, record.second.data(), record.second.size());
    return answer;
}

TEST(ArmyWorldTest, DrawsAnswerTheDrawnGeneralsAndCountThePools) {
    ArmyWorld world;
    const auto served = world.RequestTypes();
    for (int16_t type :
         {ArmyWorld::kEmbattleRequest, ArmyWorld::kVisitRequest, ArmyWorld::kLotteryRequest})
        EXPECT_NE(std::find(served.begin(), served.end(), type), served.end()) << type;
    auto listed = AskDraw(world, 0, 0, 0);
    ASSERT_EQ(listed.size(), 1u);
    auto pools = Lottery(listed[0]);
    ASSERT_TRUE(pools.get_ListResponse());
    ASSERT_EQ(pools.get_ListResponse()->size(), 2u);
    EXPECT_EQ(pools.get_ListResponse()->at(1)->get_Surplus_lottery_num(), 5);

    struct Case {
        int32_t pool, times;
        size_t drawn;  // 0: refused
        int32_t rightLeft, leftCountDown;
    };
    // The free left pool starts its count-down on a single draw; the right one has five draws.
    const Case cases[] = {{1, 1, 1, 5, ArmyWorld::kFreeCountDown},
                          {2, 10, 0, 5, ArmyWorld::kFreeCountDown},
                          {2, 1, 1, 4, ArmyWorld::kFreeCountDown},
                          {9, 1, 0, 4, ArmyWorld::kFreeCountDown},
                          {1, 10, 10, 4, ArmyWorld::kFreeCountDown}};
    for (const auto& c : cases) {
        auto got = AskDraw(world, 1, c.pool, c.times);
        if (c.drawn == 0) {
            ASSERT_EQ(got.size(), 1u);
            EXPECT_EQ(got[0].first, 27) << c.pool << "x" << c.times;
            continue;
        }
        ASSERT_EQ(got.size(), 2u);
        auto drawn = Lottery(got[0]);
        EXPECT_EQ(drawn.get_RespType(), 100);
        ASSERT_TRUE(drawn.get_GeneralResponseList());
        EXPECT_EQ(drawn.get_GeneralResponseList()->size(), c.drawn);
        auto after = Lottery(got[1]);
        EXPECT_EQ(after.get_ListResponse()->at(1)->get_Surplus_lottery_num(), c.rightLeft);
        EXPECT_EQ(after.get_ListResponse()->at(0)->get_Cd_time(), c.leftCountDown);
    }
}

}  // namespace
}  // namespace qx::devserver
