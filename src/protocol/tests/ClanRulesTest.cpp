/*
 * Checks the clan rules on small hand-built records: merging a map point update, the sort orders
 * of battle steps, troops, events and awards, donation and vote arithmetic, ranking rows, room
 * text, and the scripted first war. Each test builds its records through setters or constructors,
 * calls the rule functions and reads the result back through getters. The sorting and rewriting
 * rules work in place on lists of shared pointers, so the tests look at the same containers and
 * records they passed in. No state is shared between tests, and they can run in any order.
 */
#include <gtest/gtest.h>

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "protocol/ClanFightAward.h"
#include "protocol/ClanFightCopyAward.h"
#include "protocol/ClanFightCopyInstance.h"
#include "protocol/ClanFightEventResponse.h"
#include "protocol/ClanFightFirstFightAward.h"
#include "protocol/ClanFightPointLeader.h"
#include "protocol/ClanFightPointResponse.h"
#include "protocol/ClanFightTroopsResponse.h"
#include "protocol/ClanOfficerResponse.h"
#include "protocol/ClanRankingListResponse.h"
#include "protocol/ClanRankingResponse.h"
#include "protocol/DonateForces.h"
#include "protocol/QX8_ClanFightMapResponse.h"
#include "protocol/TroopsAction.h"
#include "protocol/clan/ClanFightRules.h"
#include "protocol/clan/CountryRules.h"

namespace msg = com::tolvo::messages;
using namespace qx::clan;

namespace {

template <typename T>
using List = std::vector<std::shared_ptr<T>>;

using TroopMap = std::remove_cvref_t<
    decltype(*std::declval<msg::ClanFightPointResponse>().get_AttackTroopsMap())>;

// Gives the fields checked by the merge test a set value, so that a kept, replaced or cleared
// field can be told apart afterwards. The maps and the leader list are empty but not null, which
// makes a cleared one visible as a null pointer or a dropped flag. A field added to the merge rule
// needs a value here too, or its clearing would go unnoticed.
std::shared_ptr<msg::ClanFightPointResponse> FullPoint() {
    auto p = std::make_shared<msg::ClanFightPointResponse>(7);
    p->set_PointName(std::string("Pass"));
    p->set_Description(std::string("old text"));
    p->set_Clan_id(1);
    p->set_Level(4);
    p->set_PointType(1);
    p->set_Npc_num(30);
    p->set_Npc_max_num(50);
    p->set_Attack_troops(3);
    p->set_Defend_troops(2);
    p->set_Time(90);
    p->set_CdTime(5);
    p->set_BtnCDTime(6);
    p->set_ShowHelpCDTime(7);
    p->set_AttackTroopsMap(std::make_shared<TroopMap>());
    p->set_DefendTroopsMap(std::make_shared<TroopMap>());
    p->set_AttackLeader(std::make_shared<msg::ClanFightPointLeader>(7));
    p->set_DefendLeader(std::make_shared<msg::ClanFightPointLeader>(7));
    p->set_AttackLeaderList(std::make_shared<List<msg::ClanFightPointLeader>>());
    p->set_Garrison_players(8);
    p->set_Official_num(2);
    p->set_InstanceId(44);
    p->set_AttackNumber(100);
    p->set_DefendNumber(200);
    p->set_TemplateID(12);
    return p;
}

}  // namespace

