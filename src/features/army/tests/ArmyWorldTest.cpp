// The dev server's army world: the formations it lists, the save it keeps and answers back, and
// the warning for what it does not model.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "protocol/EntertainRequest.h"
#include "protocol/EntertainResponse.h"
#include "protocol/NewPlayerEmbattleRequest.h"
#include "protocol/NewPlayerEmbattleResponse.h"
#include "protocol/NewPlayerEmbattleSequenceResponse.h"
#include "protocol/QX8_GeneralCategoryAllResponse.h"
#include "protocol/QX8_GeneralCategoryChangeResponse.h"
#include "protocol/QX8_GeneralCategoryEffectInfoResponse.h"
#include "protocol/QX8_GeneralCategoryEffectResponse.h"
#include "protocol/QX8_GeneralCategoryRequest.h"
#include "protocol/QX8_GeneralCategoryResponse.h"
#include "protocol/QX8_GeneralLotteryAllResponse.h"
#include "protocol/QX8_GeneralLotteryRequest.h"
#include "protocol/QX8_GeneralLotteryResponse.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/QX8_GeneralSoulAllResponse.h"
#include "protocol/QX8_GeneralSoulRequest.h"
#include "protocol/QX8_GeneralSoulResponse.h"
#include "protocol/QX8_GeneralSoulSkillResponse.h"
#include "protocol/QX8_GeneralVisitAllResponse.h"
#include "protocol/QX8_GeneralVisitRequest.h"
#include "protocol/QX8_GeneralVisitResponse.h"
#include "protocol/QX8_PlayerBagRequest.h"
#include "protocol/QX8_PlayerSoldiersTrainAllResponse.h"
#include "protocol/QX8_PlayerSoldiersTrainAttResponse.h"
#include "protocol/QX8_PlayerSoldiersTrainRequest.h"
#include "protocol/QX8_PlayerSoldiersTrainResponse.h"
#include "protocol/QX8_PlayerSoldiersTrainTypeResponse.h"
#include "protocol/SoulFullView.h"
#include "protocol/UpdateGeneralAttributeResponse.h"
#include "protocol/UpdatePLayerAttributeListResponse.h"
#include "protocol/UpdatePlayerAttributeResponse.h"
#include "protocol/WarningResponse.h"
#include "testing/devserver/ArmyWorld.h"
#include "testing/devserver/DevServer.h"
#include "testing/devserver/GeneralsWorld.h"
#include "thrift/Protocol.h"

namespace qx::devserver {
namespace {

namespace msg = com::tolvo::messages;
using Records = std::vector<std::pair<int16_t, std::string>>;
using Page = OrderedMap<int32_t, int32_t>;

// Sends the request in its serialized form and hands back the raw records. The callback writes
// into a local, so this relies on the world answering before OnRequest returns. An answered
// refusal still counts as handled and comes back as a warning record, which is why true is
// expected here.
Records Ask(ArmyWorld& world, const std::string& role, const msg::NewPlayerEmbattleRequest& r) {
    ParsedRequest parsed;
    parsed.type = ArmyWorld::kEmbattleRequest;
    parsed.body = thrift::Serialize(r);
    Records got;
    EXPECT_TRUE(world.OnRequest(role, parsed, [&](const Records& records) { got = records; }));
    return got;
}

// Expects a single embattle record. With no record it returns a default answer after the failed
// expectation, so the caller's own checks fail instead of reading past the end.
msg::NewPlayerEmbattleResponse Answer(const Records& records) {
    EXPECT_EQ(records.size(), 1u);
    msg::NewPlayerEmbattleResponse answer;
    if (records.empty()) return answer;
    EXPECT_EQ(records[0].first, ArmyWorld::kEmbattleResponse);
    thrift::Deserialize(answer, records[0].second.data(), records[0].second.size());
    return answer;
}

// An empty page is still set on the request, so saving a formation without generals differs from
// leaving the field out.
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
    // Before any save the list holds one formation, type 1, which comes from the entry itself.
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
    // Only the save is counted; the list request before it leaves the count alone.
    EXPECT_EQ(world.Saves(), 1);

    auto held = world.Held("Captain", 1);
    ASSERT_TRUE(held && held->get_General_site());
    EXPECT_EQ(*held->get_General_site(), sites);
    // Another role keeps the entry's formation.
    auto other = world.Held("Player", 1);
    // This role has sent no request at all, yet Held finds the entry's formation for it, with its
    // two generals.
    ASSERT_TRUE(other && other->get_General_site());
    EXPECT_EQ(other->get_General_site()->size(), 2u);

