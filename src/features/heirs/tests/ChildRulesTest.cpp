// The children's pure rules: slot encoding, the list order, stepping and soul lines.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "features/heirs/children/ChildRules.h"
#include "features/heirs/tests/HeirsFixture.h"

namespace qx::features::heirs::test {
namespace {

// Checks the children's rules on plain values and records, without opening a screen. Most tests
// run a table of inputs through one rule and compare the result, with an empty optional standing
// for refused input. The order test also checks what a sort needs from its comparison.
TEST(ChildRulesTest, SlotEncodingRoundTripsAndRefusesWhatDoesNotFit) {
    struct Case {
        int32_t slot, ability;
        std::optional<int32_t> encoded;
    };
    // The value is slot * 1000000 + ability, so 3 and 123 give 3000123. Slots start at 1 and
    // abilities end at 999999. Slot 2147 is refused even with ability 1, although 2147000001 would
    // still fit 32 bits; 2146 is the last slot whose whole ability range fits.
    const Case cases[] = {
        {1, 0, 1000000},       {3, 123, 3000123},       {2, 999999, 2999999},
        {0, 5, std::nullopt},  {-1, 5, std::nullopt},   {1, 1000000, std::nullopt},
        {1, -1, std::nullopt}, {2147, 1, std::nullopt}, {2146, 999999, 2146999999}};
    for (const auto& c : cases) {
        const auto got = EncodeSlot(c.slot, c.ability);
        EXPECT_EQ(got, c.encoded) << c.slot << "/" << c.ability;
        if (!got) continue;
        EXPECT_EQ(SlotOfSlotValue(*got), c.slot);
        EXPECT_EQ(AbilityOfSlotValue(*got), c.ability);
    }
}

TEST(ChildRulesTest, ChildrenSortByPowerThenIdWhateverTheInput) {
    // The same four children come in three orders. Power goes down and ids go up between equals: 3
    // and 4 with 900, then 5 and 7 with 500.
    const std::vector<std::vector<ChildShape>> inputs = {
        {{7, 500}, {3, 900}, {5, 500}, {4, 900}},
        {{4, 900}, {5, 500}, {7, 500}, {3, 900}},
        {{5, 500}, {7, 500}, {4, 900}, {3, 900}},
    };
    for (const auto& shapes : inputs) {
        std::vector<ChildRecord> list;
        for (const auto& s : shapes) list.push_back(Child(s));
        SortChildren(list);
        std::vector<int32_t> ids;
        for (const auto& c : list) ids.push_back(c->get_General_id());
        EXPECT_EQ(ids, (std::vector<int32_t>{3, 4, 5, 7}));
    }
    // A strict weak order: nothing is before itself, and equal powers are not equal children.
    const auto a = Child({1, 10}), b = Child({2, 10});
    EXPECT_FALSE(ChildBefore(a, a));
    EXPECT_NE(ChildBefore(a, b), ChildBefore(b, a));
}

TEST(ChildRulesTest, StepWrapsBothWaysAndNothingOutside) {
    struct Case {
        size_t at, count;
        int step;
        std::optional<size_t> to;
    };
    // From 0 of 3 a step back lands on 2. A single child steps onto itself, and an index equal to
    // the count gives nothing.
    const Case cases[] = {{0, 3, -1, 2},           {2, 3, 1, 0},           {1, 3, 1, 2},
                          {1, 3, -1, 0},           {0, 1, 1, 0},           {0, 1, -1, 0},
                          {3, 3, 1, std::nullopt}, {0, 0, 1, std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(StepIndex(c.at, c.count, c.step), c.to) << c.at;
}

TEST(ChildRulesTest, SoulTextKeepsOnlyLinesOfFourParts) {
    // The third line counts because its fourth part is there, though empty. "#a#b" has three parts
    // and the last line five.
    const auto rows =
        ParseSoulText("11#1#Blade#Cuts deep\nno hash here\n12#0#Shield#\n#a#b\n1#2#3#4#5");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].IconId, "11");
    EXPECT_EQ(rows[0].TypeText, "1");
    EXPECT_EQ(rows[0].NameText, "Blade");
    EXPECT_EQ(rows[0].DescText, "Cuts deep");
    EXPECT_EQ(rows[1].NameText, "Shield");
    EXPECT_EQ(rows[1].DescText, "");
    EXPECT_TRUE(ParseSoulText("").empty());
}

TEST(ChildRulesTest, DecimalReadsWholeNumbersOnly) {
    EXPECT_EQ(ParseDecimal("123"), 123);
    EXPECT_EQ(ParseDecimal("-4"), -4);
    // Spaces, a plus sign, trailing letters and a number beyond 32 bits are all refused instead of
    // being read in part.
    for (const char* bad : {"", "12a", " 1", "1.5", "99999999999", "+3"})
        EXPECT_EQ(ParseDecimal(bad), std::nullopt) << bad;
}

}  // namespace
}  // namespace qx::features::heirs::test