// The newer record sets five fields and leaves the rest unset, which separates three outcomes.
// Clan_id is taken over, an unset field such as Level is kept while an unset one such as Time is
// cleared, and PointName is ignored although the newer record sets it.
TEST(ClanRulesTest, MergeKeepsSlowFieldsClearsStatedOnesAndNeverTouchesIdentity) {
    auto held = FullPoint();
    msg::ClanFightPointResponse newer(7);
    newer.set_Clan_id(2);
    newer.set_PointName(std::string("Renamed"));
    newer.set_PointType(9);
    newer.set_AttackNumber(1);
    newer.set_TemplateID(99);

    MergePoint(*held, newer);

    EXPECT_EQ(held->get_Clan_id(), 2);
    EXPECT_EQ(held->get_Level(), 4);
    EXPECT_EQ(held->get_Npc_num(), 30);
    EXPECT_EQ(held->get_Attack_troops(), 3);
    EXPECT_EQ(held->get_Description(), "old text");
    // Count-downs, troops, leaders, garrison and instance are cleared with their flags.
    EXPECT_EQ(held->get_Time(), 0);
    // The getter returning 0 cannot tell a cleared field from one set to 0, so the flag is checked
    // as well.
    EXPECT_FALSE(held->__isset.time);
    EXPECT_FALSE(held->__isset.cdTime);
    EXPECT_FALSE(held->__isset.btnCDTime);
    EXPECT_FALSE(held->__isset.showHelpCDTime);
    EXPECT_EQ(held->get_AttackTroopsMap(), nullptr);
    EXPECT_FALSE(held->__isset.defendTroopsMap);
    EXPECT_EQ(held->get_AttackLeader(), nullptr);
    EXPECT_EQ(held->get_DefendLeader(), nullptr);
    EXPECT_FALSE(held->__isset.attackLeaderList);
    EXPECT_FALSE(held->__isset.garrison_players);
    EXPECT_FALSE(held->__isset.official_num);
    EXPECT_EQ(held->get_InstanceId(), 0);
    // Identity fields keep the first record's values.
    EXPECT_EQ(held->get_PointName(), "Pass");
    // PointType 9, AttackNumber 1 and TemplateID 99 were set in the newer record and still lose to
    // the held values. DefendNumber was not set there, and its absence does not clear the 200
    // either.
    EXPECT_EQ(held->get_PointType(), 1);
    EXPECT_EQ(held->get_AttackNumber(), 100);
    EXPECT_EQ(held->get_DefendNumber(), 200);
    EXPECT_EQ(held->get_TemplateID(), 12);
}

TEST(ClanRulesTest, MergeSharesReferencesOfTheNewerRecord) {
    auto held = FullPoint();
    msg::ClanFightPointResponse newer(7);
    auto leader = std::make_shared<msg::ClanFightPointLeader>(7);
    newer.set_DefendLeader(leader);
    newer.set_Time(12);
    MergePoint(*held, newer);
    // Compares pointers, not contents: after the merge both records refer to one leader object, so
    // a later change made through either record shows in the other.
    EXPECT_EQ(held->get_DefendLeader(), leader);
    EXPECT_EQ(held->get_Time(), 12);
    EXPECT_TRUE(held->__isset.time);
}

// The two steps of type 3 come first although their ids 7 and 9 are higher than 2 and 5. Between
// themselves they go by Action_id, so 7 passes 9 even though it was added later.
TEST(ClanRulesTest, BattleStepsPlayRemovalsFirstThenBySequence) {
    List<msg::TroopsAction> steps;
    // The first element fixes the type of the whole braced list as a pair of ints; the other
    // elements are converted to it. That is why the type needs an explicit cast before it reaches
    // the int8_t setter.
    for (auto [kind, id] : {std::pair{1, 5}, {3, 9}, {0, 2}, {3, 7}}) {
        auto s = std::make_shared<msg::TroopsAction>();
        s->set_ActionType(static_cast<int8_t>(kind));
        s->set_Action_id(id);
        steps.push_back(s);
    }
    SortBattleSteps(steps);
    std::vector<std::pair<int, int>> order;
    for (const auto& s : steps) order.emplace_back(s->get_ActionType(), s->get_Action_id());
    EXPECT_EQ(order, (std::vector<std::pair<int, int>>{{3, 7}, {3, 9}, {0, 2}, {1, 5}}));
}