    // A new type is added to the list.
    Answer(Ask(world, "Captain", Save(43, {})));
    // The save of type 43 had an empty page and is listed all the same, so the list grows from one
    // formation to two.
    listed = Answer(Ask(world, "Captain", msg::NewPlayerEmbattleRequest(ArmyWorld::kList)));
    EXPECT_EQ(listed.get_Sequence()->size(), 2u);
}

TEST(ArmyWorldTest, RefusesWhatItDoesNotModelAndChangesNothing) {
    ArmyWorld world;
    msg::NewPlayerEmbattleRequest noType(ArmyWorld::kSave);
    msg::NewPlayerEmbattleRequest other(7);
    // The type is a valid one, so the unknown kind 7 is the sole reason for this refusal, just as
    // the missing type is for the other request.
    other.set_Embattle_type(1);
    for (const auto& request : {noType, other}) {
        auto got = Ask(world, "Captain", request);
        ASSERT_EQ(got.size(), 1u);
        // Record type 27 carries the warning, which is decoded below to compare its text.
        EXPECT_EQ(got[0].first, 27);
        msg::WarningResponse warning;
        thrift::Deserialize(warning, got[0].second.data(), got[0].second.size());
        EXPECT_EQ(warning.get_WarningContent(), std::string(ArmyWorld::kNotServed));
    }
    // Neither refusal may count as a save or touch the entry's formation of two generals.
    EXPECT_EQ(world.Saves(), 0);
    EXPECT_EQ(world.Held("Captain", 1)->get_General_site()->size(), 2u);

    // A body that does not parse is a different case from a refusal: OnRequest returns false,
    // where a refused but readable request returns true and answers with a warning.
    ParsedRequest garbage;
    garbage.type = ArmyWorld::kEmbattleRequest;
    garbage.body = std::string("\xff\xff\xff", 3);
    EXPECT_FALSE(world.OnRequest("Captain", garbage, [](const Records&) {}));
}

// Every record of one visit request.
Records AskVisitRecords(ArmyWorld& world, const std::string& role, int8_t kind, int32_t map,
                        int32_t general, int32_t times) {
    // Kind 0 lists a map's generals and kind 1 visits one of them. A list request passes 0 for the
    // general and the times.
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
    return got;
}

// One visit request whose answer is one record (a list or a refusal).
std::pair<int16_t, std::string> AskVisit(ArmyWorld& world, const std::string& role, int8_t kind,
                                         int32_t map, int32_t general, int32_t times) {
    // Falls back to an empty pair when nothing came, so the type checks in the callers fail
    // cleanly instead of indexing an empty vector.
    auto got = AskVisitRecords(world, role, kind, map, general, times);
    EXPECT_EQ(got.size(), 1u);
    return got.empty() ? std::pair<int16_t, std::string>{} : got[0];
}

// The gold a push of player attributes (38) sets; -1 when it sets none.
int64_t PushedGold(const std::pair<int16_t, std::string>& record) {
    // The result -1 covers a record of another type as well as a list without the gold attribute.
    // It cannot be mistaken for an empty purse, which would give 0.
    if (record.first != ArmyWorld::kAttributeList) return -1;
    msg::UpdatePLayerAttributeListResponse list;
    thrift::Deserialize(list, record.second.data(), record.second.size());
    if (list.get_AttrList())
        for (const auto& a : *list.get_AttrList())
            if (a && a->get_Attribute_id() == ArmyWorld::kGoldAttribute)
                return a->get_Attribute_value();
    return -1;
}

msg::QX8_GeneralVisitAllResponse VisitAnswer(const std::pair<int16_t, std::string>& record) {
    msg::QX8_GeneralVisitAllResponse answer;
    EXPECT_EQ(record.first, ArmyWorld::kVisitResponse);
    // Decodes only a record of the right type; a warning body read as a visit answer would give
    // meaningless fields. On a mismatch the caller gets a default answer.
    if (record.first == ArmyWorld::kVisitResponse)
        thrift::Deserialize(answer, record.second.data(), record.second.size());
    return answer;
}

TEST(ArmyWorldTest, VisitsLowerTheCountersOfOneRolesMapAndStopAtZero) {
    ArmyWorld world;
    // Listing is free: the first visit below ends at 550, which is 560 less a single visit's 10.
    auto listed = VisitAnswer(AskVisit(world, "Captain", 0, 6, 0, 0));
    EXPECT_EQ(listed.get_RespType(), 0);
    EXPECT_EQ(listed.get_Dungeon_id(), 6);
    ASSERT_TRUE(listed.get_VisitList());
    // The Lancer, still collecting his soul, is the ward page's general.
    ASSERT_EQ(listed.get_VisitList()->size(), 4u);
    ASSERT_TRUE(listed.get_ConditionList() && !listed.get_ConditionList()->empty());

    struct Case {
        int32_t general, times;
        // A negative value selects the refusal branch, and the degree or ward value beside it is
        // then not compared.
        int32_t numAfter;  // -1: refused
        int32_t degreeOrWardAfter;
        int64_t goldAfter;
    };
    // The Archer starts with 3 visits and degree 7/10; the Strategist with 4 visits, ward 2/6;
    // a visit costs 10 gold of the entry's 560.
    const Case cases[] = {
        {6002, 1, 2, 8, 550}, {6002, 10, 0, 10, 530}, {6002, 1, -1, 0, 530},
        {6003, 3, 1, 5, 500}, {7777, 1, -1, 0, 500},
    };
    // The cases share one world, so each starts where the last one ended. The Archer goes from 3
    // visits to 2 and from degree 7 to 8. Ten more are cut to the 2 left, reaching 10 and costing
    // 20, and the next is refused at zero. The Strategist's three visits take the ward from 2 to 5
    // and the gold from 530 to 500. General 7777 is not on the map.
    for (const auto& c : cases) {
        auto records = AskVisitRecords(world, "Captain", 1, 6, c.general, c.times);
        // Checked before the branch, so refused cases prove that no gold was taken.
        EXPECT_EQ(world.GoldOf("Captain"), c.goldAfter) << c.general;
        // A served visit answers with two records, the visit result and then the gold push; a
        // refusal is one warning.
        ASSERT_EQ(records.size(), c.numAfter < 0 ? 1u : 2u) << c.general;
        auto got = records[0];
        if (c.numAfter < 0) {
            EXPECT_EQ(got.first, 27) << c.general;
            continue;
        }
        EXPECT_EQ(PushedGold(records[1]), c.goldAfter) << c.general;
        auto answer = VisitAnswer(got);
        EXPECT_EQ(answer.get_RespType(), 1);
        ASSERT_TRUE(answer.get_VisitResponse()) << c.general;
        const auto& e = *answer.get_VisitResponse();
        EXPECT_EQ(e.get_Num(), c.numAfter) << c.general;
        // A positive ward maximum marks an entry that is measured by its ward; the others are
        // measured by their degree.
        EXPECT_EQ(e.get_Adam_war_max_num() > 0 ? e.get_Adam_war_num() : e.get_CurrentDegree(),
                  c.degreeOrWardAfter)
            << c.general;
    }
    // Visits made are counted, not requests or times asked: the request for ten added just 2.
    EXPECT_EQ(world.Visits(), 1 + 2 + 3);
    // Another map and another role start afresh.
    auto other = VisitAnswer(AskVisit(world, "Captain", 0, 3, 0, 0));
    // Entry 1 is the Archer. Captain has used up his visits on map 6, but map 3 still shows the
    // full 3.
    EXPECT_EQ(other.get_VisitList()->at(1)->get_Num(), 3);
    auto second = VisitAnswer(AskVisit(world, "Other", 0, 6, 0, 0));
    EXPECT_EQ(second.get_VisitList()->at(1)->get_Num(), 3);
}

TEST(ArmyWorldTest, AWardCompletedByVisitsRecruitsItsGeneralOnce) {
    ArmyWorld world;
    // Every record of one visit of the Strategist (ward 2/6, four visits).
    const auto visit = [&](const std::string& role, int32_t times) {
        // Visiting entry 6003 is what brings general 1003 below; the map's ids and the generals'
        // ids are separate numbers.
        msg::QX8_GeneralVisitRequest r;
        r.set_ReqType(1);
        r.set_Dungeon_id(6);
        r.set_General_id(6003);
        r.set_Visit_num(times);
        ParsedRequest parsed;
        parsed.type = ArmyWorld::kVisitRequest;
        parsed.body = thrift::Serialize(r);
        Records got;
        // The result is not checked here; the callers check the number of records, which is 0 if
        // nothing was answered.
        world.OnRequest(role, parsed, [&](const Records& records) { got = records; });
        return got;
    };
    struct Step {
        const char* role;
        int32_t times;
        size_t records;
    } steps[] = {{"Captain", 3, 2}, {"Captain", 1, 3}, {"Other", 10, 3}};
    // The ward starts at 2 of 6. Captain's three visits bring it to 5, which gives two records,
    // and one more fills it and adds the third. The other role asks for ten, gets the four there
    // are and reaches 6 in a single request, so its answer has three records at once.
    for (const auto& step : steps) {
        auto got = visit(step.role, step.times);
        ASSERT_EQ(got.size(), step.records) << step.role << " " << step.times;
        EXPECT_EQ(got[0].first, ArmyWorld::kVisitResponse);
        EXPECT_EQ(got[1].first, ArmyWorld::kAttributeList);
        // Without a completed ward there is no third record to read.
        if (step.records < 3) continue;
        EXPECT_EQ(got[2].first, ArmyWorld::kAttributePush);
        msg::UpdateGeneralAttributeResponse push;
        thrift::Deserialize(push, got[2].second.data(), got[2].second.size());
        EXPECT_EQ(push.get_General_id(), 1003);
        EXPECT_EQ(push.get_Attribute_id(), ArmyWorld::kStateAttribute);
        // The push sets the general's state to 0, the value a recruited general has in the
        // generals' world too.
        EXPECT_EQ(push.get_Attribute_value(), 0);
    }
    // One recruit for each role, since each fills a ward of its own.
    EXPECT_EQ(world.Recruits(), 2);
    // No visits left: refused, nothing recruited again.
    auto refused = visit("Captain", 1);
    // Captain has spent 3 + 1 of the four visits, so this request gets the warning alone.
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].first, WarningRecord("").first);
    EXPECT_EQ(world.Recruits(), 2);
}

