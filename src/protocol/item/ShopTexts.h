#pragma once

// Texts that the shop screens read out of goto messages and constants.

#include <cstdint>
#include <string>
#include <string_view>

#include "protocol/item/TextResult.h"

namespace qx::item {

// The market's goto message: a group key and a goods resource id, decimal numbers joined by
// "&" (pieces after the second are ignored). No "&" at all is no pointer.
struct ShopPointer {
    int32_t group = 0;
    int32_t itemId = 0;
};
protocol::TextResult<ShopPointer> ParseShopPointer(std::string_view text);

// A gift's price with its currency: the currency's sprite id, a decimal number, then "#" and the
// price text (which may itself hold "#").
struct GiftPrice {
    int32_t spriteId = 0;
    std::string text;
};
protocol::TextResult<GiftPrice> ParseGiftPrice(std::string_view text);

// A server price format ("{0}" and the like) filled with a number; a format that does not read
// is refused.
protocol::TextResult<std::string> FormatPrice(std::string_view format, int64_t price);

// The purchases left in a gift's limit text: the part after its first ":" as a whole number
// (spaces around it allowed). Without ":", or with no number there, refused.
protocol::TextResult<int32_t> ParseLimitLeft(std::string_view text);

// A quantity entry's text: "label:unit price" then, on a second line, "label:stock left". A line
// missing, or without ":", gives 0; a part after ":" that is not a whole number is refused.
struct GroceryQuantity {
    int32_t unitPrice = 0;
    int32_t stock = 0;
};
protocol::TextResult<GroceryQuantity> ParseGroceryQuantity(std::string_view text);

}  // namespace qx::item