TEST(ClanRulesTest, TroopOrders) {
    auto troop = [](int id, int8_t kind, int32_t addTime, int32_t point, int8_t state,
                    int64_t power) {
        auto t = std::make_shared<msg::ClanFightTroopsResponse>();
        t->set_TroopsId(id);
        t->set_ObjectType(kind);
        t->set_AddTime(addTime);
        t->set_Point_id(point);
        t->set_State(state);
        t->set_TatolFighting(power);
        return t;
    };
    auto ids = [](const TroopList& list) {
        std::vector<int> out;
        for (const auto& t : list) out.push_back(t->get_TroopsId());
        return out;
    };
    // Kind decides before time: the expected order of kinds is 3, 0, 5, 2, while the matching
    // AddTime values run 4, 9, 0, 1. Kind is therefore ranked by its own order, not by its number.
    TroopList queue{troop(1, 2, 1, 0, 0, 0), troop(2, 0, 9, 0, 0, 0), troop(3, 3, 4, 0, 0, 0),
                    troop(4, 5, 0, 0, 0, 0)};
    SortWaitingQueue(queue);
    EXPECT_EQ(ids(queue), (std::vector<int>{3, 2, 4, 1}));

    // Three keys apply in turn. Troops at point 0 (3, 4, 2) precede those at point 5 (5, 1);
    // within a point, state 2 precedes state 0; and within equal states the higher power wins, so
    // 700 comes before 100. Troop 5 with power 10 thus still precedes troop 1 with 900.
    TroopList own{troop(1, 0, 0, 5, 0, 900), troop(2, 0, 0, 0, 0, 100), troop(3, 0, 0, 0, 2, 50),
                  troop(4, 0, 0, 0, 0, 700), troop(5, 0, 0, 5, 2, 10)};
    SortOwnTroops(own);
    EXPECT_EQ(ids(own), (std::vector<int>{3, 4, 2, 5, 1}));

    // Both troops have the id 1, so an equal TroopsId is not enough for a match: the User_id has
    // to agree too.
    auto a = troop(1, 0, 0, 0, 0, 0);
    auto b = troop(1, 0, 0, 0, 0, 0);
    a->set_User_id(5);
    b->set_User_id(6);
    EXPECT_FALSE(SameTroop(*a, *b));
    b->set_User_id(5);
    EXPECT_TRUE(SameTroop(*a, *b));
}

TEST(ClanRulesTest, DonationOfferInWholeSteps) {
    struct Case {
        int32_t cap, today, step, forces, amount;
        bool capReached, lacks;
    };
    // The amount is the smaller of the forces at hand and what is left of the daily cap, cut down
    // to whole steps. In the first row that is min(230, 1000 - 400) = 230, and four steps of 50
    // give 200. With a step of 0 the 230 is offered uncut.
    const Case cases[] = {
        {1000, 400, 50, 230, 200, false, false},   // fewer forces than still donatable
        {1000, 400, 50, 30, 0, false, true},       // less than one step
        {1000, 400, 50, 5000, 600, false, false},  // enough for the rest of the day
        {1000, 1000, 50, 5000, 0, true, false},    // cap reached
        {1000, 400, 0, 230, 230, false, false},    // no step: no division by zero
    };
    for (const auto& c : cases) {
        msg::DonateForces state;
        state.set_Max_donate_forces(c.cap);
        state.set_Today_donate_forces(c.today);
        state.set_Troops_consume_forces(c.step);
        const auto offer = MaxDonation(state, c.forces);
        EXPECT_EQ(offer.amount, c.amount) << c.forces << " step " << c.step;
        // The two flags tell apart the reasons for an amount of 0: in the second row the forces
        // are below one step, in the fourth nothing is left of the cap.
        EXPECT_EQ(offer.capReached, c.capReached);
        EXPECT_EQ(offer.lacksForces, c.lacks);
    }
}

TEST(ClanRulesTest, EventsAndRankAwardsOrder) {
    List<msg::ClanFightEventResponse> events;
    for (auto [time, id] : {std::pair{5, 2}, {0, 9}, {5, 1}}) {
        auto e = std::make_shared<msg::ClanFightEventResponse>();
        e->set_EventTime(time);
        e->set_EventId(id);
        events.push_back(e);
    }
    // Events go by ascending time, and equal times are settled by ascending id: (0, 9), (5, 1),
    // (5, 2).
    SortEvents(events);
    EXPECT_EQ(events[0]->get_EventId(), 9);
    EXPECT_EQ(events[1]->get_EventId(), 1);
    EXPECT_EQ(events[2]->get_EventId(), 2);

    List<msg::ClanFightAward> awards;
    for (int state : {3, 0, 2, 1}) {
        auto a = std::make_shared<msg::ClanFightAward>(state, std::string("goal"));
        a->set_State(state);
        awards.push_back(a);
    }
    // The states are ranked 2, 1, 0, 3, which is not a plain numeric sort in either direction: 3
    // goes last although it is the highest.
    SortRankAwards(awards);
    std::vector<int> states;
    for (const auto& a : awards) states.push_back(a->get_State());
    EXPECT_EQ(states, (std::vector<int>{2, 1, 0, 3}));
}