// The general a ward brings is the captain's from then on in the generals' world too: a level-up
// with a field manual is refused before the ward completes and taken after.
TEST(ArmyWorldTest, AWardsRecruitIsTheGeneralsWorldsToLevelUp) {
    // Declared before the army world, which is given a pointer to it, so that it is destroyed
    // after its user.
    GeneralsWorld generals;
    ArmyWorld world(ArmyWorld::kStartGold, &generals);
    // Returns the warning's text, or nullopt when no warning came. A warning with no content gives
    // an empty string, so it still counts as a refusal.
    const auto levelUp = [&] {
        msg::QX8_PlayerBagRequest r(GeneralsWorld::kUseBooks);
        r.set_General_id(1003);
        r.set_Instance_id(GeneralsWorld::kBook);
        r.set_Num(1);
        ParsedRequest parsed;
        parsed.type = GeneralsWorld::kBagRequest;
        parsed.body = thrift::Serialize(r);
        std::optional<std::string> warning;
        EXPECT_TRUE(generals.OnRequest("Captain", parsed, [&](const Records& records) {
            for (const auto& [type, body] : records)
                if (type == WarningRecord("").first) {
                    msg::WarningResponse w;
                    thrift::Deserialize(w, body.data(), body.size());
                    warning = w.get_WarningContent().value_or("");
                }
        }));
        return warning;
    };
    EXPECT_EQ(levelUp(), std::optional<std::string>("That general is not yours to level up."));
    // The Strategist's ward (2/6) completes with four visits.
    const auto got = AskVisitRecords(world, "Captain", 1, 6, 6003, 4);
    // The third record is the recruit's push: 2 + 4 visits fill the ward of 6.
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(world.Recruits(), 1);
    ASSERT_TRUE(generals.General(1003));
    EXPECT_EQ(generals.General(1003)->get_State(), 0);
    // This is the same request as before the visits, so the recruit is what makes the difference.
    EXPECT_EQ(levelUp(), std::nullopt);
}

