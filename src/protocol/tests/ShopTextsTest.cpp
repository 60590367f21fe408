/*
 * Runs tables of literal texts through the shop text parsers and the price formatter. In each
 * table a text is paired with the wanted value, and nullopt means the call must report failure
 * instead of a value. The loops check ok() against that first and read the result only when a
 * value is wanted, and SCOPED_TRACE names the input in a failure message.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "protocol/item/ShopTexts.h"

namespace qx::protocol_test {
namespace {

TEST(ShopTextsTest, TheMarketPointerReadsTwoWholeNumbers) {
    using Want = std::optional<std::pair<int32_t, int32_t>>;
    // Pieces after the second are ignored, so "2&1001&extra" still gives 2 and 1001. A leading
    // space is refused, and so is 99999999999, which lies above the int32_t limit of 2147483647.
    const std::pair<const char*, Want> cases[] = {
        {"2&1001", Want({2, 1001})},
        {"2&1001&extra", Want({2, 1001})},
        {"-1&0", Want({-1, 0})},
        {"2", std::nullopt},
        {"", std::nullopt},
        {"&", std::nullopt},
        {"2&x", std::nullopt},
        {" 2&3", std::nullopt},
        {"2&99999999999", std::nullopt},
    };
    for (const auto& [text, want] : cases) {
        SCOPED_TRACE(text);
        const auto got = item::ParseShopPointer(text);
        // ASSERT leaves the test at the first mismatch, so the reads below never touch a result
        // that holds no value.
        ASSERT_EQ(got.ok(), want.has_value()) << got.error();
        if (!want) continue;
        EXPECT_EQ(got->group, want->first);
        EXPECT_EQ(got->itemId, want->second);
    }
}

TEST(ShopTextsTest, AGiftPriceReadsASpriteIdBeforeItsText) {
    using Want = std::optional<std::pair<int32_t, std::string>>;
    // Only the first '#' separates: "7#1#2" gives sprite id 7 and the text "1#2". A price without
    // '#' is refused, not taken as plain text.
    const std::pair<const char*, Want> cases[] = {
        {"300301#120", Want({300301, "120"})},
        {"7#", Want({7, ""})},
        {"7#1#2", Want({7, "1#2"})},
        {"-3#x", Want({-3, "x"})},
        {"120", std::nullopt},
        {"", std::nullopt},
        {"#120", std::nullopt},
        {"gold#120", std::nullopt},
        {"99999999999#1", std::nullopt},
        {" 7#1", std::nullopt},
    };
    for (const auto& [text, want] : cases) {
        SCOPED_TRACE(text);
        const auto got = item::ParseGiftPrice(text);
        ASSERT_EQ(got.ok(), want.has_value()) << got.error();
        if (!want) continue;
        EXPECT_EQ(got->spriteId, want->first);
        EXPECT_EQ(got->text, want->second);
    }
}

TEST(ShopTextsTest, APriceFormatTakesTheNumberOrIsRefused) {
    // The price is 88 throughout. {0,4} right-aligns it in four columns, which adds two spaces to
    // the one after "Now". Index 1 has no argument and a lone brace is malformed, so both are
    // refused.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"{0} gold", "88 gold"},    {"Now {0,4}!", "Now   88!"}, {"no number", "no number"},
        {"{1} gold", std::nullopt}, {"{0 gold", std::nullopt},   {"gold}", std::nullopt},
    };
    for (const auto& [format, want] : cases) {
        SCOPED_TRACE(format);
        const auto got = item::FormatPrice(format, 88);
        ASSERT_EQ(got.ok(), want.has_value()) << got.error();
        if (!want) continue;
        EXPECT_EQ(*got, *want);
    }
}

TEST(ShopTextsTest, ALimitTextGivesThePurchasesLeftAfterItsColon) {
    // The number ends at a second colon, so "a:3:4" gives 3. Spaces around it are accepted, unlike
    // in ParseShopPointer, and -1 comes back unclamped.
    const std::pair<const char*, std::optional<int32_t>> cases[] = {
        {"Left:2", 2},
        {"Left: 0 ", 0},
        {"a:3:4", 3},
        {"Left:-1", -1},
        {"Left", std::nullopt},
        {"", std::nullopt},
        {"Left:", std::nullopt},
        {"Left:two", std::nullopt},
        {"Left:99999999999", std::nullopt},
    };
    for (const auto& [text, want] : cases) {
        SCOPED_TRACE(text);
        const auto got = item::ParseLimitLeft(text);
        ASSERT_EQ(got.ok(), want.has_value()) << got.error();
        if (!want) continue;
        EXPECT_EQ(*got, *want);
    }
}

TEST(ShopTextsTest, AQuantityTextGivesUnitPriceAndStock) {
    using Want = std::optional<std::pair<int32_t, int32_t>>;
    // A line that is absent or has no colon counts as 0, but a colon without a valid number after
    // it refuses the whole text. The third line is not parsed, or "more:x" would fail.
    const std::pair<const char*, Want> cases[] = {
        {"Price:30\nLeft:5", Want({30, 5})},
        {"Price: 30\nLeft: 5", Want({30, 5})},
        {"Price:30", Want({30, 0})},
        {"Price 30\nLeft:5", Want({0, 5})},
        {"", Want({0, 0})},
        {"Price:30\nLeft:5\nmore:x", Want({30, 5})},
        {"Price:thirty\nLeft:5", std::nullopt},
        {"Price:30\nLeft:", std::nullopt},
        {"Price:3000000000", std::nullopt},
    };
    for (const auto& [text, want] : cases) {
        SCOPED_TRACE(text);
        const auto got = item::ParseGroceryQuantity(text);
        ASSERT_EQ(got.ok(), want.has_value()) << got.error();
        if (!want) continue;
        EXPECT_EQ(got->unitPrice, want->first);
        EXPECT_EQ(got->stock, want->second);
    }
}

}  // namespace
}  // namespace qx::protocol_test