TEST(ClanRulesTest, ElectionPercentages) {
    List<msg::ClanOfficerResponse> none;
    for (int i = 0; i < 3; ++i)
        none.push_back(std::make_shared<msg::ClanOfficerResponse>(0, std::string("c"), 0));
    // With no votes cast the total comes back as 1 instead of 0, so it can serve as a divisor and
    // each candidate shows 0 percent.
    const int32_t total = ElectionVoteTotal(none);
    EXPECT_EQ(total, 1);
    EXPECT_EQ(VotePercent(none[0]->get_Vote_num(), total), 0);

    List<msg::ClanOfficerResponse> votes;
    for (int v : {1, 1, 1}) {
        auto o = std::make_shared<msg::ClanOfficerResponse>(0, std::string("c"), 0);
        o->set_Vote_num(v);
        votes.push_back(o);
    }
    EXPECT_EQ(VotePercent(1, ElectionVoteTotal(votes)), 33);  // fraction dropped
    // VotePercent also copes with a total of 0 itself, for callers that do not take the total from
    // ElectionVoteTotal.
    EXPECT_EQ(VotePercent(5, 0), 0);
    // 2000000000 * 100 is far beyond the 32-bit limit of 2147483647, so the product has to be
    // formed in a wider type.
    EXPECT_EQ(VotePercent(2000000000, 2000000000), 100);  // no overflow in the product
}

// The answer depends on the pair, not on either number alone: 3 is accepted with 1 but refused
// with 2, which needs 4 here. First arguments 0 and 4 are refused even with 7.
TEST(ClanRulesTest, CabinetSeatRule) {
    EXPECT_TRUE(MayAskForCandidates(2, 4));
    EXPECT_FALSE(MayAskForCandidates(2, 3));
    EXPECT_TRUE(MayAskForCandidates(1, 3));
    EXPECT_FALSE(MayAskForCandidates(1, 1));
    EXPECT_FALSE(MayAskForCandidates(4, 7));
    EXPECT_FALSE(MayAskForCandidates(0, 7));
}

TEST(ClanRulesTest, ClanRankingRowsDropOwnRowOnlyFromLongLists) {
    auto list = [](int n) {
        msg::ClanRankingListResponse l(2);
        auto rows = std::make_shared<List<msg::ClanRankingResponse>>();
        for (int i = 1; i <= n; ++i) {
            auto r = std::make_shared<msg::ClanRankingResponse>(i, 0);
            r->set_UserId(100 + i);
            rows->push_back(r);
        }
        l.set_ListRanking(rows);
        return l;
    };
    // User 103 is in this list and stays, since five rows are not yet long enough to drop one. The
    // rows are built with ids 1 to 5 and come back in reverse, 5 first.
    auto five = ClanRankingRows(list(5), 103);
    ASSERT_EQ(five.size(), 5u);
    EXPECT_EQ(five.front()->get_Clan_ranking_id(), 5);
    EXPECT_EQ(five.back()->get_Clan_ranking_id(), 1);
    auto six = ClanRankingRows(list(6), 103);
    // Has to stop the test on a wrong size, because the loop below would pass without checking a
    // single row if the result were empty.
    ASSERT_EQ(six.size(), 5u);
    for (const auto& r : six) EXPECT_NE(r->get_UserId(), 103);
    EXPECT_TRUE(ClanRankingRows(msg::ClanRankingListResponse(2), 1).empty());
}

TEST(ClanRulesTest, CopyAwardsAndRoomCount) {
    List<msg::ClanFightCopyAward> awards;
    for (int state : {2, 0, 1}) {
        auto a = std::make_shared<msg::ClanFightCopyAward>();
        a->set_State(static_cast<int8_t>(state));
        awards.push_back(a);
    }
    // Here the states ascend, unlike the rank awards, where state 2 goes first and 0 comes after
    // 1.
    SortCopyAwards(awards);
    EXPECT_EQ(awards[0]->get_State(), 0);
    EXPECT_EQ(awards[2]->get_State(), 2);

    msg::ClanFightCopyInstance room;
    room.set_Num(2);
    room.set_Max_num(5);
    // The colour tag wraps the current count and is closed before the slash. The colour depends on
    // whether the room is full: 2 of 5 gets one, 5 of 5 the other.
    EXPECT_EQ(RoomMemberText(room), "[FF6F6D]2[-]/5");
    room.set_Num(5);
    EXPECT_EQ(RoomMemberText(room), "[00FF00]5[-]/5");
}

