// The board's pure rules: line colours, score boxes and the integral bar, chests, the card row's
// order and arrivals, the drawn number, the fight's one-key decision and the suit battles'
// default choice.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "features/heirs/board/BoardRules.h"
#include "protocol/UpdateGeneralPropertyListResponse.h"
#include "protocol/UpdateGeneralPropertyResponse.h"

namespace qx::features::heirs::test {
namespace {

namespace msg = com::tolvo::messages;

// Six hex digits are read, with or without a leading #. Three digits, seven digits, a letter
// beyond f and an empty text give no colour. White ff ff ff is the colour that marks a line to be
// made invisible.
TEST(BoardRulesTest, LineColoursReadSixHexDigitsAndOpaqueWhiteVanishes) {
    struct Case {
        const char* text;
        std::optional<engine::Color> colour;
        bool vanishes;
    };
    for (const Case& c : {Case{"ff0000", engine::Color{1, 0, 0, 1}, false},
                          Case{"#FFFFFF", engine::Color{1, 1, 1, 1}, true},
                          Case{"000000", engine::Color{0, 0, 0, 1}, false},
                          Case{"fff", std::nullopt, false}, Case{"gg0000", std::nullopt, false},
                          Case{"", std::nullopt, false}, Case{"ff00001", std::nullopt, false}}) {
        const auto got = ParseLineColour(c.text);
        EXPECT_EQ(got, c.colour) << c.text;
        // Without a parsed colour there is nothing to ask about vanishing, and reading the empty
        // optional would be undefined.
        if (got) {
            EXPECT_EQ(LineVanishes(*got), c.vanishes) << c.text;
        }
    }
}

TEST(BoardRulesTest, ScoreBoxesAndTheIntegralBar) {
    struct Case {
        int32_t state, integral, threshold;
        bool claimable;
    };
    // A box can be claimed in state 0 once the score reaches its threshold: 100 of 100 is enough,
    // 99 is not, and 500 does not help a box of state 1. A threshold of 0 is met by a score of 0.
    for (const Case& c : {Case{0, 100, 100, true}, Case{0, 99, 100, false},
                          Case{1, 500, 100, false}, Case{0, 0, 0, true}})
        EXPECT_EQ(ScoreBoxClaimable(c.state, c.integral, c.threshold), c.claimable)
            << c.state << " " << c.integral << " " << c.threshold;
    // 50 of 200 fills a quarter. 300 of 200 would be 1.5 and is held at 1. A last threshold of 0
    // must not reach the division.
    EXPECT_FLOAT_EQ(IntegralFill(50, 200), 0.25f);
    EXPECT_FLOAT_EQ(IntegralFill(300, 200), 1.f);
    EXPECT_FLOAT_EQ(IntegralFill(50, 0), 0.f) << "a last threshold of 0: an empty bar";
    EXPECT_FLOAT_EQ(IntegralFill(50, std::nullopt), 0.f) << "no box: an empty bar";
    // A true first argument leads to an update. When it is false the second one decides between
    // creating and skipping.
    EXPECT_EQ(ChestFor(true, false), ChestStep::Update);
    EXPECT_EQ(ChestFor(false, true), ChestStep::Create);
    EXPECT_EQ(ChestFor(false, false), ChestStep::Skip);
}

// Ids count up from 10, so an id tells the card's first place. A drawn index of -1 matches no card
// and gives a row without a draw.
DrawCards Cards(int n, int drawn) {
    DrawCards out;
    for (int i = 0; i < n; ++i) {
        auto c = std::make_shared<msg::DrawResourceResponse>(10 + i);
        c->set_State(i == drawn ? 1 : 0);
        out.push_back(c);
    }
    return out;
}

std::vector<int32_t> CardIds(const DrawCards& cards) {
    std::vector<int32_t> ids;
    for (const auto& c : cards) ids.push_back(c->get_Id());
    return ids;
}

TEST(BoardRulesTest, TheDrawnCardTakesTheThirdPlace) {
    struct Case {
        int n, drawn;
        std::vector<int32_t> ids;
    };
    // With five cards the drawn 14 at index 4 changes places with 12 at index 2. Two cards have no
    // third place, a row without a draw has nothing to move, and a drawn card already third stays.
    for (const Case& c : {Case{5, 4, {10, 11, 14, 13, 12}}, Case{2, 1, {10, 11}},
                          Case{4, -1, {10, 11, 12, 13}}, Case{3, 2, {10, 11, 12}}}) {
        auto cards = Cards(c.n, c.drawn);
        DrawnCardToThird(cards);
        EXPECT_EQ(CardIds(cards), c.ids) << c.n << " drawn " << c.drawn;
    }
    EXPECT_EQ(DrawnCard(Cards(4, 3)), std::optional<size_t>(3));
    EXPECT_EQ(DrawnCard(Cards(4, -1)), std::nullopt);
}

// The point lies at 0 and the reach is 15. A card at 5 has arrived; one going from 30 to -40 is
// never seen within reach but has crossed the point. One going from -50 to -70 was past it before
// and must not count again. With two arrivals the higher index is given.
TEST(BoardRulesTest, ACardArrivesWithinReachOrWhenItPassesThePoint) {
    struct Case {
        const char* what;
        std::vector<float> before, after;
        std::optional<size_t> arrived;
    };
    for (const Case& c : {
             Case{"within reach", {120, 20}, {110, 5}, 1},
             Case{"jumped past in a long frame", {30, 200}, {-40, 130}, 0},
             Case{"the last in row order counts", {5, 8}, {-5, 2}, 1},
             Case{"none near", {200, 400}, {180, 380}, std::nullopt},
             Case{"already past before the frame", {-50}, {-70}, std::nullopt},
         })
        EXPECT_EQ(ArrivedCard(c.before, c.after, 0.f, 15.f), c.arrived) << c.what;
}

TEST(BoardRulesTest, TheDrawnNumberStaysWithinThreeDigits) {
    struct Case {
        int32_t num;
        std::array<int, 3> digits;
    };
    // Numbers outside 0 to 999 are held at the nearer end: 1234 gives 9 9 9 and -5 gives 0 0 0. In
    // between, leading places are filled with zeros.
    for (const Case& c : {Case{7, {0, 0, 7}}, Case{123, {1, 2, 3}}, Case{40, {0, 4, 0}},
                          Case{1234, {9, 9, 9}}, Case{-5, {0, 0, 0}}})
        EXPECT_EQ(NumberDigits(c.num), c.digits) << c.num;
}

// Without hp the hit point entry is missing altogether, which differs from an entry of 0. The
// other attribute keeps the map from being empty in that case.
std::shared_ptr<msg::UpdateGeneralPropertyResponse> Heir(int32_t id, std::optional<int32_t> hp) {
    auto g = std::make_shared<msg::UpdateGeneralPropertyResponse>(id);
    auto attributes = std::make_shared<OrderedMap<int8_t, int32_t>>();
    (*attributes)[5] = 100;
    if (hp) (*attributes)[static_cast<int8_t>(kHpAttribute)] = *hp;
    g->set_AttributeMap(attributes);
    return g;
}

TEST(BoardRulesTest, TheFightRefillsTheFormationOnlyForAPlacedHeirWithoutHitPoints) {
    msg::MilitaryFlagBossInfo boss(9);
    boss.set_GeneralList(std::make_shared<msg::UpdateGeneralPropertyListResponse>(
        std::make_shared<std::vector<std::shared_ptr<msg::UpdateGeneralPropertyResponse>>>(
            std::vector<std::shared_ptr<msg::UpdateGeneralPropertyResponse>>{
                Heir(1, 50), Heir(2, 0), Heir(3, std::nullopt)})));
    // Builds a saved formation that maps the places 0, 1, 2 and so on to the given heir ids.
    auto sites = [](std::vector<int32_t> ids) {
        auto m = std::make_shared<OrderedMap<int32_t, int32_t>>();
        for (size_t i = 0; i < ids.size(); ++i) (*m)[static_cast<int32_t>(i)] = ids[i];
        return m;
    };
    struct Case {
        const char* what;
        std::shared_ptr<OrderedMap<int32_t, int32_t>> sites;
        std::optional<bool> check;
    };
    // Heir 2 has 0 hit points and turns the check true even in the last place. Heir 3, with no
    // entry, and heir 7, not listed, do not count as spent. No saved map and an empty one both
    // give no answer, which leaves the panel its default.
    for (const Case& c : {Case{"nothing saved", nullptr, std::nullopt},
                          Case{"every placed heir has hit points", sites({1, 3}), false},
                          Case{"one heir spent anywhere", sites({1, 3, 2}), true},
                          Case{"a heir the fight does not list", sites({7}), false},
                          Case{"an empty map", sites({}), std::nullopt}})
        EXPECT_EQ(OnceKeyCheck(c.sites, boss), c.check) << c.what;
}

// Each pair is state and stars, and ids count up from 1, so a case reads as the row of battles it
// stands for.
SuitBattles Battles(const std::vector<std::pair<int8_t, int32_t>>& shape) {
    SuitBattles out;
    int32_t id = 1;
    for (auto [state, stars] : shape) {
        auto b = std::make_shared<msg::ChildrenSuitBattle>(id++);
        b->set_State(state);
        b->set_Star_nun(stars);
        out.push_back(b);
    }
    return out;
}

TEST(BoardRulesTest, TheDefaultBattleIsTheFirstOpenOneWithoutStarsElseTheLast) {
    struct Case {
        const char* what;
        SuitBattles battles;
        std::optional<size_t> index;
        int32_t starred;
    };
    // In the first case index 0 has stars, so index 1 is chosen although index 2 would fit as
    // well. With all battles locked or all starred the last index is taken. The star count counts
    // battles, so 1, 2 and 3 stars make three.
    for (const Case& c :
         {Case{"first open without stars", Battles({{1, 3}, {1, 0}, {1, 0}, {0, 0}}), 1, 1},
          Case{"all locked", Battles({{0, 0}, {0, 0}}), 1, 0},
          Case{"all starred", Battles({{1, 1}, {1, 2}, {1, 3}}), 2, 3},
          Case{"none", {}, std::nullopt, 0}}) {
        EXPECT_EQ(DefaultBattle(c.battles), c.index) << c.what;
        EXPECT_EQ(StarredBattles(c.battles), c.starred) << c.what;
    }
}

}  // namespace
}  // namespace qx::features::heirs::test
