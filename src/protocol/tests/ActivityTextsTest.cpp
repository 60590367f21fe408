/*
 * Feeds short literal texts to the activity parsers and checks the parts they return. Most parsers
 * report bad input through ok() and an error text, while the countdown uses an empty optional. The
 * last test passes SignInBadgeCount pairs of day and state instead of text. The tests share no
 * state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include "protocol/activity/ActivityTexts.h"

namespace qx::activity {
namespace {

TEST(ActivityTexts, RechargeDataIsAmountColonGoodsId) {
    auto r = ParseRechargeData("600:12");
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r->amount, 600);
    EXPECT_EQ(r->goodsId, 12);
    // Whatever follows the goods id is not the order's.
    auto longer = ParseRechargeData("600:12:3");
    ASSERT_TRUE(longer.ok());
    EXPECT_EQ(longer->amount, 600);
    EXPECT_EQ(longer->goodsId, 12);
    // Both parts must be whole decimal numbers: a missing part, a leading space or a trailing
    // letter refuses the text, so 1x is not read as 1.
    for (const char* bad : {"600", "", "600:", ":12", "a:12", " 600:12", "600:1x"}) {
        auto refused = ParseRechargeData(bad);
        EXPECT_FALSE(refused.ok()) << bad;
        EXPECT_NE(refused.error().find("recharge data"), std::string::npos);
    }
}

TEST(ActivityTexts, CountdownIsDecimalSecondsOrNone) {
    EXPECT_EQ(ParseCountdown("90000"), 90000);
    // Zero is a real countdown and must stay distinct from the empty optional that unreadable text
    // gives.
    EXPECT_EQ(ParseCountdown("0"), 0);
    EXPECT_FALSE(ParseCountdown("soon").has_value());
    EXPECT_FALSE(ParseCountdown("").has_value());
}

TEST(ActivityTexts, ConsumeMapCarriesSpriteAndTotal) {
    auto r = ParseConsumeMap("gold_icon#120#rest");
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r->sprite, "gold_icon");
    EXPECT_EQ(r->total, 120);
    EXPECT_FALSE(ParseConsumeMap("gold_icon").ok());
    EXPECT_FALSE(ParseConsumeMap("").ok());
    EXPECT_FALSE(ParseConsumeMap("gold_icon#lots").ok());
}

TEST(ActivityTexts, IconTextAndStoreRows) {
    auto points = ParseIconText("101#50 points#x");
    ASSERT_TRUE(points.ok());
    EXPECT_EQ(points->icon, 101);
    EXPECT_EQ(points->text, "50 points");
    EXPECT_FALSE(ParseIconText("no hash").ok());
    EXPECT_FALSE(ParseIconText("icon#text").ok());

    auto row = ParseStoreRowText("5#Gold#Pack#x");
    ASSERT_TRUE(row.ok());
    EXPECT_EQ(row->order, 5);
    // The shown text joins the first two parts without the # and drops Pack and x. A text with no
    // # is shown whole, with order 0.
    EXPECT_EQ(row->shown, "5Gold");
    auto plain = ParseStoreRowText("Plain row");
    ASSERT_TRUE(plain.ok());
    EXPECT_EQ(plain->order, 0);
    EXPECT_EQ(plain->shown, "Plain row");
    EXPECT_FALSE(ParseStoreRowText("top#row").ok());

    EXPECT_EQ(FillGotoTemplate("{\"general\":{0},\"again\":{0}}", 7),
              "{\"general\":7,\"again\":7}");
}

TEST(ActivityTexts, AwardDescriptionYieldsLabelsAndImages) {
    using K = DescPiece::Kind;
    auto image = ParseAwardDesc("{gold#40#30}");
    ASSERT_TRUE(image.ok());
    ASSERT_EQ(image->size(), 1u);
    EXPECT_EQ((*image)[0].kind, K::Image);
    EXPECT_EQ((*image)[0].text, "gold");
    EXPECT_EQ((*image)[0].width, 40);
    EXPECT_EQ((*image)[0].height, 30);

    auto twoWords = ParseAwardDesc("gold#coins");
    ASSERT_TRUE(twoWords.ok());
    // Two parts are too few for an image, which takes a name, a width and a height. The text then
    // yields no piece but still counts as parsed.
    EXPECT_TRUE(twoWords->empty());

    auto label = ParseAwardDesc("Top three win");
    ASSERT_TRUE(label.ok());
    ASSERT_EQ(label->size(), 1u);
    EXPECT_EQ((*label)[0].kind, K::Label);
    EXPECT_EQ((*label)[0].text, "Top three win");

    // Square brackets win when the text holds one; ";" splits a piece without "#".
    auto mixed = ParseAwardDesc("Win [gem;20;20] and {x}");
    ASSERT_TRUE(mixed.ok());
    ASSERT_EQ(mixed->size(), 3u);
    EXPECT_EQ((*mixed)[0].text, "Win ");
    EXPECT_EQ((*mixed)[1].kind, K::Image);
    EXPECT_EQ((*mixed)[1].text, "gem");
    EXPECT_EQ((*mixed)[2].text, " and {x}");

    auto bad = ParseAwardDesc("{gold#wide#30}");
    EXPECT_FALSE(bad.ok());
    EXPECT_NE(bad.error().find("gold#wide#30"), std::string::npos);
}

TEST(ActivityTexts, SignInBadgeCountsOpenDaysUpToToday) {
    std::vector<std::pair<int8_t, int8_t>> week = {{1, 1}, {2, 1}, {3, 0}, {4, 0},
                                                   {5, 0}, {6, 0}, {7, 0}};
    // States 0 and 2 count and 1 does not. With today at 3, only day 3 counts at first; days 4 to
    // 7 also hold 0 but lie past today.
    EXPECT_EQ(SignInBadgeCount(3, week), 1);
    week[1].second = 2;  // a second action before today counts
    week[5].second = 2;  // one after today does not
    EXPECT_EQ(SignInBadgeCount(3, week), 2);
}

}  // namespace
}  // namespace qx::activity
