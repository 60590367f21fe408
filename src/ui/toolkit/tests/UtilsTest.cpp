/*
 * Checks the Utils helpers for times, amounts, attributes, stars, colours, labels, text, random
 * draws and collections. Tests on the UtilsTest fixture read a small constant dictionary that is
 * published before each test and withdrawn after it, and their expected texts are built from its
 * formats and thresholds. The remaining suites need no constants and call the helpers directly.
 * Much of the value lies in the edges: zero, missing ids, null pointers, exact unit boundaries and
 * the order of results.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "ui/toolkit/tests/ConstTestSupport.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Label.h"
#include "widgets/Sprite.h"

namespace qx {
namespace {

namespace msg = com::tolvo::messages;
using Texts = OrderedMap<int32_t, std::string>;
using Ints = OrderedMap<int32_t, int32_t>;

// Unit words as "<n>d" and the like, units K (1000) and W (10000), two decimals for W only.
class UtilsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto dict = std::make_shared<msg::ConstStringDict>("1");
        auto texts = std::make_shared<Texts>();
        texts->insert_or_assign(7003, "{0}d");
        texts->insert_or_assign(7004, "{0}h");
        texts->insert_or_assign(7005, "{0}m");
        texts->insert_or_assign(7006, "{0}s");
        // Joins the month name and the day number, as in "Jan 15".
        texts->insert_or_assign(7007, "{0} {1}");
        // Joins an attribute's name and its value, as in "Guard: 40".
        texts->insert_or_assign(1004, "{0}: {1}");
        dict->set_StrDicts(texts);
        auto maps = std::make_shared<OrderedMap<int32_t, std::shared_ptr<Texts>>>();
        // Keys are divisors and values their suffixes. Map 401 below uses the same keys for the
        // number of decimals, so the two must be kept in step.
        maps->insert_or_assign(400, std::make_shared<Texts>(Texts{{1000, "K"}, {10000, "W"}}));
        maps->insert_or_assign(100011, std::make_shared<Texts>(Texts{{1, "Attack"}, {2, "Guard"}}));
        maps->insert_or_assign(70071, std::make_shared<Texts>(Texts{{1, "Jan"}}));
        dict->set_StrDDicts(maps);
        auto ints = std::make_shared<OrderedMap<int32_t, std::shared_ptr<Ints>>>();
        ints->insert_or_assign(401, std::make_shared<Ints>(Ints{{1000, 0}, {10000, 2}}));
        // Upper star counts per tier. Five stars are drawn, so a count of 7 is 2 into the tier
        // that ends at 10.
        ints->insert_or_assign(100046, std::make_shared<Ints>(Ints{{0, 5}, {1, 10}, {2, 20}}));
        ints->insert_or_assign(100057, std::make_shared<Ints>(Ints{{1, 301}}));
        dict->set_I32DDicts(ints);
        toolkittest::UseConstants(dict);
    }
    // ConstDict is shared by the whole process, so the dictionary is withdrawn to keep it from
    // leaking into later tests.
    void TearDown() override { ConstDict::Instance().data = nullptr; }
};

TEST_F(UtilsTest, ClockTexts) {
    const struct {
        int32_t duration;
        bool keepHour;
        int32_t minDay;
        bool neglectDay;
        const char* text;
    } cases[] = {
        {3725, false, 1, false, "01:02:05"},      {65, false, 1, false, "01:05"},
        {65, true, 1, false, "00:01:05"},         {0, false, 1, false, "00:00"},
        {0, true, 1, false, "00:00:00"},          {86399, false, 1, false, "23:59:59"},
        {86400, false, 1, false, "1d"},           {90061, true, 365, true, "25:01:01"},
        {90061, false, 365, false, "1d25:01:01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.duration);
        EXPECT_EQ(Utils::GetTimeHHMMSS(c.duration, c.keepHour, c.minDay, c.neglectDay), c.text);
    }
    // The full hour in 3725 is left out, and only the minutes and seconds within it remain.
    EXPECT_EQ(Utils::GetTimeMMSS(3725), "02:05");
}

TEST_F(UtilsTest, DurationsInUnitWords) {
    // Zero minutes are skipped, but the seconds are written even when they are zero.
    EXPECT_EQ(Utils::GetTimeResidue(3600), "1h0s");
    EXPECT_EQ(Utils::GetTimeResidue(90061), "1d1h1m1s");
    // The flag leaves the seconds out, and 59 seconds have no larger unit, so nothing remains.
    EXPECT_EQ(Utils::GetTimeResidue(59, true), "");
    using U = Utils::CalendarBySecond;
    // Gives the largest unit that the duration fills at least once; zero fills none.
    EXPECT_EQ(Utils::GetTimeResidueUnit(0), U::None);
    EXPECT_EQ(Utils::GetTimeResidueUnit(59), U::Second);
    EXPECT_EQ(Utils::GetTimeResidueUnit(3600), U::Hour);
    EXPECT_EQ(Utils::GetTimeResidueUnit(86400), U::Day);
    const struct {
        int64_t ms;
        const char* ddhh;
        const char* largest;
    } cases[] = {
        {0, "1h", "1s"},        {500, "1h", "1s"},     {61000, "1h", "1m"},
        {3599999, "1h", "59m"}, {7200000, "2h", "2h"}, {172800000, "2d", "2d"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ms);
        EXPECT_EQ(Utils::GetTimeDDHH(c.ms), c.ddhh);
        EXPECT_EQ(Utils::GetTimeDDHHMMSS(c.ms), c.largest);
    }
    // Hours are the total, 90061 / 3600 = 25, while minutes are what is left after the hours: 61
    // remaining seconds give 1, not 1501.
    EXPECT_EQ(Utils::GetCalendarBySecond(90061, U::Hour), 25);
    EXPECT_EQ(Utils::GetCalendarBySecond(90061, U::Miunte), 1);
    EXPECT_EQ(Utils::GetCalendarBySecond(90061, U::None), 0);
}

TEST_F(UtilsTest, ServerTimesAreMeasuredOnTheClock) {
    const int64_t hourAgo = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::system_clock::now().time_since_epoch())
                                .count() -
                            3600000;
    const int64_t span = Utils::GetTimeSpan(hourAgo);
    EXPECT_GE(span, 3600000);
    // The helper reads the clock itself, slightly later than the test did. The minute of slack
    // absorbs that gap, and the lower bound is exact.
    EXPECT_LT(span, 3600000 + 60000);
    // The reverse span is the given time minus now, hence negative for the past and shrinking
    // further as time passes.
    EXPECT_LE(Utils::GetTimeSpanReverse(hourAgo), -3600000);
    // 15 January 1970 noon UTC is the 15th of January in every time zone.
    EXPECT_EQ(Utils::GetMonthAndDay(14LL * 86400000 + 43200000), "Jan 15");
}

TEST_F(UtilsTest, AmountsAndSizes) {
    const struct {
        int64_t value;
        const char* text;
    } amounts[] = {
        {99999, "99999"}, {123456, "12.35W"}, {120000, "12W"}, {100500, "10.05W"}, {5, "5"}};
    for (const auto& c : amounts) EXPECT_EQ(Utils::GetValString(c.value), c.text) << c.value;
    EXPECT_EQ(Utils::GetValString(1500, 999), "1K");  // no decimals configured: truncated
    EXPECT_EQ(Utils::GetValString(999, 10), "999");   // no divisor below the value
    EXPECT_EQ(Utils::GetFileSize(1048576), "1.00MB");
    // The unit is chosen before rounding: one byte short of a megabyte stays in KB and then rounds
    // up to 1024.00.
    EXPECT_EQ(Utils::GetFileSize(1048575), "1024.00KB");
    // Sizes below 1024 bytes are still given in KB, here 512 / 1024.
    EXPECT_EQ(Utils::GetFileSize(512), "0.50KB");
    EXPECT_EQ(Utils::GetFileSize(3LL * Utils::GB / 2), "1.50GB");
}

TEST_F(UtilsTest, AttributeTextsAndStars) {
    EXPECT_EQ(Utils::GetAttributeName(1, "+"), "+Attack");
    // An unknown attribute drops the prefix too, so no lone "+" is shown.
    EXPECT_EQ(Utils::GetAttributeName(9, "+"), "");
    EXPECT_EQ(Utils::GetAttributeIcon(1), 301);
    EXPECT_EQ(Utils::GetAttributeIcon(9), 0);
    OrderedMap<int8_t, int32_t> attributes;
    // Inserted with the higher key first, so the results show that insertion order is followed and
    // that GetAttribute takes the first entry.
    attributes.insert_or_assign(2, 40);
    attributes.insert_or_assign(1, 7);
    EXPECT_EQ(Utils::GetAttribute(&attributes, 1004), "Guard: 40");
    EXPECT_EQ(Utils::GetAttributes(&attributes, 1004),
              (std::vector<std::string>{"Guard: 40", "Attack: 7"}));
    EXPECT_EQ(Utils::GetAttribute(nullptr, 1004), std::nullopt);

    std::vector<engine::Ref<widgets::Sprite>> stars;
    std::vector<engine::Ref<engine::GameObject>> objects;
    for (int i = 0; i < 5; ++i) {
        objects.push_back(engine::GameObject::Create("star"));
        stars.push_back(objects.back()->AddComponent<widgets::Sprite>());
    }
    auto names = [&] {
        std::vector<std::string> n;
        for (auto& s : stars) n.push_back(s->spriteName());
        return n;
    };
    // 7 exceeds the first bound of 5 by 2, so two stars get the next sprite and three keep "60".
    // Exactly 5 fills the row with "60", and 0 leaves "55" throughout.
    Utils::FillChildStar(7, &stars, 100046);
    EXPECT_EQ(names(), (std::vector<std::string>{"70", "70", "60", "60", "60"}));
    Utils::FillChildStar(5, &stars, 100046);
    EXPECT_EQ(names(), (std::vector<std::string>{"60", "60", "60", "60", "60"}));
    Utils::FillChildStar(0, &stars, 100046);
    EXPECT_EQ(names(), (std::vector<std::string>{"55", "55", "55", "55", "55"}));
}

TEST_F(UtilsTest, PaletteIsCachedAndNamesAgree) {
    EXPECT_EQ(Utils::GetGameColor(GameColorEnum::Mine), Utils::GetMineNameColor());
    engine::Color c = Utils::GetGameColor(GameColorEnum::_CC8D3F);
    // The enumerator's name spells the channels in hex: CC is 204 and 3F is 63, each scaled by
    // 255.
    EXPECT_FLOAT_EQ(c.r, 204 / 255.0f);
    EXPECT_FLOAT_EQ(c.b, 63 / 255.0f);
    // A number without a palette entry falls back to white.
    EXPECT_EQ(Utils::GetGameColor(static_cast<GameColorEnum>(13)), engine::Color::white());
}

TEST_F(UtilsTest, GreyLabelsComeBackInTheirTemplateColourWithoutTheirGradient) {
    auto go = engine::GameObject::Create("label");
    // The object stays inactive during set-up so that the label does not wake before its colour is
    // set.
    go->SetActive(false);
    auto label = go->AddComponent<widgets::Label>();
    const engine::Color configured{0.2f, 0.4f, 0.8f, 1};
    label->set_color(configured);
    label->set_applyGradient(true);
    go->SetActive(true);  // the template's colour is the one the label wakes with

    Utils::SetLabelGray(label);
    EXPECT_FLOAT_EQ(label->color().r, 0.6901f);
    EXPECT_FLOAT_EQ(label->color().b, 0.6901f);
    EXPECT_FALSE(label->applyGradient());
    // No colour is passed in: the label gets back the one it woke with, not the grey it has now.
    Utils::SetLabelNomal(label);
    EXPECT_EQ(label->color(), configured);
    EXPECT_FALSE(label->applyGradient()) << "restoring leaves the gradient off";
    // An empty reference must be accepted by both calls.
    Utils::SetLabelGray({});
    Utils::SetLabelNomal({});
}

TEST(UtilsTexts, PiecesAndVerticalColumns) {
    const struct {
        const char* text;
        std::vector<std::string> pieces;
    } cases[] = {
        {"a[b]c{d}", {"a", "b", "c{d}"}},
        {"x{y}z", {"x", "y", "z"}},
        {"[]", {""}},
        {"plain", {"plain"}},
        {"[a]", {"a"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> pieces;
        Utils::ParseString(c.text, pieces);
        EXPECT_EQ(pieces, c.pieces) << c.text;
    }
    // Columns fill from top to bottom and run from right to left. "ab" is the right column and
    // "cd" the left, so reading by rows gives "ca" and then "db".
    EXPECT_EQ(Utils::VerticalText("abcd", 2, 2), "cadb");
    // The empty cell under "c" is filled with a full-width space so that "b" stays in the right
    // column.
    EXPECT_EQ(Utils::VerticalText("abc", 2, 2), "ca\u3000b");
    EXPECT_EQ(Utils::VerticalText("  ", 2, 2), "");
}

TEST(UtilsRandom, DrawsStayInTheirBoundsAndSpareDrawsWhereNoneIsNeeded) {
    Utils::Rand().seed(11);
    // A copy of the generator's state, used to count draws: advancing it once must bring it level
    // with the generator after the calls below.
    std::mt19937 before = Utils::Rand();
    EXPECT_EQ(Utils::GetRand(5, 5), 5);
    // Reversed bounds return the first one, yet still use up a draw.
    EXPECT_EQ(Utils::GetRand(7, 3), 7);
    std::vector<int> one{42};
    EXPECT_EQ(Utils::GetRand(&one), 42);
    // A null or empty list gives the type's default value, 0 for int, without drawing.
    EXPECT_EQ(Utils::GetRand<int>(nullptr), 0);
    std::vector<int> empty;
    EXPECT_EQ(Utils::GetRand(&empty), 0);
    // Only GetRand(7, 3) drew.
    before();
    EXPECT_EQ(Utils::Rand(), before);

    std::set<int> seen;
    for (int i = 0; i < 200; ++i) {
        int v = Utils::GetRand(-2, 2);
        EXPECT_GE(v, -2);
        EXPECT_LE(v, 2);
        seen.insert(v);
        std::string s = Utils::GetRandString(3, 5, false);
        EXPECT_GE(s.size(), 3u);
        EXPECT_LE(s.size(), 5u);
        EXPECT_EQ(s.find_first_not_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos) << s;
        // Even with digits allowed, a string of length one must be a letter, so the first
        // character is never a digit.
        std::string withDigits = Utils::GetRandString(1, 1, true);
        ASSERT_EQ(withDigits.size(), 1u);
        EXPECT_TRUE(withDigits[0] >= 'a' && withDigits[0] <= 'z');
    }
    // Both ends of -2 to 2 are included, which makes five possible values. The fixed seed keeps
    // the run repeatable.
    EXPECT_EQ(seen.size(), 5u);

    std::vector<int> list{1, 2, 3, 4, 5, 6};
    Utils::Shuffle(&list);
    std::vector<int> sorted = list;
    std::sort(sorted.begin(), sorted.end());
    // Sorting undoes the shuffle, so this shows that no element was lost or doubled; it says
    // nothing about the new order.
    EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST(UtilsCollections, IdListsDictionariesAndSortedAttributes) {
    // Empty pieces between or after separators are skipped rather than read as zero.
    EXPECT_EQ(Utils::StringToIntList("1,,2,"), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(Utils::StringToIntList("   "), std::vector<int32_t>{});
    // Spaces around a number are ignored and a minus sign is accepted, while "x" is dropped
    // without affecting its neighbours.
    EXPECT_EQ(Utils::StringToIntList(" 7 | -3|x", '|'), (std::vector<int32_t>{7, -3}));

    OrderedMap<int32_t, std::string> dict;
    // Key 3 goes in before key 1 to show that the list follows insertion order, not key order.
    dict.insert_or_assign(3, "c");
    dict.insert_or_assign(1, "a");
    auto pairs = Utils::DictToList<int32_t, std::string>(&dict);
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0].k(), 3);
    EXPECT_EQ(pairs[1].v(), "a");
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's argument.
    EXPECT_TRUE((Utils::DictToList<int32_t, std::string>(
                     static_cast<const OrderedMap<int32_t, std::string>*>(nullptr)))
                    .empty());

    OrderedMap<int8_t, int32_t> attributes;
    for (int8_t k : {3, -1, 7}) attributes.insert_or_assign(k, k * 10);
    auto order = [](const OrderedMap<int8_t, int32_t>& m) {
        std::vector<int> keys;
        for (const auto& e : m) keys.push_back(e.first);
        return keys;
    };
    // Mode 2 sorts descending, 1 ascending, and 0 keeps insertion order. The values are ten times
    // the keys, so sorting by either would give the same sequence.
    EXPECT_EQ(order(Utils::SotredDictionary(&attributes, 2)), (std::vector<int>{7, 3, -1}));
    EXPECT_EQ(order(Utils::SotredDictionary(&attributes, 1)), (std::vector<int>{-1, 3, 7}));
    EXPECT_EQ(order(Utils::SotredDictionary(&attributes, 0)), (std::vector<int>{3, -1, 7}));
}

}  // namespace
}  // namespace qx
