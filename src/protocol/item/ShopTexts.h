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

}  // namespace qx::item
