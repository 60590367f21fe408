/*
 * Exercises the campaign's server-side world in process, with no socket: a request is serialized
 * as Thrift, handed to `OnRequest` for the player "Captain", and the records it replies with are
 * collected and decoded. The `Ask…` helpers do the sending, while `Answer`, `FamousAnswer` and
 * `Read` pick the typed response out of the records, giving null when it is not there. Each test
 * builds its own world, and what a request changes stays in that world, so the order of the
 * requests inside a test is part of what it checks. Two further concerns are pictures and
 * captions, which are compared with the content on disk.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "protocol/ChildFamousGeneral.h"
#include "protocol/ChimenCheckpointInfo.h"
#include "protocol/ChimenInfo.h"
#include "protocol/FamousGeneral.h"
#include "protocol/FamousGeneralRequest.h"
#include "protocol/FamousGeneralResponse.h"
#include "protocol/FightAgainst.h"
#include "protocol/GeneralOneVsOneRequest.h"
#include "protocol/GeneralOneVsOneResponse.h"
#include "protocol/MagicCaveGeneral.h"
#include "protocol/MagicCaveLayer.h"
#include "protocol/MagicCaveRequest.h"
#include "protocol/MagicCaveResponse.h"
#include "protocol/PickPeachPoint.h"
#include "protocol/PickPeachRequest.h"
#include "protocol/PickPeachResponse.h"
#include "protocol/QX8_ChimenRequest.h"
#include "protocol/QX8_ChimenResponse.h"
#include "protocol/QX8_DungeonAllResponse.h"
#include "protocol/QX8_DungeonGeneralClearResponse.h"
#include "protocol/QX8_DungeonGeneralClearResultResponse.h"
#include "protocol/QX8_DungeonGeneralResponse.h"
#include "protocol/QX8_DungeonMapResponse.h"
#include "protocol/QX8_DungeonRequest.h"
#include "protocol/QX8_DungeonResponse.h"
#include "protocol/QX8_DungeonTrialsListResponse.h"
#include "protocol/QX8_DungeonTrialsRequest.h"
#include "protocol/QX8_DungeonTrialsResponse.h"
#include "protocol/QX8_ExpeditionAllReponse.h"
#include "protocol/QX8_ExpeditionDungeonPassItem.h"
#include "protocol/QX8_ExpeditionRequset.h"
#include "protocol/QX8_MedalRequest.h"
#include "protocol/QX8_MedalResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/QX9_MapLevelBackground.h"
#include "protocol/QX9_MapLevelItem.h"
#include "protocol/QX9_MapLevelNode.h"
#include "protocol/UpdateGeneralAttributeResponse.h"
#include "protocol/UpdatePLayerAttributeListResponse.h"
#include "protocol/UpdatePlayerAttributeResponse.h"
#include "testing/devserver/CampaignWorld.h"
#include "testing/devserver/DevServer.h"
#include "thrift/Protocol.h"

namespace qx::devserver {
namespace {

namespace msg = com::tolvo::messages;
using Records = std::vector<std::pair<int16_t, std::string>>;

// Counts the requests it is handed.
class NextWorld final : public FeatureWorld {
  public:
    // Compared before and after a request, because this world sends no reply of its own that a
    // test could look at.
    int asked = 0;
    std::string Name() const override { return "next"; }
    std::vector<int16_t> RequestTypes() const override { return {158}; }
    // Returning true claims the request, and leaving the reply uncalled keeps the records empty.
    // The kinds test relies on both to tell a request that was passed on from one that was
    // answered or refused.
    bool OnRequest(const std::string&, const ParsedRequest&, const Reply&) override {
        ++asked;
        return true;
    }
};

// Sends one dungeon request and returns the records of all its replies in the order they came. The
// `stage` argument reaches the request only for a sweep or a sweep tip; for other kinds it is
// dropped, so use `AskDungeon` when a map id has to go with them.
Records Ask(CampaignWorld& world, int8_t kind, int32_t region, int32_t stage = 0, int32_t num = 0,
            int32_t general = 0) {
    msg::QX8_DungeonRequest r;
    r.set_ReqType(kind);
    r.set_Dungeon_id(region);
    // A sweep names its stage in the map field, but a sweep tip names it in the dungeon general
    // field. Filling both for either kind would hide a world that reads the wrong one.
    r.set_Dungeon_map_id(kind == CampaignWorld::kSweep ? stage : 0);
    r.set_Dungeon_general_id(kind == CampaignWorld::kSweepTip ? stage : 0);
    r.set_Num(num);
    r.set_General_id(general);
    ParsedRequest parsed;
    parsed.type = CampaignWorld::kDungeonRequest;
    parsed.body = thrift::Serialize(r);
    Records got;
    // The callback holds `got` by reference and `got` is returned straight afterwards, so the
    // world has to reply before `OnRequest` returns. Appending instead of assigning keeps the
    // records of an answer sent in several replies.
    EXPECT_TRUE(world.OnRequest("Captain", parsed, [&](const Records& records) {
        got.insert(got.end(), records.begin(), records.end());
    }));
    return got;
}

// Finds the first dungeon response wherever it stands among the records, since attribute updates
// may come with it. A refusal carries no such record and gives null, so callers assert the pointer
// before using it.
std::shared_ptr<msg::QX8_DungeonAllResponse> Answer(const Records& got) {
    for (const auto& [type, bytes] : got)
        if (type == CampaignWorld::kDungeonResponse) {
            auto r = std::make_shared<msg::QX8_DungeonAllResponse>();
            thrift::Deserialize(*r, bytes.data(), bytes.size());
            return r;
        }
    return nullptr;
}

TEST(CampaignWorldTest, AnswersTheCampaignsKindsRefusesOffTheWorldAndPassesTheRestOn) {
    NextWorld next;
    CampaignWorld world(&next);
    const int32_t first = CampaignWorld::kFirstStage;
    // One request and its expected outcome. `stage` and `num` matter only to the kinds that carry
    // them, and negative values of `answered` stand for outcomes that have no response type.
    struct Case {
        int8_t kind;
        int32_t region, stage, num;
        int answered;  // the respType, -1 a warning, -2 passed on
    };
    // All rows run against the same world, so an accepted row can affect later ones: the sweep of
    // three spends food. The same kind 1 is answered for region 2 and passed on for region 3, so
    // the region decides as well as the kind. Sweep counts of 0 and 100 lie outside the accepted
    // range, and the stage two after the first is refused both for its tip and for a sweep.
    for (const Case& c :
         {Case{19, 1, 0, 0, 19}, Case{19, 7, 0, 0, -1}, Case{18, 1, 0, 0, -1}, Case{1, 2, 0, 0, 1},
          Case{1, 3, 0, 0, -2}, Case{4, 2, first, 0, 4}, Case{4, 2, first + 2, 0, -1},
          Case{5, 2, first, 3, 5}, Case{5, 2, first + 2, 1, -1}, Case{5, 2, first, 0, -1},
          Case{5, 2, first, 100, -1}, Case{0, 3, 0, 0, -2}, Case{17, 3, 0, 0, -2}}) {
        // Taken anew for each row, so the check below demands exactly one hand-over for this
        // request and not just some hand-over earlier in the table.
        const int before = next.asked;
        auto got = Ask(world, c.kind, c.region, c.stage, c.num);
        if (c.answered == -2) {
            EXPECT_EQ(next.asked, before + 1) << int(c.kind);
            EXPECT_TRUE(got.empty());
            continue;
        }
        ASSERT_FALSE(got.empty()) << int(c.kind) << " " << c.region;
        if (c.answered == -1) {
            // Only the record's type is compared, so the wording of a warning can change without
            // touching the tests.
            EXPECT_EQ(got[0].first, WarningRecord("").first) << int(c.kind) << " " << c.stage;
            continue;
        }
        auto r = Answer(got);
        ASSERT_TRUE(r) << int(c.kind);
        EXPECT_EQ(r->get_RespType(), c.answered);
    }
}

TEST(CampaignWorldTest, SweepsCostFoodAndReturnOneRowPerSweepTheSameForTheSameSeed) {
    // Flattens each sweep's drops into one string, such as "AxN BxM " for two resources, so that
    // two runs can be compared with a plain vector equality that covers names, amounts and order.
    auto rows = [](CampaignWorld& world, int32_t times) {
        auto r = Answer(Ask(world, CampaignWorld::kSweep, CampaignWorld::kCurrent,
                            CampaignWorld::kFirstStage, times));
        std::vector<std::string> out;
        // A refused sweep has no answer and gives an empty vector, which fails the size check in
        // the test instead of dereferencing null.
        if (!r || !r->get_DungeonGeneralClearResultList()) return out;
        for (const auto& row : *r->get_DungeonGeneralClearResultList()) {
            std::string drops;
            for (const auto& d : *row->get_OutputList())
                drops += d->get_Resource().value_or("") + "x" + std::to_string(d->get_Num()) + " ";
            out.push_back(drops);
        }
        return out;
    };
    // Two separate worlds for the same player. Equal drops from both mean that the outcome may not
    // depend on the clock, on a shared random generator or on anything else that differs between
    // instances.
    CampaignWorld a(nullptr), b(nullptr);
    const auto first = rows(a, 3);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(rows(b, 3), first);
    // Three sweeps are charged three times the price of one. World `b` swept as well, but its food
    // is its own and does not show up here.
    EXPECT_EQ(a.FoodOf("Captain"), CampaignWorld::kFood - 3 * CampaignWorld::kFoodPerSweep);
    // More sweeps than the food pays for: refused, nothing spent.
    const int32_t food = a.FoodOf("Captain");
    // The division rounds down, so one more than the quotient is the smallest count that cannot be
    // paid. With 100 food at 6 a sweep, for example, 16 sweeps cost 96 and 17 would cost 102.
    auto refused = Ask(a, CampaignWorld::kSweep, CampaignWorld::kCurrent,
                       CampaignWorld::kFirstStage, food / CampaignWorld::kFoodPerSweep + 1);
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].first, WarningRecord("").first);
    EXPECT_EQ(a.FoodOf("Captain"), food);
}

// Follows one region through three holders: the satrap it starts with, general 1002, and nobody.
// Each change has to reach both the region's own state and the generals concerned, since a client
// keeps the two separately.
TEST(CampaignWorldTest, AppointingChangesTheSatrapAndTellsTheOfficialsAgain) {
    CampaignWorld world(nullptr);
    EXPECT_EQ(world.SatrapOf("Captain", 1), CampaignWorld::kSatrap);
    // The last argument is the general to appoint, while the stage and the count stay 0. The
    // answer comes back under the satrap state's response type, not under the kind that was asked.
    auto got = Ask(world, CampaignWorld::kAppoint, 1, 0, 0, 1002);
    auto r = Answer(got);
    ASSERT_TRUE(r && r->get_DungeonResponse());
    EXPECT_EQ(r->get_RespType(), CampaignWorld::kSatrapState);
    EXPECT_EQ(r->get_DungeonResponse()->get_General_id(), 1002);
    EXPECT_EQ(world.SatrapOf("Captain", 1), 1002);
    // The officials, then the governed region of the satrap leaving office and of the new one.
    ASSERT_EQ(got.size(), 4u);
    // The position is checked as well as the type: the satrap answer comes first and the officials
    // follow directly after it.
    EXPECT_EQ(got[1].first, CampaignWorld::kAttributes);
    msg::UpdatePLayerAttributeListResponse push;
    thrift::Deserialize(push, got[1].second.data(), got[1].second.size());
    ASSERT_EQ(push.get_AttrList()->size(), 1u);
    const auto& officials = push.get_AttrList()->front();
    EXPECT_EQ(officials->get_Attribute_id(), 163);
    // The officials' attribute is a map from region to general, so region 1 now leads to 1002.
    EXPECT_EQ(officials->get_Attribute_map()->at(1), 1002);
    // Collects a pair of general and governed region from each general attribute update, in the
    // order sent, and skips records of other types. Region 0 means that the general governs none.
    auto governs = [](const Records& records) {
        std::vector<std::pair<int32_t, int32_t>> out;
        for (const auto& [type, body] : records) {
            if (type != 41) continue;
            msg::UpdateGeneralAttributeResponse g;
            thrift::Deserialize(g, body.data(), body.size());
            EXPECT_EQ(g.get_Attribute_id(), 36);
            out.emplace_back(g.get_General_id(), g.get_Attribute_value());
        }
        return out;
    };
    // The order counts: the old satrap is released with region 0 before the new one receives
    // region 1, so a client applying the records one by one does not see two generals holding the
    // same region.
    EXPECT_EQ(governs(got),
              (std::vector<std::pair<int32_t, int32_t>>{{CampaignWorld::kSatrap, 0}, {1002, 1}}));
    // Dismissing leaves the region without one, and its satrap out of office.
    auto dismissed = Ask(world, CampaignWorld::kAppoint, 1, 0, 0, 0);
    // Appointing general 0 is how a satrap is dismissed. With no successor there is a single
    // general update, the one that releases 1002.
    EXPECT_EQ(world.SatrapOf("Captain", 1), 0);
    EXPECT_EQ(governs(dismissed), (std::vector<std::pair<int32_t, int32_t>>{{1002, 0}}));
}

}  // namespace
}  // namespace qx::devserver

namespace qx::devserver {
namespace {

// Unlike `Ask`, this puts the map and the guard into their own fields whatever the kind, because a
// fight with a guard has to name both.
Records AskDungeon(CampaignWorld& world, int8_t kind, int32_t region, int32_t map,
                   int32_t general) {
    msg::QX8_DungeonRequest r;
    r.set_ReqType(kind);
    r.set_Dungeon_id(region);
    r.set_Dungeon_map_id(map);
    r.set_Dungeon_general_id(general);
    ParsedRequest parsed;
    parsed.type = CampaignWorld::kDungeonRequest;
    parsed.body = thrift::Serialize(r);
    Records got;
    EXPECT_TRUE(world.OnRequest("Captain", parsed, [&](const Records& records) {
        got.insert(got.end(), records.begin(), records.end());
    }));
    return got;
}

// Walks the map in play from its first guard to its claimed award. The list is read before and
// after, because claiming the award changes how the map is listed.
TEST(CampaignWorldTest, TheHomeDungeonsGuardsFallOnceAndItsAwardWaitsForTheBoss) {
    CampaignWorld world(nullptr);
    constexpr int32_t kRegion = CampaignWorld::kCurrent, kMap = CampaignWorld::kMapInPlay;
    auto maps = Answer(AskDungeon(world, 1, CampaignWorld::kHomeDungeon, 0, 0));
    ASSERT_TRUE(maps && maps->get_DungeonMapList());
    ASSERT_EQ(maps->get_DungeonMapList()->size(), 4u);
    // The third entry is the map in play. Its guard list is what marks it out: the list is present
    // now and gone once the award is claimed.
    const auto& inPlay = maps->get_DungeonMapList()->at(2);
    EXPECT_EQ(inPlay->get_Dungeon_map_id(), kMap);
    ASSERT_TRUE(inPlay->get_ListGeneral());
    EXPECT_EQ(inPlay->get_ListGeneral()->size(), 3u);
    // A taken map of the list asks for its sweep tip by the map's id.
    auto tip = Answer(AskDungeon(world, 4, kRegion, CampaignWorld::kFirstStage, 0));
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->get_RespType(), 4);

    // One request on the map in play: kind 2 fights the named guard and kind 6 claims the award,
    // which names no guard and so passes 0.
    struct Step {
        int8_t kind;
        int32_t guard;
        int answered;  // the respType, -1 a warning, 0 nothing
    };
    // The rows depend on their order. The award is refused at first, and still after guard 2302
    // has fallen, because the boss stands. Once the boss falls it can be claimed, and a second
    // claim is refused. Guard 2301 is refused from the start, and 2302 as soon as it has been
    // beaten once.
    for (const Step& s :
         {Step{6, 0, -1}, Step{2, 2301, -1}, Step{2, 2302, 2}, Step{2, 2302, -1}, Step{6, 0, -1},
          Step{2, CampaignWorld::kBoss, 2}, Step{6, 0, 0}, Step{6, 0, -1}, Step{2, 2301, -1}}) {
        auto got = AskDungeon(world, s.kind, kRegion, kMap, s.guard);
        SCOPED_TRACE(std::to_string(s.kind) + " " + std::to_string(s.guard));
        // A successful claim sends no record at all, though the world still reports the request as
        // handled, which `AskDungeon` checks. An empty result is therefore a success here and not
        // a refusal.
        if (s.answered == 0) {
            EXPECT_TRUE(got.empty());
            continue;
        }
        ASSERT_FALSE(got.empty());
        if (s.answered == -1) {
            EXPECT_EQ(got[0].first, WarningRecord("").first);
            continue;
        }
        auto r = Answer(got);
        ASSERT_TRUE(r && r->get_DungeonGeneral());
        // State 2 is a beaten guard. The fight's answer already carries it, along with the merit
        // as the first of its resources, so no second request is needed to learn the result.
        EXPECT_EQ(r->get_DungeonGeneral()->get_State(), 2);
        EXPECT_EQ(r->get_DungeonGeneral()->get_ResourceResponseList()->at(0)->get_Num(),
                  CampaignWorld::kMerit);
    }
    // Read from the world directly, to show that the fall of the boss and the claim were stored
    // and not just reported in an answer.
    EXPECT_EQ(world.GuardState("Captain", CampaignWorld::kBoss), 2);
    EXPECT_TRUE(world.AwardClaimed("Captain"));
    // Claimed: the map shows as a plain row again.
    maps = Answer(AskDungeon(world, 1, CampaignWorld::kHomeDungeon, 0, 0));
    ASSERT_TRUE(maps);
    EXPECT_FALSE(maps->get_DungeonMapList()->at(2)->get_ListGeneral());
}

}  // namespace
}  // namespace qx::devserver

namespace qx::devserver {
namespace {

// `parent` is the famous general whose ladder is meant and `general` is an enemy on it. The award
// and the count default to 0 for the kinds that use neither.
Records AskFamous(CampaignWorld& world, int8_t kind, int32_t general, int32_t parent,
                  int32_t award = 0, int32_t count = 0) {
    msg::FamousGeneralRequest r(kind);
    r.set_General_id(general);
    r.set_Parent_general_id(parent);
    r.set_Award_id(award);
    r.set_Clear_up_time(count);
    ParsedRequest parsed;
    parsed.type = CampaignWorld::kFamousRequest;
    parsed.body = thrift::Serialize(r);
    Records got;
    EXPECT_TRUE(world.OnRequest("Captain", parsed, [&](const Records& records) {
        got.insert(got.end(), records.begin(), records.end());
    }));
    return got;
}

std::shared_ptr<msg::FamousGeneralResponse> FamousAnswer(const Records& got) {
    // The response type is looked up by class name, and the test checks that the lookup gives a
    // positive number before it relies on any answer.
    const int16_t type = CampaignWorld::ResponseTypeOf("FamousGeneralResponse");
    for (const auto& [t, bytes] : got)
        if (t == type) {
            auto r = std::make_shared<msg::FamousGeneralResponse>();
            thrift::Deserialize(*r, bytes.data(), bytes.size());
            return r;
        }
    return nullptr;
}

// Covers the three actions on the first famous general's ladder: kind 1 fights an enemy, kind 2
// claims a box and kind 3 sweeps. Kind 9 stands for an unknown one, which must be refused.
TEST(CampaignWorldTest, TheFamousLadderFightsClaimsAndSweepsWithinItsTimes) {
    CampaignWorld world(nullptr);
    EXPECT_GT(CampaignWorld::ResponseTypeOf("FamousGeneralResponse"), 0);
    auto ladder = FamousAnswer(AskFamous(world, 0, 0, 0));
    ASSERT_TRUE(ladder && ladder->get_FamousGeneralList());
    EXPECT_EQ(ladder->get_FamousGeneralList()->size(), 3u);
    EXPECT_EQ(ladder->get_Times(), 3);
    // The sweeps share a count that starts at 3. Sweeping enemy 11 four times is refused, twice is
    // accepted and leaves 1, and twice more is refused, so the ladder read at the end reports 1.
    // The two fights do not draw on it. Award 111 can be claimed once, and enemy 13 can be fought
    // only after 12 has been beaten.
    struct Step {
        int8_t kind;
        int32_t general, award, count;
        bool answered;
    };
    // Enemy 11 beaten with three stars (box ready), 12 to fight, 13 not reachable yet.
    for (const Step& s :
         {Step{1, 13, 0, 0, false}, Step{3, 12, 0, 1, false}, Step{3, 11, 0, 4, false},
          Step{3, 11, 0, 2, true}, Step{3, 11, 0, 2, false}, Step{2, 11, 111, 0, true},
          Step{2, 11, 111, 0, false}, Step{1, 12, 0, 0, true}, Step{1, 13, 0, 0, true},
          Step{9, 0, 0, 0, false}}) {
        SCOPED_TRACE(std::to_string(s.kind) + " " + std::to_string(s.general));
        auto got = AskFamous(world, s.kind, s.general, 1, s.award, s.count);
        ASSERT_FALSE(got.empty());
        if (!s.answered) {
            EXPECT_EQ(got[0].first, WarningRecord("").first);
            continue;
        }
        auto r = FamousAnswer(got);
        ASSERT_TRUE(r && r->get_FamousGeneral());
        // The answer carries the famous general, here 1, and not the enemy that was fought or
        // swept.
        EXPECT_EQ(r->get_FamousGeneral()->get_General_id(), 1);
    }
    // Asked again from the world, since the copy read at the start does not change with the steps
    // in between.
    ladder = FamousAnswer(AskFamous(world, 0, 0, 0));
    ASSERT_TRUE(ladder);
    EXPECT_EQ(ladder->get_Times(), 1);
    // The last enemy beaten opens the next famous general.
    EXPECT_TRUE(ladder->get_FamousGeneralList()->at(1)->get_IsOpen());
}

}  // namespace
}  // namespace qx::devserver

namespace qx::devserver {
namespace {

// Serves both the cave's layers and its hard mode, which share one request type. The kind alone is
// enough for the lists; fights name a general and a map, quests use `quest`, and hard-mode sweeps
// set `clear`.
Records AskCave(CampaignWorld& world, int8_t kind, int32_t general = 0, int32_t map = 0,
                int32_t quest = 0, int32_t clear = 0) {
    com::tolvo::messages::MagicCaveRequest r(kind);
    r.set_Dungeon_general_id(general);
    r.set_Dungeon_map_id(map);
    r.set_Clear_up_time(clear);
    r.set_Quest_id(quest);
    ParsedRequest parsed;
    parsed.type = CampaignWorld::kCaveRequest;
    parsed.body = thrift::Serialize(r);
    Records got;
    EXPECT_TRUE(world.OnRequest("Captain", parsed, [&](const Records& records) {
        got.insert(got.end(), records.begin(), records.end());
    }));
    return got;
}

// Three layers stand in a row: one passed, one open and one closed. A win passes the open layer
// and opens the next, so 1012 has to be beaten before 1013 can be fought.
TEST(CampaignWorldTest, TheCaveOpensLayerByLayerWithinItsFightsAndClaimsAQuestOnce) {
    CampaignWorld world(nullptr);
    const int16_t type = CampaignWorld::ResponseTypeOf("MagicCaveResponse");
    ASSERT_NE(type, 0);
    // Gives a response with nothing set when the first record is of another type, so a refusal
    // shows up as a failed check on a field. Callers assert a list before they look into it.
    auto read = [&](const Records& got) {
        com::tolvo::messages::MagicCaveResponse r;
        EXPECT_FALSE(got.empty());
        if (!got.empty() && got.front().first == type)
            thrift::Deserialize(r, reinterpret_cast<const uint8_t*>(got.front().second.data()),
                                got.front().second.size());
        return r;
    };
    auto whole = read(AskCave(world, 0));
    ASSERT_TRUE(whole.get_MagicCaveLayerList());
    ASSERT_EQ(whole.get_MagicCaveLayerList()->size(), 3u);
    EXPECT_EQ((*whole.get_MagicCaveLayerList())[1]->get_State(), 1);
    // Only the open layer fights: the passed one is refused.
    EXPECT_EQ(AskCave(world, 1, 1011, 1).front().first, 27);
    // The answer to a won fight lists the changed layer first, already in state 2 for passed, so
    // its front entry is enough to check the result.
    auto won = read(AskCave(world, 1, 1012, 1));
    EXPECT_EQ(won.get_RespType(), 1);
    ASSERT_TRUE(won.get_MagicCaveLayerList());
    EXPECT_EQ(won.get_MagicCaveLayerList()->front()->get_Dungeon_general_id(), 1012);
    EXPECT_EQ(won.get_MagicCaveLayerList()->front()->get_State(), 2);
    EXPECT_EQ(won.get_Fight_times().value_or(""), "Fights left: 2");
    whole = read(AskCave(world, 0));
    // Beating the second layer moved the third to state 1, open. The whole list has to be asked
    // for again, because this checks a layer other than the one fought.
    EXPECT_EQ((*whole.get_MagicCaveLayerList())[2]->get_State(), 1);
    EXPECT_EQ(read(AskCave(world, 1, 1013, 1)).get_RespType(), 1);
    // Every layer passed: nothing left to fight.
    EXPECT_EQ(AskCave(world, 1, 1013, 1).front().first, 27);
    // Quest 1 is claimable once; quest 2 is not achieved.
    EXPECT_EQ(read(AskCave(world, 6, 0, 0, 1)).get_RespType(), 6);
    // The same quest a second time: the first claim has to be remembered by the world, or its
    // reward could be taken again.
    EXPECT_EQ(AskCave(world, 6, 0, 0, 1).front().first, 27);
    EXPECT_EQ(AskCave(world, 6, 0, 0, 2).front().first, 27);
    EXPECT_EQ(AskCave(world, 9).front().first, 27);
}

// One fight and two sweeps draw on the same attempts, which read 2, then 1, and are used up after
// the last sweep. The refusals at the start cost nothing, or the count after the first win would
// be lower.
TEST(CampaignWorldTest, TheHardModeFightsOpenGeneralsAndSweepsThreeStarOnesWithinItsAttempts) {
    CampaignWorld world(nullptr);
    const int16_t type = CampaignWorld::ResponseTypeOf("MagicCaveResponse");
    auto read = [&](const Records& got) {
        com::tolvo::messages::MagicCaveResponse r;
        if (!got.empty() && got.front().first == type)
            thrift::Deserialize(r, reinterpret_cast<const uint8_t*>(got.front().second.data()),
                                got.front().second.size());
        return r;
    };
    auto list = read(AskCave(world, 3));
    ASSERT_TRUE(list.get_MagicCaveGeneralList());
    EXPECT_EQ(list.get_MagicCaveGeneralList()->size(), 3u);
    // The locked general is refused; a sweep needs three stars and the one-time flag.
    EXPECT_EQ(AskCave(world, 8, 3103, 31).front().first, 27);
    // General 3102 is refused even with the flag set, because it has not earned three stars yet.
    // The next request turns this round: 3101 has the stars but the flag is missing.
    EXPECT_EQ(AskCave(world, 7, 3102, 31, 0, 1).front().first, 27);
    EXPECT_EQ(AskCave(world, 7, 3101, 31).front().first, 27);
    auto won = read(AskCave(world, 8, 3102, 31));
    EXPECT_EQ(won.get_RespType(), 8);
    ASSERT_TRUE(won.get_MagicCaveGeneralList());
    EXPECT_EQ(won.get_MagicCaveGeneralList()->front()->get_State(), 2);
    EXPECT_EQ(won.get_Elite_fight_times().value_or(""), "Attempts left: 2");
    list = read(AskCave(world, 3));
    // Beating 3102 opened the general after it, the one that was refused as locked at the start.
    EXPECT_EQ((*list.get_MagicCaveGeneralList())[2]->get_State(), 1);
    EXPECT_EQ(read(AskCave(world, 7, 3101, 31, 0, 1)).get_Elite_fight_times().value_or(""),
              "Attempts left: 1");
    // The same sweep that was refused before the fight now succeeds, since the win gave 3102 its
    // three stars. It also spends the last attempt.
    EXPECT_EQ(read(AskCave(world, 7, 3102, 31, 0, 1)).get_RespType(), 7);
    // No attempts left.
    EXPECT_EQ(AskCave(world, 7, 3101, 31, 0, 1).front().first, 27);
}

}  // namespace
}  // namespace qx::devserver

namespace qx::devserver {
namespace {

// The general form of the helpers above for any Thrift request. The caller has to pass the type
// that belongs to the request's class, as nothing here ties the two together.
template <class Request>
Records AskWorld(CampaignWorld& world, int16_t type, const Request& r) {
    ParsedRequest parsed;
    parsed.type = type;
    parsed.body = thrift::Serialize(r);
    Records got;
    EXPECT_TRUE(world.OnRequest("Captain", parsed, [&](const Records& records) {
        got.insert(got.end(), records.begin(), records.end());
    }));
    return got;
}

// The answer of that class, or none (a refusal).
template <class Answer>
std::shared_ptr<Answer> Read(const Records& got, const char* className) {
    const int16_t type = CampaignWorld::ResponseTypeOf(className);
    // Only the first record counts, unlike in `Answer`, which searches them all. Type 0 is treated
    // as a class name that was not found, so it cannot match a record by accident.
    if (got.empty() || got.front().first != type || type == 0) return nullptr;
    auto r = std::make_shared<Answer>();
    thrift::Deserialize(*r, reinterpret_cast<const uint8_t*>(got.front().second.data()),
                        got.front().second.size());
    return r;
}

// Every picture the world's records name is drawn in the client's content: a slot bound to such
// a record otherwise shows an empty frame (the level map's page, road and stages, the expedition's
// stages, the peach keeper, the chapters' pictures and backs in both editions, the trials' clan
// marks and pictures).
TEST(CampaignWorldTest, ThePicturesTheRecordsNameAreDrawnInTheContent) {
    // Asks for each feature's list in turn and looks up the pictures it names. Textures are looked
    // for as files, while sprites are looked for in the icon table.
    CampaignWorld world(nullptr);
    const std::filesystem::path abs =
        std::filesystem::path(QX_CONTENT_DIR) / "StreamingAssets" / "abs";
    // A texture of resource type `type` is the bundle named by the type and the id.
    auto texture = [&](int type, int32_t id) {
        // Two digits of type and seventeen of id, padded with zeros: type 33 and id 1234 give
        // "3300000000000001234.bytes". That is 25 characters and a terminator, which fits the
        // buffer.
        char name[32];
        std::snprintf(name, sizeof name, "%02d%017d.bytes", type, id);
        // An id of 0 or below counts as a missing picture, without looking for a file.
        return id > 0 && std::filesystem::exists(abs / name);
    };
    constexpr int kUiImage = 33, kHalfImage = 31;
    std::ifstream in(std::filesystem::path(QX_CONTENT_DIR) / "templates" / "icons.json");
    const std::string icons{std::istreambuf_iterator<char>(in), {}};
    auto sprite = [&](int32_t id) {
        // The quotes around the id make the search match a whole id, so 12 is not found inside
        // "112". If the table cannot be read the text is empty and each sprite check fails.
        return id > 0 && icons.find("\"" + std::to_string(id) + "\"") != std::string::npos;
    };

    auto map = Answer(Ask(world, CampaignWorld::kLevelMap, CampaignWorld::kCurrent, 0, 0));
    ASSERT_TRUE(map && map->get_MaplevelNode() && map->get_MaplevelNode()->get_Levels());
    // The levels are a map whose key is the background record itself, with the page picture and
    // the road, and whose value is the list of stages drawn on it.
    for (const auto& [bg, points] : *map->get_MaplevelNode()->get_Levels()) {
        ASSERT_TRUE(bg);
        EXPECT_TRUE(texture(kUiImage, bg->get_ImgID())) << "page " << bg->get_ImgID();
        EXPECT_TRUE(texture(kUiImage, bg->get_LineID())) << "road " << bg->get_LineID();
        ASSERT_TRUE(points);
        for (const auto& p : *points)
            EXPECT_TRUE(texture(kUiImage, p->get_Someimg())) << "stage " << p->get_Id();
    }

    msg::QX8_ExpeditionRequset chapter;
    chapter.set_ReqType(CampaignWorld::kExpeditionChapter);
    auto expedition = Read<msg::QX8_ExpeditionAllReponse>(
        AskWorld(world, CampaignWorld::kExpeditionRequest, chapter), "QX8_ExpeditionAllReponse");
    ASSERT_TRUE(expedition && expedition->get_DungeonPassItems());
    // An empty list would let the loop below pass without checking a single picture.
    ASSERT_FALSE(expedition->get_DungeonPassItems()->empty());
    for (const auto& stage : *expedition->get_DungeonPassItems())
        EXPECT_TRUE(texture(kHalfImage, stage->get_PassImg())) << stage->get_DungeonId();

    com::tolvo::messages::PickPeachRequest peach;
    peach.set_ReqType(0);
    auto garden = Read<com::tolvo::messages::PickPeachResponse>(
        AskWorld(world, CampaignWorld::kPeachRequest, peach), "PickPeachResponse");
    ASSERT_TRUE(garden);
    EXPECT_TRUE(texture(kHalfImage, garden->get_Image_id())) << garden->get_Image_id();

    // Generic, because the two editions answer with different classes that share the same
    // accessors. A failed assertion inside leaves only this lambda, so the other edition is still
    // checked.
    auto chapters = [&](const auto& list, const char* edition) {
        ASSERT_TRUE(list && list->get_ChimenInfoList()) << edition;
        for (const auto& c : *list->get_ChimenInfoList()) {
            EXPECT_TRUE(texture(kUiImage, c->get_Image())) << edition << " " << c->get_ChimenId();
            EXPECT_TRUE(texture(kUiImage, c->get_BgImage())) << edition << " " << c->get_ChimenId();
        }
    };
    msg::QX8_ChimenRequest anecdotes;
    anecdotes.set_ReqType(0);
    chapters(Read<msg::QX8_ChimenResponse>(
                 AskWorld(world, CampaignWorld::kChimenRequest, anecdotes), "QX8_ChimenResponse"),
             "anecdotes");
    msg::QX8_MedalRequest medals;
    medals.set_ReqType(0);
    chapters(Read<msg::QX8_MedalResponse>(AskWorld(world, CampaignWorld::kMedalRequest, medals),
                                          "QX8_MedalResponse"),
             "medals");

    msg::QX8_DungeonTrialsRequest trials;
    trials.set_ReqType(CampaignWorld::kTrialsList);
    auto listed = Read<msg::QX8_DungeonTrialsListResponse>(
        AskWorld(world, CampaignWorld::kTrialsRequest, trials), "QX8_DungeonTrialsListResponse");
    ASSERT_TRUE(listed && listed->get_TrailsList());
    for (const auto& t : *listed->get_TrailsList()) {
        // The clan mark is a sprite from the icon table, while the trial's own picture is a
        // texture bundle, so the two ids are looked up in different places.
        EXPECT_TRUE(sprite(t->get_Clan_image_id())) << t->get_Trials_id();
        EXPECT_TRUE(texture(kUiImage, t->get_ImageID())) << "trial " << t->get_Trials_id();
    }
}

// Each famous general's card and each enemy on its panel show a picture of their own, drawn in the
// content and captioned with the name the record gives: the enemies showed the main menu's
// function icons and two cards one other general's portrait.
TEST(CampaignWorldTest, TheFamousCardsAndEnemiesShowPicturesOfTheirOwnNamedByTheRecord) {
    CampaignWorld world(nullptr);
    const std::filesystem::path content(QX_CONTENT_DIR);
    std::ifstream in(content / "templates" / "icons.json");
    const std::string icons{std::istreambuf_iterator<char>(in), {}};
    std::ifstream list(std::filesystem::path(QX_CONTENT_SOURCE_DIR) / "art" / "lists" /
                       "famous.json");
    // Parsing with exceptions turned off gives a discarded value for a missing or broken file,
    // which the next assertion reports as an ordinary test failure.
    const auto art = nlohmann::json::parse(list, nullptr, false);
    ASSERT_TRUE(art.is_object() && art.contains("rows"));
    // The caption the art gives each picture id, by the field the id is in.
    auto caption = [&](const char* field, int32_t id) {
        // Portraits and enemy icons sit in different fields of the same rows, so the caller names
        // the field to search. An id that no row has gives an empty caption, which then differs
        // from the record's name.
        for (const auto& row : art["rows"])
            if (row.value(field, 0) == id) return row.value("general_name", std::string());
        return std::string();
    };

    auto ladder = FamousAnswer(AskFamous(world, 0, 0, 0));
    ASSERT_TRUE(ladder && ladder->get_FamousGeneralList());
    std::set<int32_t> portraits, enemyIcons;
    size_t cards = 0, enemies = 0;
    for (const auto& card : *ladder->get_FamousGeneralList()) {
        ++cards;
        const int32_t image = card->get_Image_id();
        char name[32];
        std::snprintf(name, sizeof name, "31%017d.bytes", image);
        EXPECT_TRUE(std::filesystem::exists(content / "StreamingAssets" / "abs" / name)) << image;
        EXPECT_EQ(caption("image_id", image), card->get_General_name().value_or(""));
        portraits.insert(image);
        // A card may come without enemies, in which case only its portrait is checked.
        if (!card->get_ChildFamousGeneralList()) continue;
        for (const auto& enemy : *card->get_ChildFamousGeneralList()) {
            ++enemies;
            const int32_t icon = enemy->get_Icon();
            EXPECT_NE(icons.find("\"" + std::to_string(icon) + "\""), std::string::npos) << icon;
            EXPECT_EQ(caption("icon", icon), enemy->get_General_name().value_or(""));
            enemyIcons.insert(icon);
        }
    }
    // The sets drop duplicates, so a picture used twice makes the set smaller than the count:
    // three cards of which two share a portrait give 2 against 3.
    EXPECT_EQ(portraits.size(), cards);
    EXPECT_EQ(enemyIcons.size(), enemies);
    // With fewer than two enemies the check that their icons differ would prove nothing.
    EXPECT_GT(enemies, 1u);
}

// The campaign's foes (the cave's guards and hard-mode generals, the duels' opponents, a
// chapter's stage generals) each show a half image of their own, captioned with the record's
// name: they showed the portraits of two of the roster's generals.
TEST(CampaignWorldTest, TheFoesHalfImagesAreTheirOwnAndNamedByTheRecord) {
    CampaignWorld world(nullptr);
    const std::filesystem::path abs =
        std::filesystem::path(QX_CONTENT_DIR) / "StreamingAssets" / "abs";
    std::ifstream list(std::filesystem::path(QX_CONTENT_SOURCE_DIR) / "art" / "lists" /
                       "foes.json");
    const auto art = nlohmann::json::parse(list, nullptr, false);
    ASSERT_TRUE(art.is_object() && art.contains("rows"));
    std::map<int32_t, std::string> captions;
    // The art list is indexed by image id, so that the caption drawn for a picture can be compared
    // with the name in the record that shows it.
    for (const auto& row : art["rows"])
        captions[row.value("image", 0)] = row.value("name", std::string());

    // Pairs of image and name gathered from four different answers, so that one loop at the end
    // can apply the same checks to all of them.
    std::vector<std::pair<int32_t, std::string>> shown;
    const int16_t caveType = CampaignWorld::ResponseTypeOf("MagicCaveResponse");
    auto cave = [&](int8_t kind) {
        com::tolvo::messages::MagicCaveResponse r;
        const auto got = AskCave(world, kind);
        if (!got.empty() && got.front().first == caveType)
            thrift::Deserialize(r, reinterpret_cast<const uint8_t*>(got.front().second.data()),
                                got.front().second.size());
        return r;
    };
    const auto layers = cave(CampaignWorld::kCaveFull);
    ASSERT_TRUE(layers.get_MagicCaveLayerList());
    for (const auto& l : *layers.get_MagicCaveLayerList())
        shown.push_back({l->get_Image(), l->get_Dungeon_general_name().value_or("")});
    const auto hard = cave(CampaignWorld::kHardList);
    ASSERT_TRUE(hard.get_MagicCaveGeneralList());
    for (const auto& g : *hard.get_MagicCaveGeneralList())
        shown.push_back({g->get_Image(), g->get_General_name().value_or("")});

    msg::GeneralOneVsOneRequest duels(CampaignWorld::kDuelList);
    auto opponents = Read<msg::GeneralOneVsOneResponse>(
        AskWorld(world, CampaignWorld::kDuelRequest, duels), "GeneralOneVsOneResponse");
    ASSERT_TRUE(opponents && opponents->get_FightAgainstList());
    for (const auto& f : *opponents->get_FightAgainstList())
        shown.push_back({f->get_Target_general_icon(), f->get_Target_general_name().value_or("")});

    msg::QX8_MedalRequest stages;
    stages.set_ReqType(1);
    // Chapter 1 is the one that is open from the start, so its stages can be listed without
    // clearing anything first.
    stages.set_ChimenId(1);
    auto chapter = Read<msg::QX8_MedalResponse>(
        AskWorld(world, CampaignWorld::kMedalRequest, stages), "QX8_MedalResponse");
    ASSERT_TRUE(chapter && chapter->get_ChimenCheckpointInfoList());
    // A stage's general map leads from image id to name, and so yields the pairs directly. Stages
    // without such a map add nothing.
    for (const auto& stage : *chapter->get_ChimenCheckpointInfoList())
        if (stage->get_GeneralMap())
            for (const auto& [id, name] : *stage->get_GeneralMap()) shown.push_back({id, name});

    // The cave's three layers and three hard-mode generals make only six, so this floor also
    // requires foes from the duels or the chapter's stages.
    ASSERT_GT(shown.size(), 8u);
    for (const auto& [image, name] : shown) {
        char file[32];
        std::snprintf(file, sizeof file, "31%017d.bytes", image);
        EXPECT_TRUE(std::filesystem::exists(abs / file)) << name << " " << image;
        // An image missing from the art list reads as an empty caption here, so it fails against
        // the record's name instead of being skipped.
        EXPECT_EQ(captions[image], name) << image;
    }
}

TEST(CampaignWorldTest, ThePeachAttemptsTakeTheAttackedPointUntilNoneIsLeft) {
    CampaignWorld world(nullptr);
    auto ask = [&](int8_t kind) {
        com::tolvo::messages::PickPeachRequest r;
        r.set_ReqType(kind);
        return AskWorld(world, CampaignWorld::kPeachRequest, r);
    };
    auto states = [](const com::tolvo::messages::PickPeachResponse& r) {
        std::vector<int32_t> out;
        for (const auto& p : *r.get_PickPeachPointList()) out.push_back(p->get_State());
        return out;
    };
    auto garden = Read<com::tolvo::messages::PickPeachResponse>(ask(0), "PickPeachResponse");
    ASSERT_TRUE(garden && garden->get_PickPeachPointList());
    // State 2 is a taken point, 1 the point that can be attacked and 0 one that is still closed.
    // The garden starts with its first point already taken.
    EXPECT_EQ(states(*garden), (std::vector<int32_t>{2, 1, 0, 0}));
    // Each attempt turns the single 1 into a 2 and opens the point after it, so three attempts
    // fill the garden. The first of them takes the point at index 1, which is why the garrison is
    // looked up at `i + 1`.
    const std::vector<std::vector<int32_t>> steps{{2, 2, 1, 0}, {2, 2, 2, 1}, {2, 2, 2, 2}};
    for (size_t i = 0; i < steps.size(); ++i) {
        auto r = Read<com::tolvo::messages::PickPeachResponse>(ask(1), "PickPeachResponse");
        ASSERT_TRUE(r && r->get_PickPeachPointList());
        EXPECT_EQ(r->get_RespType(), 1);
        EXPECT_EQ(states(*r), steps[i]);
        // The point just taken is held by the squad's general.
        EXPECT_EQ(r->get_PickPeachPointList()->at(i + 1)->get_Garrison_icon(), 1001);
    }
    // Every point taken: a further attempt and an unknown kind are refused.
    for (int8_t kind : {int8_t{1}, int8_t{9}})
        EXPECT_FALSE(Read<com::tolvo::messages::PickPeachResponse>(ask(kind), "PickPeachResponse"))
            << int(kind);
}

// The anecdotes and the medals answer with the same chapters and stages but keep separate
// progress. One edition is played through its first chapter, and then the other is checked to be
// untouched.
TEST(CampaignWorldTest, AnAnecdoteChapterClearsStageByStageInEachEditionApart) {
    CampaignWorld world(nullptr);
    namespace msg = com::tolvo::messages;
    // Gives null when the request is refused, so the checks below can use the result as a yes or
    // no. Kind 0 lists the chapters, 1 a chapter's stages, 4 clears a stage and 3 sweeps.
    auto chimen = [&](int8_t kind, int32_t chapter, int32_t id) {
        msg::QX8_ChimenRequest r;
        r.set_ReqType(kind);
        r.set_ChimenId(chapter);
        r.set_Id(id);
        return Read<msg::QX8_ChimenResponse>(AskWorld(world, CampaignWorld::kChimenRequest, r),
                                             "QX8_ChimenResponse");
    };
    auto medal = [&](int8_t kind, int32_t chapter, int32_t id) {
        msg::QX8_MedalRequest r;
        r.set_ReqType(kind);
        r.set_ChimenId(chapter);
        r.set_Id(id);
        return Read<msg::QX8_MedalResponse>(AskWorld(world, CampaignWorld::kMedalRequest, r),
                                            "QX8_MedalResponse");
    };
    auto list = chimen(0, 0, 0);
    ASSERT_TRUE(list && list->get_ChimenInfoList());
    ASSERT_EQ(list->get_ChimenInfoList()->size(), 3u);
    EXPECT_EQ(list->get_ChimenInfoList()->at(1)->get_State(), 0);
    EXPECT_EQ(list->get_ChimenInfoList()->at(2)->get_State(), 0);
    // A locked chapter has no stages; a stage out of turn is refused.
    EXPECT_FALSE(chimen(1, 2, 0));
    auto stages = chimen(1, 1, 0);
    ASSERT_TRUE(stages && stages->get_ChimenCheckpointInfoList());
    EXPECT_EQ(stages->get_ChimenCheckpointInfoList()->size(), 4u);
    // Stage 12 comes before its turn, as 11 has not been cleared yet. The loop below then clears
    // the stages in order, with 12 accepted once 11 is done.
    EXPECT_FALSE(chimen(4, 1, 12));
    for (int32_t stage = 11; stage <= 14; ++stage) {
        auto r = chimen(4, 1, stage);
        ASSERT_TRUE(r && r->get_ChimenInfoList()) << stage;
        const auto& chapter = r->get_ChimenInfoList()->front();
        // The chapter stays in state 1 while stages remain and turns to 2 with the last one, 14.
        EXPECT_EQ(chapter->get_State(), stage == 14 ? 2 : 1) << stage;
        // Stage ids start at 11 and the list at 0, so stage 13 is found at index 2.
        EXPECT_EQ(r->get_ChimenCheckpointInfoList()->at(stage - 11)->get_State(), 2);
    }
    // The next chapter opened in this edition only; the medal edition still starts anew.
    EXPECT_TRUE(chimen(1, 2, 0));
    // The same request that has just succeeded for the anecdotes is refused here, so clearing a
    // chapter in one edition does not open the next in the other.
    EXPECT_FALSE(medal(1, 2, 0));
    auto medalStages = medal(1, 1, 0);
    ASSERT_TRUE(medalStages && medalStages->get_ChimenCheckpointInfoList());
    EXPECT_EQ(medalStages->get_ChimenCheckpointInfoList()->front()->get_State(), 1);
    // Sweeps within the sweeps left.
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(chimen(3, 0, 0)) << i;
    // The sixth sweep is refused after five accepted ones. These requests name neither a chapter
    // nor a stage.
    EXPECT_FALSE(chimen(3, 0, 0));
}

}  // namespace
}  // namespace qx::devserver
