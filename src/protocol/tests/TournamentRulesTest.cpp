/*
 * Checks the tournament rules that turn received records into what is shown: pairing formations,
 * splitting rankings, counting a worship, choosing a result panel, cutting names and ordering
 * generals. Each test builds its records in memory, calls one rule and compares the outcome,
 * mostly as plain ids so that order is checked too. WorshipLocally is the exception in that it
 * changes the record it is given, so the order of calls in its test matters.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "protocol/GeneralFormation.h"
#include "protocol/PlayerAgainstDate.h"
#include "protocol/PlayerCrossServiceRanking.h"
#include "protocol/PreliminaryRound.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/TopWorshipResponse.h"
#include "protocol/UpdateGeneralAttributeResponse.h"
#include "protocol/tournament/TournamentRules.h"

namespace msg = com::tolvo::messages;
using namespace qx::tournament;

namespace {

template <typename T>
using List = std::vector<std::shared_ptr<T>>;

// Builds one player's side with a formation for each id. Index counts from 1 in list order, so a
// test can tell which side a formation came from even when the Against_id is equal: Side(9, {30,
// 10, 20}) gives id 10 the index 2.
std::shared_ptr<msg::PlayerAgainstDate> Side(int32_t user, std::vector<int32_t> againstIds) {
    auto side = std::make_shared<msg::PlayerAgainstDate>();
    side->set_User_id(user);
    auto formations = std::make_shared<List<msg::GeneralFormation>>();
    int8_t index = 1;
    for (int32_t id : againstIds) {
        auto f = std::make_shared<msg::GeneralFormation>();
        f->set_Against_id(id);
        f->set_Index(index++);
        formations->push_back(f);
    }
    side->set_GeneralFormationList(formations);
    return side;
}

}  // namespace

TEST(TournamentRulesTest, FacingFormationsPairByAgainstId) {
    msg::PreliminaryRound round;
    auto sides = std::make_shared<List<msg::PlayerAgainstDate>>();
    sides->push_back(Side(9, {30, 10, 20}));
    sides->push_back(Side(7, {10, 40, 20}));
    round.set_PlayerAgainstDateList(sides);

    // Player 7 is the second entry, so the own side is found by user id and not by position. Id 30
    // exists only on the other side and is dropped just as 40 is.
    const auto pairs = FacingFormations(round, 7);
    ASSERT_EQ(pairs.size(), 2u);  // own 40 has no partner
    EXPECT_EQ(pairs[0].first->get_Against_id(), 10);
    // Own formation 10 has index 1 and the facing one index 2, so this line proves that second
    // holds the opponent's formation. For id 20 both indexes are 3.
    EXPECT_EQ(pairs[0].second->get_Index(), 2);
    EXPECT_EQ(pairs[1].first->get_Against_id(), 20);
    EXPECT_EQ(pairs[1].second->get_Index(), 3);

    // Without an entry of the player there is no own side and nothing is paired.
    EXPECT_TRUE(FacingFormations(round, 1234).empty());
    EXPECT_TRUE(FacingFormations(msg::PreliminaryRound(), 7).empty());
}

TEST(TournamentRulesTest, CrossServerRankingListsByRowType) {
    List<msg::PlayerCrossServiceRanking> rows;
    // Type 1 goes to warZone, types 2 and 3 to thisServer. The type 3 row stands first in the
    // input on purpose, to show that thisServer is not left in input order.
    for (auto [type, id] : {std::pair{3, 1}, {1, 2}, {2, 3}, {0, 4}, {1, 5}, {4, 6}, {2, 7}}) {
        auto r = std::make_shared<msg::PlayerCrossServiceRanking>();
        r->set_Type(static_cast<int8_t>(type));
        r->set_UserId(id);
        rows.push_back(r);
    }
    const auto lists = SplitRankings(rows);
    auto ids = [](const List<msg::PlayerCrossServiceRanking>& l) {
        std::vector<int> out;
        for (const auto& r : l) out.push_back(r->get_UserId());
        return out;
    };
    EXPECT_EQ(ids(lists.warZone), (std::vector<int>{2, 5}));
    // Both type 2 rows, 3 and 7, come before the type 3 row 1; rows of equal type keep their input
    // order.
    EXPECT_EQ(ids(lists.thisServer), (std::vector<int>{3, 7, 1}));  // types 0 and 4 in neither
}

TEST(TournamentRulesTest, WorshipCountsOnceLocally) {
    msg::TopWorshipResponse entry(1, std::string("t"), 2, std::string("n"), 3, 41, 0);
    EXPECT_TRUE(WorshipLocally(entry));
    EXPECT_EQ(entry.get_Num(), 42);
    EXPECT_EQ(entry.get_State(), 1);
    EXPECT_TRUE(entry.__isset.state);
    // State is now 1, so the second call is refused and leaves Num at 42. Without that guard,
    // repeated calls would keep raising the number.
    EXPECT_FALSE(WorshipLocally(entry));
    EXPECT_EQ(entry.get_Num(), 42);
}

TEST(TournamentRulesTest, LadderResultPanels) {
    struct Case {
        int8_t state;
        bool opens;
        int32_t panel, key;
    };
    // The tens digit picks the panel and the units digit the text key, negated for panel 2: 13
    // gives panel 1 with key 3, 23 gives panel 2 with key -3. The zeros in the closed rows are
    // fillers that are never compared.
    const Case cases[] = {{11, true, 1, 1},  {13, true, 1, 3},  {21, true, 2, -1},
                          {23, true, 2, -3}, {10, false, 0, 0}, {14, false, 0, 0},
                          {20, false, 0, 0}, {31, false, 0, 0}, {0, false, 0, 0},
                          {-11, false, 0, 0}};
    for (const auto& c : cases) {
        const auto panel = LadderResult(c.state);
        // An int8_t would be streamed as a character, so the cast makes the message show the
        // number.
        ASSERT_EQ(panel.has_value(), c.opens) << int(c.state);
        if (panel) {
            EXPECT_EQ(panel->panel, c.panel);
            EXPECT_EQ(panel->textKey, c.key);
        }
    }
}

TEST(TournamentRulesTest, RankingContentTexts) {
    using Texts = std::pair<std::string, std::string>;
    // Only the first two pieces are kept, so "c" is dropped. Text without '&' becomes the first
    // piece whole.
    EXPECT_EQ(SplitRankingContent(std::string("a&b&c")), (Texts{"a", "b"}));
    EXPECT_EQ(SplitRankingContent(std::string("whole")), (Texts{"whole", ""}));
    EXPECT_EQ(SplitRankingContent(std::string("")), (Texts{"", ""}));
    EXPECT_EQ(SplitRankingContent(std::nullopt), (Texts{"", ""}));
    EXPECT_EQ(SplitRankingContent(std::string("&x")), (Texts{"", "x"}));
}

TEST(TournamentRulesTest, FinalsNamesShowTheSecondPiece) {
    // The name is split at dots and anything after the second piece is ignored. A name with no dot
    // has no second piece and is shown as it is.
    EXPECT_EQ(FinalsDisplayName(std::string("S12.Hero")), "Hero");
    EXPECT_EQ(FinalsDisplayName(std::string("S12.Hero.x")), "Hero");
    EXPECT_EQ(FinalsDisplayName(std::string("Hero")), "Hero");
    EXPECT_EQ(FinalsDisplayName(std::string("S12.")), "");
    EXPECT_EQ(FinalsDisplayName(std::nullopt), "");
}

TEST(TournamentRulesTest, LadderGeneralsFallenFirstThenByRemainingShare) {
    // hp holds the current value first and the maximum second; nullopt leaves the attribute list
    // unset.
    auto general = [](int32_t id, std::optional<std::pair<int64_t, int64_t>> hp) {
        auto g = std::make_shared<msg::QX8_GeneralResponse>();
        g->set_General_id(id);
        if (hp) {
            auto attributes = std::make_shared<List<msg::UpdateGeneralAttributeResponse>>();
            auto maxHp = std::make_shared<msg::UpdateGeneralAttributeResponse>(id, 4);
            maxHp->set_Attribute_value(static_cast<int32_t>(hp->second));
            auto current = std::make_shared<msg::UpdateGeneralAttributeResponse>(id, 47);
            // This 32-bit value is a decoy. If it were read, every general would have 1 point left
            // and neither 3 nor 6 would count as fallen.
            current->set_Attribute_value(1);
            current->set_Attribute_value_long(hp->first);  // the 64-bit value wins
            attributes->push_back(maxHp);
            attributes->push_back(current);
            g->set_AttributeList(attributes);
        }
        return g;
    };
    const List<msg::QX8_GeneralResponse> generals{
        general(1, std::pair{50, 100}), general(2, std::nullopt),
        general(3, std::pair{0, 100}),  general(4, std::pair{90, 100}),
        general(5, std::pair{30, 40}),  general(6, std::pair{-5, 10})};
    std::vector<int32_t> ids;
    for (const auto& g : LadderGeneralsAfterFight(generals)) ids.push_back(g->get_General_id());
    // Generals 3 and 6, at 0 and -5, have fallen and lead. The rest follow by falling share: 4
    // with 90%, 5 with 75%, 1 with 50%. General 5 has fewer points than 1, 30 against 50, so
    // sorting by points would swap them.
    EXPECT_EQ(ids, (std::vector<int32_t>{3, 6, 4, 5, 1}));  // 2 has no attributes
}
