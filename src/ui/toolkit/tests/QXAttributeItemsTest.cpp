// Attribute lines from the constant dictionary, and the rows that show them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/LogCapture.h"
#include "ui/toolkit/QXAttributeItems.h"
#include "ui/toolkit/tests/QXAttributeTestSupport.h"
#include "ui/toolkit/utils/Utils.h"

namespace qx {
namespace {

using Lines = AttributeCtrl::Lines;
using toolkittest::Constants;
using toolkittest::ViewUnderTest;

// Fixture for the tests that build lines from an attribute map. gtest makes a new fixture object
// for each test, so the dictionary and the log capture both start afresh.
class AttributeCtrlTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Nothing reaches the dictionary until Use() ends the chain. 7100 is worded differently
        // from 7048, so a test can tell a passed code from the default one, and 7200 holds a brace
        // that is not closed. The two unit maps share their keys, which pair each unit's text with
        // its number of decimals.
        Constants()
            .Text(7048, "{0}: {1}")
            .Text(7100, "{0} is {1}")
            .Text(7200, "{0} {broken")
            .TextMap(Utils::AttributeNames, {{1, "Attack"}, {2, "Defence"}, {3, "Crit"}})
            .TextMap(Utils::UnitTexts, {{10000, "K"}, {100000000, "M"}})
            .IntMap(Utils::UnitDecimals, {{10000, 1}, {100000000, 2}})
            .Use();
    }
    // The dictionary hangs on one process-wide instance. Without this reset, the texts would still
    // be in place for whatever test runs next.
    void TearDown() override { ConstDict::Instance().data = nullptr; }

    bool Logged(const std::string& text) const { return log_.Contains(text); }

    testing::LogCapture log_;
};

// Insertion order decides, so key 3 comes before key 1. 150000 / 10000 = 15 gives 15K, while 20 is
// below the smallest unit and stays as it is. Key 9 has no name in the dictionary: its line is
// kept, with the name left empty.
TEST_F(AttributeCtrlTest, LinesFollowTheMapOrderWithShortValues) {
    AttributeMap map{{3, 150000}, {1, 20}, {9, 7}};
    EXPECT_EQ(AttributeCtrl::AttributeDictToList(map), (Lines{"Crit: 15K", "Attack: 20", ": 7"}));
    EXPECT_EQ(AttributeCtrl::AttributeDictToList(map, 7100),
              (Lines{"Crit is 15K", "Attack is 20", " is 7"}));
}

// A negative value marks a ratio whose size is divided by a base: -333 over 10000 shows as 3.33%,
// -500 as 5%. Zero and positive values are shown as plain numbers, with units where they apply.
TEST_F(AttributeCtrlTest, RatiosShowAsPercentages) {
    AttributeMap map{{1, 0}, {2, 150000}, {3, -333}};
    EXPECT_EQ(AttributeCtrl::AttributeDictToListSupportFloat(&map),
              (Lines{"Attack: 0", "Defence: 15K", "Crit: 3.33%"}));
    AttributeMap ratio{{1, -500}};
    EXPECT_EQ(AttributeCtrl::AttributeDictToListSupportFloat(&ratio), (Lines{"Attack: 5%"}));
    // The last argument replaces the base of 10000: 500 / 1000 = 50%.
    EXPECT_EQ(AttributeCtrl::AttributeDictToListSupportFloat(&ratio, 7048, 1000),
              (Lines{"Attack: 50%"}));
    // The map comes in by pointer here, and a null one gives an empty list.
    EXPECT_TRUE(AttributeCtrl::AttributeDictToListSupportFloat(nullptr).empty());
}

// A line that cannot be formatted becomes an empty string but keeps its place, so two attributes
// still give two lines. The log names the id of the text at fault.
TEST_F(AttributeCtrlTest, AFaultyTextGivesAnEmptyLineAndALogInsteadOfThrowing) {
    AttributeMap map{{1, 5}, {2, 6}};
    EXPECT_EQ(AttributeCtrl::AttributeDictToList(map, 7200), (Lines{"", ""}));
    EXPECT_TRUE(Logged("7200"));
}

// The single-map form hands over its lines in one call before it returns, and formats ratios as
// percentages: -500 arrives as 5%.
TEST_F(AttributeCtrlTest, OneMapIsMadeWithTheCodeItIsGiven) {
    std::vector<Lines> got;
    AttributeMap map{{1, -500}, {2, 30}};
    AttributeCtrl::MakeAttributeItem(
        map, [&](const Lines& l) { got.push_back(l); }, 7100);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], (Lines{"Attack is 5%", "Defence is 30"}));
    // A null callback is accepted; the count stays at 1 because nothing more is delivered.
    AttributeCtrl::MakeAttributeItem(map, nullptr, 7100);
    EXPECT_EQ(got.size(), 1u);
}