TEST(ClanRulesTest, ScriptedFirstWarStartsOnlyWithASmallWholeMap) {
    auto withPoints = [](int8_t kind, int n) {
        msg::QX8_ClanFightMapResponse r(kind);
        auto points = std::make_shared<List<msg::ClanFightPointResponse>>();
        for (int i = 0; i < n; ++i)
            points->push_back(std::make_shared<msg::ClanFightPointResponse>(i));
        r.set_PointList(points);
        return r;
    };
    // The map must be of kind 0 and hold between one and nine points: 3 and 9 pass, 0 and 10 do
    // not. A response whose point list was not set at all is refused like an empty one.
    EXPECT_TRUE(StartsScriptedFirstWar(withPoints(0, 3)));
    EXPECT_TRUE(StartsScriptedFirstWar(withPoints(0, 9)));
    EXPECT_FALSE(StartsScriptedFirstWar(withPoints(0, 0)));
    EXPECT_FALSE(StartsScriptedFirstWar(withPoints(0, 10)));
    EXPECT_FALSE(StartsScriptedFirstWar(withPoints(1, 3)));
    EXPECT_FALSE(StartsScriptedFirstWar(msg::QX8_ClanFightMapResponse(0)));
}

TEST(ClanRulesTest, FirstWarPlaceholdersBecomeThePlayerAndTheEnemy) {
    msg::QX8_ClanFightMapResponse r(0);
    auto points = std::make_shared<List<msg::ClanFightPointResponse>>();
    for (auto [id, clan] : {std::pair{2, 0}, {5, -1}, {6, -2}, {7, 3}}) {
        auto p = std::make_shared<msg::ClanFightPointResponse>(id);
        p->set_Clan_id(clan);
        points->push_back(p);
    }
    r.set_PointList(points);
    auto troop = [](int32_t user, int32_t clan) {
        auto t = std::make_shared<msg::ClanFightTroopsResponse>();
        t->set_User_id(user);
        t->set_Clan_id(clan);
        return t;
    };
    auto watched = std::make_shared<msg::ClanFightPointResponse>(9);
    watched->set_Clan_id(-2);
    auto attackers = std::make_shared<TroopMap>();
    // This troop has the placeholder user 11016 together with the enemy placeholder -2. The user
    // decides: it becomes player 777 and gets the player's clan 1, not the enemy's 2.
    attackers->insert_or_assign(int8_t{1},
                                std::make_shared<TroopList>(TroopList{troop(11016, -2)}));
    watched->set_AttackTroopsMap(attackers);
    r.set_ClanFightPointResponse(watched);
    r.set_TroopsList(std::make_shared<TroopList>(TroopList{troop(11016, 0), troop(40, -1)}));
    r.set_UpdateTroopsList(std::make_shared<TroopList>(TroopList{troop(41, -2)}));
    r.set_ClanFightTroopsResponse(troop(42, 2));
    auto award = std::make_shared<msg::ClanFightFirstFightAward>();
    award->set_ClanId(3);
    r.set_FirstFightAward(award);

    // For a player of clan 1, the clan values 0 and -1 become 1, -2 becomes 2, and a real clan
    // such as 3 on a point stays. The first-fight award is different: its ClanId 3 is replaced by
    // the player's clan. Records are changed in place, so the pointers kept above show the result.
    RewriteFirstWarPlaceholders(r, 1, 777);

    std::vector<int32_t> clans;
    for (const auto& p : *points) clans.push_back(p->get_Clan_id());
    EXPECT_EQ(clans, (std::vector<int32_t>{1, 1, 2, 3}));
    EXPECT_EQ(watched->get_Clan_id(), 2);
    const auto& placed = *(*attackers)[1];
    EXPECT_EQ(placed[0]->get_User_id(), 777);
    EXPECT_EQ(placed[0]->get_Clan_id(), 1);
    EXPECT_EQ((*r.get_TroopsList())[0]->get_User_id(), 777);
    EXPECT_EQ((*r.get_TroopsList())[1]->get_Clan_id(), 1);
    EXPECT_EQ((*r.get_UpdateTroopsList())[0]->get_Clan_id(), 2);
    EXPECT_EQ(r.get_ClanFightTroopsResponse()->get_Clan_id(), 2);
    EXPECT_EQ(award->get_ClanId(), 1);

    // The enemy of clan 3 is clan 1: never below 1.
    watched->set_Clan_id(-2);
    // The first call left no placeholder behind, so the watched point had to be given -2 again for
    // this call to have something to replace.
    RewriteFirstWarPlaceholders(r, 3, 777);
    EXPECT_EQ(watched->get_Clan_id(), 1);
}