TEST(ArmyWorldTest, AVisitTheGoldCannotPayIsRefusedAndSpendsNothing) {
    struct Case {
        int64_t purse;
        int32_t times;
        bool paid;
    };
    // The Vanguard has five visits at 10 gold each.
    for (const Case& c : {Case{0, 1, false}, Case{9, 1, false}, Case{10, 1, true},
                          Case{49, 10, false}, Case{50, 10, true}, Case{60, 10, true}}) {
        // A new world for each purse, so no case inherits spent gold or visits.
        ArmyWorld world(c.purse);
        auto records = AskVisitRecords(world, "Captain", 1, 6, 6001, c.times);
        ASSERT_FALSE(records.empty());
        // The price is that of the visits that can be made, not those asked for: ten are cut to
        // five and cost 50. A purse of 50 therefore pays and ends at 0, and 60 ends at 10. A purse
        // of 49 is refused outright instead of paying for four.
        const int64_t spent = c.paid ? 10 * std::min(c.times, 5) : 0;
        EXPECT_EQ(world.GoldOf("Captain"), c.purse - spent) << c.purse << " " << c.times;
        EXPECT_EQ(world.Visits(), c.paid ? std::min(c.times, 5) : 0) << c.purse;
        EXPECT_EQ(records[0].first, c.paid ? ArmyWorld::kVisitResponse : int16_t{27}) << c.purse;
        auto listed = VisitAnswer(AskVisit(world, "Captain", 0, 6, 0, 0));
        ASSERT_TRUE(listed.get_VisitList());
        // Entry 0 is the Vanguard. A refusal must leave all five visits, so the counter is read
        // back with a fresh list request.
        EXPECT_EQ(listed.get_VisitList()->at(0)->get_Num(),
                  5 - (c.paid ? std::min(c.times, 5) : 0));
    }
}

// Kind 0 lists the pools and kind 1 draws from one. The role and the map are fixed because the
// draw tests use no others.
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

// Decodes only a lottery record. For any other type the expectation fails and the caller gets a
// default answer with no lists in it.
msg::QX8_GeneralLotteryAllResponse Lottery(const std::pair<int16_t, std::string>& record) {
    msg::QX8_GeneralLotteryAllResponse answer;
    EXPECT_EQ(record.first, ArmyWorld::kLotteryResponse);
    if (record.first == ArmyWorld::kLotteryResponse)
        thrift::Deserialize(answer, record.second.data(), record.second.size());
    return answer;
}

