// The pre-fight panel's plain rules: the comparisons of a condition, the site a general goes to,
// the change test of a page, the required generals, the ";" lists, the food and the patterns.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "features/army/formation/EmbattleRules.h"
#include "staterecords/EmbattleConditionItem.h"

namespace qx::features::army {
namespace {

// Each row is one call: an operator code, the condition's values, the general's number x and the
// expected verdict. The rows on either side of a limit fix whether it is inclusive: with {10}, op
// 2 accepts 10 while op 1 needs 11.
TEST(EmbattleRulesTest, ComparisonsByKind) {
    struct Case {
        int32_t op;
        std::vector<int32_t> values;
        int32_t x;
        bool passes;
    };
    // Ops 0 and 3 are opposites over a list, so an empty list fails every x for 0 and passes every
    // x for 3. Op 4 is a range with both ends included. Op 5 rejects the inside, yet its two
    // bounds still pass. Codes outside -2 to 5, here 6 and -7, pass.
    const Case cases[] = {
        {-2, {10}, 10, true},
        {-2, {10}, 11, false},
        {-1, {10}, 9, true},
        {-1, {10}, 10, false},
        {0, {3, 5}, 5, true},
        {0, {3, 5}, 4, false},
        {0, {}, 4, false},
        {1, {10}, 11, true},
        {1, {10}, 10, false},
        {2, {10}, 10, true},
        {2, {10}, 9, false},
        {3, {7, 9}, 9, false},
        {3, {7, 9}, 8, true},
        {3, {}, 8, true},
        {4, {10, 20}, 10, true},
        {4, {10, 20}, 20, true},
        {4, {10, 20}, 21, false},
        {5, {10, 20}, 10, true},
        {5, {10, 20}, 20, true},
        {5, {10, 20}, 15, false},
        {6, {}, 1, true},
        {-7, {1}, 5, true},
        // Short lists fail the general instead of reading past them.
        {-2, {}, 0, false},
        {-1, {}, 0, false},
        {1, {}, 0, false},
        {2, {}, 0, false},
        {4, {10}, 10, false},
        {5, {10}, 5, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PassesComparison(c.op, c.values, c.x), c.passes)
            << "op " << c.op << " x " << c.x << " values " << c.values.size();
}

TEST(EmbattleRulesTest, FailedConditionsInListOrder) {
    namespace msg = com::tolvo::messages;
    // Builds one condition from the key that picks the general's number, the comparison code and
    // the values to compare with.
    auto item = [](int32_t key, int16_t op, std::vector<int32_t> values) {
        auto i = std::make_shared<msg::EmbattleConditionItem>(key, op);
        i->set_Values(std::make_shared<std::vector<int32_t>>(std::move(values)));
        return i;
    };
    msg::EmbattleConditionItemList list(
        std::make_shared<std::vector<std::shared_ptr<msg::EmbattleConditionItem>>>(
            std::vector<std::shared_ptr<msg::EmbattleConditionItem>>{
                item(23, 2, {10}), nullptr, item(28, 0, {3, 4}), item(504, 4, {1})}));
    // Level 12, stars 3: the level passes, the stars pass, the short range fails.
    const auto of = [](int32_t level, int32_t stars) {
        // Stands in for a general: key 23 reads the level, 28 the stars, and any other key 2.
        // Capturing by copy matters, because the returned lambda outlives the parameters of the
        // outer one.
        return [=](int32_t key) { return key == 23 ? level : key == 28 ? stars : 2; };
    };
    // Results are positions in the list. The null at 1 is neither reported nor closed up, so the
    // item with key 504 stays at 3.
    EXPECT_EQ(FailedConditions(list, of(12, 3)), (std::vector<size_t>{3}));
    // Level 9 is below 10 and 5 stars are not in {3, 4}, so 0 and 2 join 3.
    EXPECT_EQ(FailedConditions(list, of(9, 5)), (std::vector<size_t>{0, 2, 3}));
    msg::EmbattleConditionItemList empty;
    EXPECT_TRUE(FailedConditions(empty, of(1, 1)).empty());
}

// Builds sites 0 to 5 with the two flags set independently; numbers outside that range match no
// site.
std::vector<SiteState> Sites(std::vector<int32_t> locked, std::vector<int32_t> occupied) {
    std::vector<SiteState> sites;
    for (int32_t i = 0; i < 6; ++i) {
        SiteState s{i, false, false};
        // The flag is or-ed with its earlier value so that a later number that doesn't match can't
        // clear it.
        for (int32_t l : locked) s.locked = s.locked || l == i;
        for (int32_t o : occupied) s.occupied = s.occupied || o == i;
        sites.push_back(s);
    }
    return sites;
}

TEST(EmbattleRulesTest, ASiteByRowThenTheFirstFreeOne) {
    struct Case {
        const char* name;
        std::vector<int32_t> locked, occupied;
        int32_t soldier, siteIndex, expected;
    };
    // Sites 0 to 2 are the front row and 3 to 5 the back. A siteIndex of -1 means no saved site,
    // and an expected -1 means no site is free. When a saved site can't be used, the search starts
    // from site 0 whatever the type: type 5 with site 4 taken gets 0, though 3 is free.
    const Case cases[] = {
        {"type 5 takes the back row", {}, {}, 5, -1, 3},
        {"type 5 past a taken site", {}, {3}, 5, -1, 4},
        {"type 5 with the back row locked", {3, 4, 5}, {}, 5, -1, 0},
        {"type 5 with the back row full", {}, {3, 4, 5}, 5, -1, 0},
        {"type 1 takes the front row", {}, {}, 1, -1, 0},
        {"type 3 is front", {}, {0}, 3, -1, 1},
        {"type 4 is back", {}, {}, 4, -1, 3},
        {"type 0 counts as front", {}, {}, 0, -1, 0},
        {"a saved site", {}, {}, 1, 4, 4},
        {"a saved site now locked", {4}, {}, 1, 4, 0},
        {"a saved site taken", {}, {4}, 5, 4, 0},
        {"nothing free", {3, 4, 5}, {0, 1, 2}, 1, -1, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PickSite(Sites(c.locked, c.occupied), c.soldier, c.siteIndex), c.expected)
            << c.name;
}

TEST(EmbattleRulesTest, PagesChangeByMembersNotBySites) {
    // The maps go from site to general id, so moved holds the same generals 11 and 12 as stored,
    // only on other sites.
    OrderedMap<int32_t, int32_t> stored, moved, other, fewer;
    stored.insert_or_assign(0, 11);
    stored.insert_or_assign(1, 12);
    moved.insert_or_assign(4, 11);
    moved.insert_or_assign(2, 12);
    other.insert_or_assign(0, 11);
    other.insert_or_assign(1, 13);
    fewer.insert_or_assign(0, 11);
    EXPECT_FALSE(PageChanged(&stored, moved));
    EXPECT_TRUE(PageChanged(&stored, other));
    EXPECT_TRUE(PageChanged(&stored, fewer));
    EXPECT_TRUE(PageChanged(nullptr, moved));

    // The missing ids keep the order of the required list; with no stored page, all of them are
    // missing.
    EXPECT_EQ(MissingGenerals({12, 15, 11}, &stored), (std::vector<int32_t>{15}));
    EXPECT_EQ(MissingGenerals({12, 15}, nullptr), (std::vector<int32_t>{12, 15}));
    EXPECT_TRUE(MissingGenerals({}, nullptr).empty());
}

TEST(EmbattleRulesTest, ListsFoodAndPatterns) {
    // Empty pieces and pieces that aren't numbers are dropped without ending the parse, and the
    // sign is kept.
    EXPECT_EQ(SplitIntList("47;;12;x;-3;"), (std::vector<int32_t>{47, 12, -3}));
    EXPECT_TRUE(SplitIntList("").empty());
    // The cost is the product over 1000 with the fraction dropped: 1500 * 7 = 10500 gives 10.
    EXPECT_EQ(FoodCost(1500, 7), 10);
    EXPECT_EQ(FoodCost(1000, 0), 0);
    EXPECT_EQ(FoodCost(1000, 99), 99);
    // The product, 4 * 10^18, needs 64 bits, and even after the division it exceeds int32, so the
    // result stops at the largest int32.
    EXPECT_EQ(FoodCost(2000000000, 2000000000), 2147483647);
    EXPECT_EQ(SafeFormat("{0}/{1}", {"2", "5"}), "2/5");
    // A pattern its arguments do not fit shows as written.
    EXPECT_EQ(SafeFormat("{0}/{3}", {"2"}), "{0}/{3}");
    EXPECT_EQ(SafeFormat("{oops", {}), "{oops");
}

}  // namespace
}  // namespace qx::features::army