// The two-map form joins name, flag and raw number. Neither units nor percentages apply: 150000
// stays 150000 and -5 stays -5. Maps of unequal size are logged once per call, and both lists are
// still delivered in full.
TEST_F(AttributeCtrlTest, TwoMapsAreJoinedWithTheirFlagsAndUnequalCountsAreLogged) {
    struct Case {
        AttributeMap current, next;
        Lines first, second;
        bool logged;
    } cases[] = {
        {{{1, 10}, {2, 20}},
         {{1, 11}, {2, 150000}},
         {"Attack+10", "Defence+20"},
         {"Attack>11", "Defence>150000"},
         false},
        {{{1, 10}, {2, 20}},
         {{1, 11}, {2, 21}, {3, -5}},
         {"Attack+10", "Defence+20"},
         {"Attack>11", "Defence>21", "Crit>-5"},
         true},
    };
    for (const auto& c : cases) {
        // The capture keeps growing over the cases, so the difference from this count is compared,
        // not the total.
        const int before = log_.Count("Item Count Not Discord");
        std::vector<std::pair<Lines, Lines>> got;
        AttributeCtrl::MakeAttributeItem(
            c.current, c.next, "+", ">",
            [&](const Lines& a, const Lines& b) { got.emplace_back(a, b); });
        ASSERT_EQ(got.size(), 1u) << "called back also when the counts differ";
        EXPECT_EQ(got[0].first, c.first);
        EXPECT_EQ(got[0].second, c.second);
        EXPECT_EQ(log_.Count("Item Count Not Discord") - before, c.logged ? 1 : 0);
    }
    const int before = log_.Count("Item Count Not Discord");
    AttributeCtrl::MakeAttributeItem({{1, 1}}, {}, "", "");
    EXPECT_EQ(log_.Count("Item Count Not Discord") - before, 1)
        << "without a callback the count still logs";
}