TEST(ArmyWorldTest, DrawsAnswerTheDrawnGeneralsAndCountThePools) {
    ArmyWorld world;
    // The helpers call OnRequest directly, so a request type missing from this list would go
    // unnoticed without the check.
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
        // Zero also means that the two values after it are not compared, as a refusal brings no
        // pool list to read them from.
        size_t drawn;  // 0: refused
        int32_t rightLeft, leftCountDown;
    };
    // The free left pool starts its count-down on a single draw; the right one has five draws.
    const Case cases[] = {{1, 1, 1, 5, ArmyWorld::kFreeCountDown},
                          {2, 10, 0, 5, ArmyWorld::kFreeCountDown},
                          {2, 1, 1, 4, ArmyWorld::kFreeCountDown},
                          {9, 1, 0, 4, ArmyWorld::kFreeCountDown},
                          {1, 10, 10, 4, ArmyWorld::kFreeCountDown}};
    // The cases run in order on one world. Ten draws from the right pool with five left are
    // refused as a whole, not cut down as visits are, so the single draw after it goes from 5 to
    // 4. Pool 9 does not exist. The last case draws ten from the left pool while its count-down is
    // already set, and the right pool stays at 4.
    for (const auto& c : cases) {
        auto got = AskDraw(world, 1, c.pool, c.times);
        if (c.drawn == 0) {
            ASSERT_EQ(got.size(), 1u);
            EXPECT_EQ(got[0].first, 27) << c.pool << "x" << c.times;
            continue;
        }
        // Both records have the lottery type and are told apart by their order: first the drawn
        // generals, then the pools as they stand after the draw.
        ASSERT_EQ(got.size(), 2u);
        auto drawn = Lottery(got[0]);
        EXPECT_EQ(drawn.get_RespType(), 100);
        ASSERT_TRUE(drawn.get_GeneralResponseList());
        EXPECT_EQ(drawn.get_GeneralResponseList()->size(), c.drawn);
        auto after = Lottery(got[1]);
        // Entry 1 is the right pool and entry 0 the left one.
        EXPECT_EQ(after.get_ListResponse()->at(1)->get_Surplus_lottery_num(), c.rightLeft);
        EXPECT_EQ(after.get_ListResponse()->at(0)->get_Cd_time(), c.leftCountDown);
    }
}

}  // namespace
}  // namespace qx::devserver

namespace qx::devserver {
namespace {

// One request of any record type, the answers decoded as R.
template <class R, class Q>
std::vector<R> AskFor(ArmyWorld& world, int16_t type, const Q& request, int16_t answerType,
                      const std::string& role = "Captain") {
    // R cannot be deduced and must be named by the caller, while Q follows from the request. A
    // record of another type fails the test and is left out, so the result can be shorter than the
    // answer, or empty.
    ParsedRequest parsed;
    parsed.type = type;
    parsed.body = thrift::Serialize(request);
    Records got;
    EXPECT_TRUE(world.OnRequest(role, parsed, [&](const Records& records) { got = records; }));
    std::vector<R> out;
    for (const auto& [t, body] : got) {
        EXPECT_EQ(t, answerType);
        if (t != answerType) continue;
        out.emplace_back();
        thrift::Deserialize(out.back(), body.data(), body.size());
    }
    return out;
}

using Ids = std::vector<int32_t>;

msg::EntertainRequest Banquet(int8_t kind, Ids locks = {}) {
    msg::EntertainRequest r(kind);
    // With no locks the field stays unset instead of being sent as an empty list.
    if (!locks.empty()) r.set_Lock_general_id_list(std::make_shared<Ids>(std::move(locks)));
    return r;
}

TEST(ArmyWorldTest, BanquetsKeepTheReportedLocksThroughRefreshesAndReloads) {
    ArmyWorld world;
    // The kinds used here: 0 loads, 1 holds a banquet, 2 refreshes the guests, 3 previews and 4
    // reports the locks.
    const auto ask = [&](int8_t kind, Ids locks = {}) {
        auto got = AskFor<msg::EntertainResponse>(world, ArmyWorld::kBanquetRequest,
                                                  Banquet(kind, std::move(locks)),
                                                  ArmyWorld::kBanquetResponse);
        EXPECT_EQ(got.size(), 1u);
        return got.empty() ? msg::EntertainResponse() : got.front();
    };
    auto load = ask(0);
    ASSERT_TRUE(load.get_General_id_list());
    const Ids guests = *load.get_General_id_list();
    // Asserted because the lock request below reads guests[2].
    ASSERT_GE(guests.size(), 3u);
    EXPECT_EQ(load.get_Free_refesh_times(), ArmyWorld::kFreeRefreshes);
    // Three locks asked, one a stranger, one twice: the first two guests are kept.
    ask(4, {guests[1], 4242, guests[1], guests[0], guests[2]});
    for (int i = 0; i < 3; ++i) {
        auto refreshed = ask(2);
        ASSERT_TRUE(refreshed.get_General_id_list());
        // The locked guests keep their own seats 0 and 1 although guests[1] was reported first.
        EXPECT_EQ((*refreshed.get_General_id_list())[0], guests[0]);
        EXPECT_EQ((*refreshed.get_General_id_list())[1], guests[1]);
        // The first refresh leaves one less than the full number. The floor at 0 keeps the
        // expectation right even if the constant is smaller than the three rounds.
        EXPECT_EQ(refreshed.get_Free_refesh_times(),
                  std::max(0, ArmyWorld::kFreeRefreshes - 1 - i));
    }
    load = ask(0);
    ASSERT_TRUE(load.get_Lock_general_id_list());
    // The list keeps the order of the report. The stranger and the repeat are dropped, and
    // guests[2] comes when two are already held, so it is left out.
    EXPECT_EQ(*load.get_Lock_general_id_list(), (Ids{guests[1], guests[0]}));
    // A banquet: one award per guest, the free ones run out and the count-down starts.
    for (int i = 0; i < ArmyWorld::kFreeFeasts + 1; ++i) {
        // The loop runs one round past the free banquets, so the last one is not free, and it must
        // still give an award for each guest.
        auto feast = ask(1);
        ASSERT_TRUE(feast.get_AwardResourceList());
        EXPECT_EQ(feast.get_AwardResourceList()->size(), guests.size());
    }
    EXPECT_EQ(ask(0).get_Free_time(), ArmyWorld::kFeastCountDown);
    auto preview = ask(3);
    ASSERT_TRUE(preview.get_General_id_list());
    EXPECT_EQ(preview.get_General_id_list()->size(), guests.size());
    // An unknown kind is refused with a warning.
    ParsedRequest parsed;
    // Sent by hand because the ask helper expects a banquet answer and would fail the test on a
    // warning.
    parsed.type = ArmyWorld::kBanquetRequest;
    parsed.body = thrift::Serialize(Banquet(9));
    Records got;
    world.OnRequest("Captain", parsed, [&](const Records& r) { got = r; });
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].first, WarningRecord("").first);
}

