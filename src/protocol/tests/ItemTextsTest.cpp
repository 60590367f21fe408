#include <gtest/gtest.h>

#include "protocol/item/ItemTexts.h"

namespace qx::item {
namespace {

TEST(ItemTexts, IdListSkipsEmptyPiecesAndRefusesOthers) {
    struct Case {
        const char* text;
        bool ok;
        std::vector<int32_t> ids;
    };
    const Case cases[] = {
        {"1;2;3", true, {1, 2, 3}}, {";4;;5;", true, {4, 5}},   {"", true, {}},
        {"   ", true, {}},          {"-7", true, {-7}},         {"1;x;2", false, {}},
        {"1; 2", false, {}},        {"99999999999", false, {}},
    };
    for (const Case& c : cases) {
        auto r = ParseIdList(c.text);
        ASSERT_EQ(r.ok(), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(r.value(), c.ids) << c.text;
        } else {
            EXPECT_NE(r.error().find(c.text), std::string::npos) << r.error();
        }
    }
}

TEST(ItemTexts, NegativeAttributeIsPercentInTenThousandths) {
    AttributeValue pct = DescribeAttribute(-250);
    EXPECT_TRUE(pct.isPercent);
    EXPECT_DOUBLE_EQ(pct.percent, 2.5);
    AttributeValue amount = DescribeAttribute(250);
    EXPECT_FALSE(amount.isPercent);
    EXPECT_EQ(amount.amount, 250);
    EXPECT_DOUBLE_EQ(DescribeAttribute(INT32_MIN).percent, 2147483648.0 / 100.0);
}

TEST(ItemTexts, AttributeLinesDropTheColourTagOfTheFirstLine) {
    EXPECT_EQ(SplitAttributeLines("[ff0000]Atk+5#Def+3"),
              (std::vector<std::string>{"Atk+5", "Def+3"}));
    EXPECT_EQ(SplitAttributeLines("Atk+5#[00ff00]x"),
              (std::vector<std::string>{"Atk+5", "[00ff00]x"}));
    EXPECT_TRUE(SplitAttributeLines("").empty());
    EXPECT_EQ(SplitObtainedAttributes("a,b#c,,"), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(ItemTexts, SoulItemsBelongToGeneralsNinetyThousandUp) {
    EXPECT_EQ(SoulItemGeneralId(1234), 91234);
    EXPECT_EQ(GeneralSoulItemId(91234), 1234);
    EXPECT_EQ(ColouredName("ff8800", "Sword"), "[ff8800]Sword");
}

TEST(ItemTexts, ChestImagesShowTheFirstIdAndRefuseNonNumbers) {
    auto r = ParseChestImages("12#13");
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value(), (std::vector<int32_t>{12, 13}));
    EXPECT_FALSE(ParseChestImages("12#x").ok());
    EXPECT_FALSE(ParseChestImages("").ok());
}

TEST(ItemTexts, FindNameSplitsAtTheBracket) {
    FindName withSecond = SplitFindName("Campaign(Hard)");
    EXPECT_EQ(withSecond.name, "Campaign");
    EXPECT_TRUE(withSecond.hasSecond);
    EXPECT_EQ(withSecond.second, "Hard");
    FindName plain = SplitFindName("Market");
    EXPECT_EQ(plain.name, "Market");
    EXPECT_FALSE(plain.hasSecond);
    FindName emptySecond = SplitFindName("A(");
    EXPECT_TRUE(emptySecond.hasSecond);
    EXPECT_EQ(emptySecond.second, "");
    EXPECT_EQ(SplitFindName("A(b)(c)").second, "b");
}

TEST(ItemTexts, TextLinesEndAtBreaksAndEscapedBreaks) {
    EXPECT_EQ(SplitTextLines("Atk+1\\nDef+2\n\nHp+3\\n"),
              (std::vector<std::string>{"Atk+1", "Def+2", "Hp+3"}));
    EXPECT_EQ(ExpandLineBreaks("one\\ntwo"), "one\ntwo");
    EXPECT_EQ(ExpandLineBreaks("a\\b"), "a\\b");
}

TEST(ItemTexts, ShopGroupTabIsALabelWithOptionalColours) {
    auto plain = ParseShopGroupTab("Weapons");
    ASSERT_TRUE(plain.ok());
    EXPECT_EQ(plain->label, "Weapons");
    EXPECT_FALSE(plain->colour1.has_value());
    auto coloured = ParseShopGroupTab("Gems;FF0000;00ff7f");
    ASSERT_TRUE(coloured.ok());
    EXPECT_EQ(*coloured->colour1, 0xFF0000u);
    EXPECT_EQ(*coloured->colour2, 0x00FF7Fu);
    for (const char* bad : {"Gems;FF0000", "Gems;GG0000;000000", "Gems;FF00;000000", "a;b;c;d"}) {
        EXPECT_FALSE(ParseShopGroupTab(bad).ok()) << bad;
    }
}

TEST(ItemTexts, QuantityPriceReadsUnitPriceAndStock) {
    auto r = ParseQuantityPrice("Price:30\nLeft:5");
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r->priceLabel, "Price");
    EXPECT_EQ(r->unitPrice, 30);
    EXPECT_EQ(r->stockLabel, "Left");
    EXPECT_EQ(r->stock, 5);
    for (const char* bad :
         {"Price:30", "Price:x\nLeft:5", "Price30\nLeft:5", "Price:\nLeft:5", "a:1\nb:2\nc:3"}) {
        EXPECT_FALSE(ParseQuantityPrice(bad).ok()) << bad;
    }
}

TEST(ItemTexts, SmallFormats) {
    TwoTexts two = SplitTwoTexts("60 gold#90 gold#ignored");
    EXPECT_EQ(two.first, "60 gold");
    EXPECT_EQ(*two.second, "90 gold");
    EXPECT_FALSE(SplitTwoTexts("only").second.has_value());
    EXPECT_EQ(FillGeneralGoto("{\"cmd\":-1,\"id\":-1}", 1234), "{\"cmd\":1234,\"id\":1234}");

    struct Case {
        int32_t level, tier, steps;
    };
    for (Case c : {Case{7, 1, 2}, Case{10, 2, 0}, Case{0, 0, 0}, Case{-3, 0, 0}}) {
        RefineTier t = DescribeRefineLevel(c.level);
        EXPECT_EQ(t.tier, c.tier) << c.level;
        EXPECT_EQ(t.steps, c.steps) << c.level;
    }
}

}  // namespace
}  // namespace qx::item