// Values are added per key, and keys stand in the order in which they first appear. A total that
// is already negative is a ratio and takes no more: -100 then 50 stays -100, -7 then -3 stays -7.
// A total of 0 is no ratio, so 0 and -20 give -20.
TEST(AttributeSumTest, MapsAddUpInOrderAndRatiosAreNotAddedTo) {
    struct Case {
        std::vector<AttributeMap> sources;
        AttributeMap sum;
    } cases[] = {
        {{{{1, 5}}, {{1, 3}, {2, 4}}}, {{1, 8}, {2, 4}}},
        {{{{2, 1}}, {{1, 3}, {2, 4}}, {{3, 0}}}, {{2, 5}, {1, 3}, {3, 0}}},
        {{{{1, -100}}, {{1, 50}, {2, -7}}, {{2, -3}}}, {{1, -100}, {2, -7}}},
        {{{{1, 0}}, {{1, -20}}}, {{1, -20}}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        auto sum = AttributeCtrl::SumCalculate(c.sources);
        // Copied into vectors so that the comparison covers the order of the keys as well as their
        // sums.
        std::vector<std::pair<int8_t, int32_t>> got(sum.begin(), sum.end());
        std::vector<std::pair<int8_t, int32_t>> want(c.sum.begin(), c.sum.end());
        EXPECT_EQ(got, want);
    }
}

// The order of b1 and b2, both with index 2, holds only while the sort is stable.
TEST(AttributeEntityTest, ListsSortByIndexAscendingAndKeepTiesInOrder) {
    std::vector<AttributeEntity> list;
    for (auto [name, index] : {std::pair{"c", 3}, {"a", 1}, {"b1", 2}, {"z", -4}, {"b2", 2}}) {
        AttributeEntity e(name, 7);
        e.Index = index;
        list.push_back(e);
    }
    AttributeEntity::Sort(list);
    std::vector<std::string> names;
    for (const auto& e : list) names.push_back(e.AttributeName);
    EXPECT_EQ(names, (std::vector<std::string>{"z", "a", "b1", "b2", "c"}));
    // The list is sorted by now, with indices -4, 1, 2, 2, 3, so these positions compare as
    // smaller, equal and larger.
    EXPECT_EQ(list[0].CompareTo(list[1]), -1);
    EXPECT_EQ(list[2].CompareTo(list[3]), 0);
    EXPECT_EQ(list[4].CompareTo(list[0]), 1);
    EXPECT_EQ(list[0].AttributeValue, 7.0f);
    EXPECT_EQ(list[0].NextAttributeValue, 7.0f) << "made from one value, both values are it";
}

TEST(AttributeItemTest, RowsFillTheirTextsAndImages) {
    ViewUnderTest<AttributeItem> v;
    auto title = v.Label(1);
    auto current = v.Label(2);
    auto next = v.Label(3);
    auto image = v.Sprite(4);
    v.view().Init("10", "12");
    EXPECT_EQ(current->text(), "10");
    EXPECT_EQ(next->text(), "12");
    // Init takes no image, so this is the sprite it sets by itself; InitTitle below takes the name
    // as its last argument.
    EXPECT_EQ(image->spriteName(), "12020000");
    v.view().InitTitle("Power", "1", "2", "777");
    EXPECT_EQ(title->text(), "Power");
    EXPECT_EQ(image->spriteName(), "777");
    v.view().InitCurrent("c");
    v.view().InitNext("n");
    EXPECT_EQ(current->text(), "c");
    EXPECT_EQ(next->text(), "n");

    ViewUnderTest<AttributeItem> imageRow;
    // InitImage expects another layout: id 1 is a sprite here but the title label above, hence a
    // second view.
    auto sprite = imageRow.Sprite(1);
    auto name = imageRow.Label(2);
    auto attribute = imageRow.Label(3);
    imageRow.view().InitImage("Speed", "+4");
    EXPECT_EQ(sprite->spriteName(), "4070000");
    EXPECT_EQ(name->text(), "Speed");
    EXPECT_EQ(attribute->text(), "+4");
}

// Only type 1 splits, and only at a plus sign. The first character goes to label 3, the rest of
// the name to label 1, and the plus with the part behind it to label 2; a second plus ends that
// part, so +6 is dropped. Without a plus the whole text stays in label 1.
TEST(AttributeLabelItemTest, SplitTextsGoToTheirParts) {
    // A hex escape in a literal swallows every hex digit after it. The escapes below end properly
    // because the next character is a backslash, a plus or the letter l; a text going on with a to
    // f or a digit would need a split literal.
    struct Case {
        const char* text;
        int32_t type;
        const char *name, *plus, *first;
    } cases[] = {
        {"Attack+5", 1, "ttack", "+5", "A"},
        {"Attack+5+6", 1, "ttack", "+5", "A"},
        {"Attack", 1, "Attack", "", ""},
        {"Attack+5", 0, "Attack+5", "", ""},
        {"Attack+5", 2, "Attack+5", "", ""},
        {"", 1, "", "", ""},
        {"Attack+", 1, "ttack", "+", "A"},
        {"+5", 1, "", "+5", ""},
        // The first character of a name, whole, however many bytes it takes.
        {"\xE6\x94\xBB\xE5\x87\xBB+12", 1, "\xE5\x87\xBB", "+12", "\xE6\x94\xBB"},
        {"\xC3\xA9lan+1", 1, "lan", "+1", "\xC3\xA9"},
    };
    for (const auto& c : cases) {
        // A fresh view per case, so that an expected empty label cannot hold text from the case
        // before.
        ViewUnderTest<AttributeLabelItem> v;
        auto name = v.Label(1);
        auto plus = v.Label(2);
        auto first = v.Label(3);
        v.view().Init(c.text, c.type);
        EXPECT_EQ(name->text(), c.name) << c.text << " type " << c.type;
        EXPECT_EQ(plus->text(), c.plus) << c.text << " type " << c.type;
        EXPECT_EQ(first->text(), c.first) << c.text << " type " << c.type;
    }
}

TEST(AttributeLabelItemTest, SettersReachTheirElements) {
    ViewUnderTest<AttributeLabelItem> v;
    auto name = v.Label(1);
    // Id 2 is a sprite in this layout, where the split test has a label. The icon number becomes
    // the sprite name in decimal.
    auto icon = v.Sprite(2);
    auto value = v.Label(3);
    auto v100 = v.Label(100);
    auto v101 = v.Label(101);
    v.view().SetName("n");
    v.view().SetIcon(4012);
    v.view().SetValue("3");
    v.view().SetValue100("100");
    v.view().SetValue101("101");
    EXPECT_EQ(name->text(), "n");
    EXPECT_EQ(icon->spriteName(), "4012");
    EXPECT_EQ(value->text(), "3");
    EXPECT_EQ(v100->text(), "100");
    EXPECT_EQ(v101->text(), "101");
}

}  // namespace
}  // namespace qx