TEST(ArmyWorldTest, TrainingRaisesAnItemAtATimeOrTheRestOfALevel) {
    ArmyWorld world;
    // The kinds used here: 0 lists the soldier types, 1 the items of a level, 2 trains one item, 3
    // gives the property totals and 4 trains what is left of the level.
    const auto ask = [&](int8_t kind, int32_t type, int32_t level) {
        msg::QX8_PlayerSoldiersTrainRequest r;
        r.set_ReqType(kind);
        r.set_Soldiers_id(type);
        r.set_Level(level);
        auto got = AskFor<msg::QX8_PlayerSoldiersTrainAllResponse>(world, ArmyWorld::kTrainRequest,
                                                                   r, ArmyWorld::kTrainResponse);
        EXPECT_EQ(got.size(), 1u);
        return got.empty() ? msg::QX8_PlayerSoldiersTrainAllResponse() : got.front();
    };
    auto types = ask(0, 0, 0);
    ASSERT_TRUE(types.get_TypeListResponse());
    EXPECT_EQ(types.get_TypeListResponse()->size(), 5u);
    // Three items trained one by one, then the rest of the level at once (level 0 asked).
    for (int k = 0; k < 3; ++k) {
        // The request names the type and level but no item. The world picks the next untrained
        // one, so three equal requests give 101, 102 and 103.
        auto one = ask(2, 2, 1);
        ASSERT_TRUE(one.get_TrainResponse());
        EXPECT_EQ(one.get_TrainResponse()->get_Train_id(), 101 + k);
        EXPECT_EQ(one.get_TrainResponse()->get_State(), 1);
    }
    auto items = ask(1, 2, 1);
    ASSERT_TRUE(items.get_ListResponse());
    ASSERT_EQ(items.get_ListResponse()->size(), 10u);
    // Index 2 is the third item, the last one trained; index 3 must still be open.
    EXPECT_EQ((*items.get_ListResponse())[2]->get_State(), 1);
    EXPECT_EQ((*items.get_ListResponse())[3]->get_State(), 0);
    auto quick = ask(4, 2, 0);
    ASSERT_TRUE(quick.get_ListResponse());
    // The answer shows the level that was just finished, with its tenth item trained.
    EXPECT_EQ((*quick.get_ListResponse())[9]->get_State(), 1);
    types = ask(0, 0, 0);
    // Type 2 sits at index 1. Finishing all ten items of level 1 moved it to level 2.
    EXPECT_EQ((*types.get_TypeListResponse())[1]->get_Level(), 2);
    EXPECT_EQ((*types.get_TypeListResponse())[0]->get_Level(), 1) << "other types untouched";
    auto att = ask(3, 2, 0);
    ASSERT_TRUE(att.get_AttResponse() && att.get_AttResponse()->get_Total_property());
    // The total is read after the whole first level is trained, so it depends on the quick
    // training above.
    EXPECT_EQ(att.get_AttResponse()->get_Total_property()->at(9), 50);
    // A type outside 1 to 5 is refused.
    msg::QX8_PlayerSoldiersTrainRequest bad;
    bad.set_ReqType(2);
    bad.set_Soldiers_id(7);
    ParsedRequest parsed;
    parsed.type = ArmyWorld::kTrainRequest;
    parsed.body = thrift::Serialize(bad);
    Records got;
    world.OnRequest("Captain", parsed, [&](const Records& r) { got = r; });
    // Again sent without the helper, since the expected answer is a warning and not a training
    // record.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].first, WarningRecord("").first);
}

