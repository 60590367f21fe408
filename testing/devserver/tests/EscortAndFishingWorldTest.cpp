// The escort's requests through a convoy's life, and the two rankings the shared leaderboard
// asks for (escort 17, fishing 2), as the escort and fishing screens send them.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "protocol/MarchRanking.h"
#include "protocol/QX8_EscortTroops.h"
#include "protocol/QX8_EscortWarReport.h"
#include "protocol/QX8_FishingRequest.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/QX8_PlayerEscortGoods.h"
#include "protocol/QX8_PlayerEscortRequest.h"
#include "protocol/QX8_PlayerEscortResponse.h"
#include "protocol/QX8_PlayerEscortTroops.h"
#include "protocol/QX8_PlayerMarchRequest.h"
#include "protocol/QX8_PlayerMarchResponse.h"
#include "protocol/TopPlayerResponse.h"
#include "protocol/TopResponse.h"
#include "protocol/TopTypeResponse.h"
#include "protocol/WarningResponse.h"
#include "testing/devserver/ActivityWorld.h"
#include "testing/devserver/LoginRoad.h"
#include "testing/devserver/WorldCalls.h"

namespace qx::devserver {
namespace {

namespace msg = com::tolvo::messages;
using Answer = msg::QX8_PlayerEscortResponse;
constexpr const char* kEscortRole = LoginRoad::kCaptainRole;

// The rows of a single-list ranking: a RespType 1 answer without a chosen type, its rows in the
// first entry of `top`.
std::vector<std::string> RankedNames(const WorldRecords& got) {
    // Gives no names unless the answer has exactly the shape described above, so an answer with a
    // chosen type or another RespType fails the caller's comparison.
    auto top = FindRecord<msg::TopResponse>(got, ActivityWorld::kTopResponse);
    std::vector<std::string> names;
    if (!top || top->get_RespType() != 1 || top->get_TopTypeResponse() || !top->get_Top() ||
        top->get_Top()->empty() || !top->get_Top()->front()->get_Top())
        return names;
    for (const auto& row : *top->get_Top()->front()->get_Top())
        names.push_back(row->get_User_name().value_or(""));
    return names;
}

// Two different requests, escort kind 17 and fishing kind 2, must come back as the same kind of
// record, so one helper reads both rankings.
TEST(EscortAndFishingWorldTest, TheRankingsComeAsTheLeaderboardsSingleList) {
    ActivityWorld world;
    WorldRecords escort, fishing;
    ASSERT_TRUE(AskWorld(world, kEscortRole, ActivityWorld::kEscortRequest,
                         msg::QX8_PlayerEscortRequest(17), escort));
    msg::QX8_FishingRequest fish;
    fish.set_ReqType(2);
    fish.set_Index(0);
    ASSERT_TRUE(AskWorld(world, kEscortRole, ActivityWorld::kFishingRequest, fish, fishing));
    EXPECT_EQ(RankedNames(escort), (std::vector<std::string>{"Iron Wen", "Lady Qiu", "Captain"}));
    EXPECT_EQ(RankedNames(fishing),
              (std::vector<std::string>{"Angler Po", "Lady Qiu", "Iron Wen"}));
    // The escort's rows carry the values its row hook shows.
    auto top = FindRecord<msg::TopResponse>(escort, ActivityWorld::kTopResponse);
    const auto& first = top->get_Top()->front()->get_Top()->front();
    // Stops here when the row has no value map, since the next line reads through it.
    ASSERT_TRUE(first->get_TopValue());
    // The values are texts, so the number is compared as "14". A missing key makes at() throw,
    // which fails the test as well.
    EXPECT_EQ(first->get_TopValue()->at("plunderNum"), "14");
    EXPECT_NE(first->get_Top_name(), first->get_User_name())
        << "the board's value column would name the player a second time";
}

// The own player's rows, written as the captain's in the world files, name the role that asks.
TEST(EscortAndFishingWorldTest, EachRoleFindsItsOwnRowsUnderItsOwnName) {
    // The second role is not the captain, so a name left as the world files write it would show up
    // in its rows.
    for (const std::string& role :
         {std::string(LoginRoad::kCaptainRole), std::string("Nova Reed")}) {
        SCOPED_TRACE(role);
        // A new world for each role, so nothing the first role asked for can colour the second
        // one's answers.
        ActivityWorld world;
        WorldRecords ranking, map, march;
        ASSERT_TRUE(AskWorld(world, role, ActivityWorld::kEscortRequest,
                             msg::QX8_PlayerEscortRequest(17), ranking));
        // The asking role stands third in the ranking but first among the convoys below, so its
        // name must be put in at both places without changing the order.
        EXPECT_EQ(RankedNames(ranking), (std::vector<std::string>{"Iron Wen", "Lady Qiu", role}));
        ASSERT_TRUE(AskWorld(world, role, ActivityWorld::kEscortRequest,
                             msg::QX8_PlayerEscortRequest(0), map));
        auto escort = FindRecord<Answer>(map, ActivityWorld::kEscortResponse);
        ASSERT_TRUE(escort && escort->get_PlayerEscortTroopsList());
        std::vector<std::string> convoys;
        for (const auto& c : *escort->get_PlayerEscortTroopsList())
            convoys.push_back(c->get_User_name().value_or(""));
        EXPECT_EQ(convoys, (std::vector<std::string>{role, "Lady Qiu", "Iron Wen"}));
        ASSERT_TRUE(AskWorld(world, role, ActivityWorld::kMarchRequest,
                             msg::QX8_PlayerMarchRequest(0), march));
        auto board = FindRecord<msg::QX8_PlayerMarchResponse>(march, ActivityWorld::kMarchResponse);
        ASSERT_TRUE(board && board->get_MarchRankingList());
        // Adds one for each row that has both the player's user id and the role's name. One row is
        // the goal: 0 would mean the name was not replaced, 2 that another row took it too.
        int own = 0;
        for (const auto& row : *board->get_MarchRankingList())
            own += row->get_UserId() == LoginRoad::kUserId && row->get_Name() == role;
        EXPECT_EQ(own, 1);
    }
}

// The steps share one world and run in order: the convoy starts under way, arrives, is packed
// again, sets off and then meets attacks. Each step relies on the state the one before it left.
TEST(EscortAndFishingWorldTest, AConvoysLifeIsAnsweredStepByStep) {
    ActivityWorld world;
    struct Step {
        const char* name;
        msg::QX8_PlayerEscortRequest request;
        // What the answer must be: a warning's text, or a check of the 415 answer.
        const char* warning;
        // A step has either a warning or a check. With neither, the loop would call an empty
        // function, which throws.
        std::function<void(const Answer&)> check;
    };
    auto ask = [](int8_t kind, int32_t id = 0, int32_t troop = 0) {
        msg::QX8_PlayerEscortRequest r(kind);
        r.set_Id(id);
        r.set_TroopId(troop);
        return r;
    };
    // Slot 0 gets troop 1 and slot 1 gets 0, which stands for no troop. The answer must therefore
    // hold one entry and not two.
    auto slots = ask(12);
    slots.set_EscortTroops(std::make_shared<OrderedMap<int32_t, int32_t>>());
    slots.get_EscortTroops()->insert_or_assign(0, 1);
    slots.get_EscortTroops()->insert_or_assign(1, 0);
    // Troop 5 is given generals 1001 and 9999 and an empty third slot. 9999 is not on the roster,
    // so it comes back with its id and without a name.
    auto lineup = ask(6);
    auto generals = std::make_shared<OrderedMap<int32_t, int32_t>>();
    generals->insert_or_assign(1, 1001);
    generals->insert_or_assign(2, 9999);
    generals->insert_or_assign(3, 0);
    lineup.set_GeneralTroops(
        std::make_shared<OrderedMap<int32_t, std::shared_ptr<OrderedMap<int32_t, int32_t>>>>());
    lineup.get_GeneralTroops()->insert_or_assign(5, generals);
    // Takes the convoy the answer carries, whoever owns it: after an attack that is the other
    // player's. When there is none, it records a failure and returns an empty convoy, so the
    // step's check can go on reading without a null pointer.
    auto own = [](const Answer& a) {
        EXPECT_TRUE(a.get_PlayerEscortTroops());
        return a.get_PlayerEscortTroops() ? a.get_PlayerEscortTroops()
                                          : std::make_shared<msg::QX8_PlayerEscortTroops>();
    };
    const std::vector<Step> steps = {
        {"better goods while under way", ask(2), "Your convoy is under way already.", nullptr},
        // The times are seconds travelled of the whole: hurried, it is a second from its end.
        {"hurried", ask(4), nullptr,
         [&](const Answer& a) {
             // Compares the difference, because the whole length of this first trip does not
             // matter here.
             EXPECT_EQ(own(a)->get_AllSurplusTime() - own(a)->get_SurplusTime(), 1);
         }},
        {"arrived", ask(18), nullptr, [](const Answer& a) { EXPECT_EQ(a.get_EscortState(), 3); }},
        {"hurried once arrived", ask(4), "Your convoy is not under way.", nullptr},
        {"the next convoy's pack", ask(1), nullptr,
         [&](const Answer& a) {
             auto c = own(a);
             EXPECT_EQ(c->get_User_id(), LoginRoad::kUserId);
             // The list must be present and empty: a fresh pack has no troops yet, which is why
             // setting off two steps later is refused.
             EXPECT_TRUE(c->get_EscortTroops() && c->get_EscortTroops()->empty());
         }},
        {"better goods", ask(2), nullptr,
         [&](const Answer& a) {
             auto c = own(a);
             // Fatal, because the goods are read next. The new pack moves up to goods 2, worth
             // 240.
             ASSERT_TRUE(c->get_Goods());
             EXPECT_EQ(c->get_Goods()->get_Id(), 2);
             EXPECT_EQ(c->get_Goods()->get_Integral(), 240);
         }},
        {"off without troops", ask(3), "The convoy needs more escort troops.", nullptr},
        {"a troop into a slot", slots, nullptr,
         [&](const Answer& a) { EXPECT_EQ(own(a)->get_EscortTroops()->size(), 1u); }},
        {"off", ask(3), nullptr,
         [&](const Answer& a) {
             // A fresh departure has travelled 0 of its 1819 seconds, and it is the first convoy
             // counted.
             EXPECT_EQ(own(a)->get_SurplusTime(), 0);
             EXPECT_EQ(own(a)->get_AllSurplusTime(), 1819);
             EXPECT_EQ(a.get_EscortCount(), 1);
             EXPECT_EQ(a.get_EscortState(), 1);
         }},
        {"off again", ask(3), "Your convoy is under way already.", nullptr},
        {"an attack on a protected convoy", ask(9, 91001, 0), "That convoy is protected for now.",
         nullptr},
        {"an attack", ask(9, 91002, 32), nullptr,
         [&](const Answer& a) {
             // The count is read again when the map is left and is still 4, so the refused revenge
             // and the kept tomb do not change it.
             EXPECT_EQ(a.get_AttackCount(), 4);
             auto c = own(a);
             // The answer shows the attacked convoy, with the beaten troop marked dead under key
             // 1. The report of this fight, naming troop 32, stands first in the list.
             EXPECT_EQ(c->get_User_id(), 91002);
             EXPECT_EQ(c->get_EscortTroops()->at(1)->get_IsDie(), 1);
             ASSERT_TRUE(a.get_EscortWarReportList());
             EXPECT_EQ(a.get_EscortWarReportList()->front()->get_Troop_id(), 32);
         }},
        {"revenge on a fallen troop", ask(100, 91002, 32), "That troop is not on the map.",
         nullptr},
        {"the line-up", lineup, nullptr,
         [](const Answer& a) {
             ASSERT_TRUE(a.get_EscortTroopsList());
             // Looked up by id, so the check does not depend on where troop 5 stands in the list.
             std::shared_ptr<msg::QX8_EscortTroops> five;
             for (const auto& t : *a.get_EscortTroopsList())
                 if (t->get_Id() == 5) five = t;
             ASSERT_TRUE(five);
             EXPECT_EQ(five->get_Fighting(), 600) << "troop 5 stands with two generals' power";
             // Kept with its generals, the roster's named, the empty slot left out: the
             // line-up opens again as it was saved.
             std::map<int32_t, std::pair<int32_t, std::string>> held;
             if (five->get_General_list())
                 for (const auto& [slot, g] : *five->get_General_list())
                     held[slot] = {g->get_General_id(), g->get_Name().value_or("")};
             EXPECT_EQ(held, (std::map<int32_t, std::pair<int32_t, std::string>>{
                                 {1, {1001, "Vanguard"}}, {2, {9999, ""}}}));
         }},
        {"the tomb kept", ask(16, 91002, 31), nullptr,
         [&](const Answer& a) { EXPECT_EQ(own(a)->get_User_id(), 91002); }},
        {"the reports", ask(13), nullptr,
         [](const Answer& a) {
             ASSERT_TRUE(a.get_EscortWarReportList());
             std::vector<std::vector<std::string>> fought;
             for (const auto& r : *a.get_EscortWarReportList()) {
                 // The row is added before the fight list is looked at, so a report without one
                 // still counts as an empty row. The expected answer has two rows, the second of
                 // them empty.
                 auto& names = fought.emplace_back();
                 if (r->get_FightList())
                     for (const auto& g : *r->get_FightList())
                         names.push_back(g->get_Name().value_or(""));
             }
             EXPECT_EQ(fought, (std::vector<std::vector<std::string>>{
                                   {"Aldric Stoneward", "Mirelle Vantor"}, {}}))
                 << "the plunder names who fought; the market's line no one";
         }},
        // The map closes: its counts as they stand.
        {"leaving the map under way", ask(11), nullptr,
         [](const Answer& a) {
             // Neither the convoys nor the own convoy may be set at all; an empty list would fail
             // here too.
             EXPECT_FALSE(a.__isset.playerEscortTroopsList || a.__isset.playerEscortTroops);
             EXPECT_EQ(a.get_EscortState(), 1);
             // Still 1, so the refused second departure was not counted as a convoy.
             EXPECT_EQ(a.get_EscortCount(), 1);
             EXPECT_EQ(a.get_AttackCount(), 4);
         }},
        {"a kind no screen sends", ask(5), "There is no such escort request.", nullptr},
    };
    for (const auto& s : steps) {
        WorldRecords got;
        ASSERT_TRUE(AskWorld(world, kEscortRole, ActivityWorld::kEscortRequest, s.request, got))
            << s.name;
        // Checked before the answer is read, so a request left without an answer is reported under
        // the step's name.
        ASSERT_FALSE(got.empty()) << s.name << ": answered";
        if (s.warning) {
            EXPECT_EQ(WarningText(got), s.warning) << s.name;
            continue;
        }
        // A warning where an answer was expected leaves this null, and the failure then prints the
        // warning's text.
        auto a = FindRecord<Answer>(got, ActivityWorld::kEscortResponse);
        ASSERT_TRUE(a) << s.name << ": " << WarningText(got);
        s.check(*a);
    }
}

}  // namespace
}  // namespace qx::devserver