TEST(ArmyWorldTest, CategoriesUpgradeOnlyTheActiveChainsOpenEffectAndSwitch) {
    ArmyWorld world;
    // The first entry of each answer kind, or a warning as none.
    const auto ask = [&](int8_t kind, int32_t category, int32_t effect, int32_t general = 7) {
        // The kinds used here: 0 gives the full view, 1 switches the category, 2 lists an effect's
        // levels, 3 upgrades an effect and 4 lists the categories to switch between.
        msg::QX8_GeneralCategoryRequest r;
        r.set_ReqType(kind);
        r.set_General_id(general);
        r.set_Category_id(category);
        r.set_Category_effect_id(effect);
        ParsedRequest parsed;
        parsed.type = ArmyWorld::kCategoryRequest;
        parsed.body = thrift::Serialize(r);
        Records got;
        world.OnRequest("Captain", parsed, [&](const Records& records) { got = records; });
        EXPECT_EQ(got.size(), 1u);
        std::optional<msg::QX8_GeneralCategoryAllResponse> answer;
        // Any other record type leaves the result empty, so a refusal can be tested as a plain
        // false.
        if (got.size() == 1 && got[0].first == ArmyWorld::kCategoryResponse) {
            answer.emplace();
            thrift::Deserialize(*answer, got[0].second.data(), got[0].second.size());
        }
        return answer;
    };
    const auto chainLevels = [&](int32_t general, size_t category) {
        // The category is an index from 0 here, while requests count categories from 1. A refused
        // or empty view gives an empty vector, which fails the comparison instead of being
        // dereferenced.
        std::vector<int32_t> levels;
        auto full = ask(0, 0, 0, general);
        if (!full || !full->get_CategoryList()) return levels;
        for (const auto& e : *(*full->get_CategoryList())[category]->get_CategoryEffectInfoList())
            levels.push_back(e->get_Level());
        return levels;
    };
    EXPECT_EQ(chainLevels(7, 0), (std::vector<int32_t>{1, 0, 0}));
    // The second effect waits for the first's maximum.
    EXPECT_FALSE(ask(3, 1, 102));
    struct Step {
        int32_t category, effect;
        bool served;
    } steps[] = {{1, 101, true}, {1, 101, true},  {1, 101, false},
                 {1, 102, true}, {2, 201, false}, {3, 301, false}};
    // Effect 101 starts at level 1. Two upgrades bring it to 3, its maximum, so the third is
    // refused. That maximum opens 102, which goes from 0 to 1. Effects 201 and 301 are refused
    // because category 1 is still the active one. The chain ends at 3, 1, 0.
    for (const auto& s : steps) {
        auto got = ask(3, s.category, s.effect);
        EXPECT_EQ(got.has_value(), s.served) << s.category << "/" << s.effect;
        if (got) {
            ASSERT_TRUE(got->get_CategoryEffectList());
            EXPECT_EQ(got->get_CategoryEffectList()->size(), 3u);
        }
    }
    EXPECT_EQ(chainLevels(7, 0), (std::vector<int32_t>{3, 1, 0}));
    EXPECT_EQ(chainLevels(8, 0), (std::vector<int32_t>{1, 0, 0})) << "another general untouched";
    auto levels = ask(2, 1, 102);
    ASSERT_TRUE(levels && levels->get_CategoryEffectList());
    std::vector<int8_t> states;
    for (const auto& l : *levels->get_CategoryEffectList()) states.push_back(l->get_State());
    // Effect 102 stands at level 1, so only the first of its three levels is marked as reached.
    EXPECT_EQ(states, (std::vector<int8_t>{1, 0, 0}));
    // A switch makes the second category the active one; then its chain upgrades.
    auto opened = ask(4, 0, 0);
    ASSERT_TRUE(opened && opened->get_CategoryChangeList());
    EXPECT_EQ(opened->get_CategoryChangeList()->size(), 2u);
    // Category 1 is active before the switch; afterwards the mark is expected on index 1, category
    // 2.
    EXPECT_EQ((*opened->get_CategoryChangeList())[0]->get_State(), 1);
    auto switched = ask(1, 2, 0);
    ASSERT_TRUE(switched && switched->get_CategoryChangeList());
    EXPECT_EQ((*switched->get_CategoryChangeList())[1]->get_State(), 1);
    // The same upgrade was refused in the steps above, and of the requests since then only the
    // switch changed anything.
    EXPECT_TRUE(ask(3, 2, 201));
    // Category 5 and kind 9 are unknown, and both are refused.
    EXPECT_FALSE(ask(1, 5, 0));
    EXPECT_FALSE(ask(9, 0, 0));
}

TEST(ArmyWorldTest, SoulsRiseAndTheirSkillsGrowUpToTheSoulsLevel) {
    ArmyWorld world;
    // The road hands a world only the types it names.
    const auto types = world.RequestTypes();
    for (int16_t type : {ArmyWorld::kSoulRequest, ArmyWorld::kCategoryRequest})
        EXPECT_NE(std::find(types.begin(), types.end(), type), types.end()) << type;
    // The kinds used here: 0 reads the soul, 1 raises it, 2 raises one skill, 100 raises all that
    // can grow and 5 gives the full view. A warning comes back as an empty result.
    const auto ask = [&](int8_t kind, int32_t skill, int32_t general = 7) {
        msg::QX8_GeneralSoulRequest r;
        r.set_ReqType(kind);
        r.set_General_id(general);
        r.set_Skill_id(skill);
        ParsedRequest parsed;
        parsed.type = ArmyWorld::kSoulRequest;
        parsed.body = thrift::Serialize(r);
        Records got;
        world.OnRequest("Captain", parsed, [&](const Records& records) { got = records; });
        EXPECT_EQ(got.size(), 1u);
        std::optional<msg::QX8_GeneralSoulAllResponse> answer;
        if (got.size() == 1 && got[0].first == ArmyWorld::kSoulResponse) {
            answer.emplace();
            thrift::Deserialize(*answer, got[0].second.data(), got[0].second.size());
        }
        return answer;
    };
    const auto skillLevels = [&](int32_t general) {
        // Stays empty if any part of the answer is absent, so a refusal cannot pass for a list of
        // zeros.
        std::vector<int32_t> levels;
        auto got = ask(0, 0, general);
        if (got && got->get_GeneralSoul() && got->get_GeneralSoul()->get_SkillList())
            for (const auto& s : *got->get_GeneralSoul()->get_SkillList())
                levels.push_back(s->get_Skill_level());
        return levels;
    };
    // A fresh soul has eight skills, with the first at level 1 and the rest at 0.
    EXPECT_EQ(skillLevels(7), (std::vector<int32_t>{1, 0, 0, 0, 0, 0, 0, 0}));
    const int32_t first = ArmyWorld::kSoulSkillBase;
    // At soul level 1 the first skill is already at the soul's level; the second still locked.
    EXPECT_FALSE(ask(2, first));
    EXPECT_FALSE(ask(2, first + 1));
    auto raised = ask(1, 0);
    ASSERT_TRUE(raised && raised->get_GeneralSoul());
    EXPECT_EQ(raised->get_GeneralSoul()->get_Soul_level(), 2);
    // This skill was refused a moment ago; raising the soul to level 2 has unlocked it.
    auto one = ask(2, first + 1);
    ASSERT_TRUE(one && one->get_GeneralSoulSkill());
    EXPECT_EQ(one->get_GeneralSoulSkill()->get_Skill_level(), 1);
    // With the soul at level 2 the first two skills both stand at 1 and grow to 2. The other six
    // stay at 0, and the answer lists only the skills that grew.
    auto all = ask(100, 0);
    ASSERT_TRUE(all && all->get_GeneralSoul() && all->get_GeneralSoul()->get_SkillList());
    EXPECT_EQ(all->get_GeneralSoul()->get_SkillList()->size(), 2u) << "the two that could grow";
    EXPECT_EQ(skillLevels(7), (std::vector<int32_t>{2, 2, 0, 0, 0, 0, 0, 0}));
    // General 8 still has the starting levels, so souls are kept for each general separately.
    EXPECT_EQ(skillLevels(8), (std::vector<int32_t>{1, 0, 0, 0, 0, 0, 0, 0}));
    auto view = ask(5, 0);
    ASSERT_TRUE(view && view->get_FullView());
    // The consume panel explains souls and lists what feeding them takes.
    ASSERT_TRUE(view->get_FullView()->get_GeneralsSoulDesc());
    EXPECT_FALSE(view->get_FullView()->get_GeneralsSoulDesc()->empty());
    ASSERT_TRUE(view->get_FullView()->get_ItemList());
    EXPECT_FALSE(view->get_FullView()->get_ItemList()->empty());
    // There is no skill that far past the base, and kind 4 is not served for souls.
    EXPECT_FALSE(ask(2, first + 99));
    EXPECT_FALSE(ask(4, 0));
    // The soul is already at level 2, so the loop starts there and makes one raise for each level
    // left. A maximum of 5 would mean three raises, from 2 to 5. Each must be served, and the one
    // after the loop is refused.
    for (int k = 2; k < ArmyWorld::kSoulMaxLevel; ++k) EXPECT_TRUE(ask(1, 0));
    EXPECT_FALSE(ask(1, 0)) << "past the top level";
}

}  // namespace
}  // namespace qx::devserver
