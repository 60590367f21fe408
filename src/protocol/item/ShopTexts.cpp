/*
 * Reads the short texts behind shop screens into typed values and fills price formats. The parsers
 * cut their text at a separator, read the pieces with ParseDecimal32 and return a TextResult that
 * holds either the value or a message quoting the refused text. No state is shared, so the
 * functions can be called in any order.
 */
#include "protocol/item/ShopTexts.h"

#include <string>

#include "base/Exception.h"
#include "base/Format.h"

namespace qx::item {

using protocol::ParseDecimal32;
using protocol::SplitText;
using protocol::TextResult;

TextResult<ShopPointer> ParseShopPointer(std::string_view text) {
    const auto parts = SplitText(text, "&");
    // SplitText returns at least one piece, so fewer than two means that "&" is absent. "7&"
    // passes this test and is refused below, because an empty piece is no number.
    if (parts.size() < 2)
        return TextResult<ShopPointer>::Fail("goto message \"" + std::string(text) +
                                             "\" has no \"&\"");
    const auto group = ParseDecimal32(parts[0]);
    const auto item = ParseDecimal32(parts[1]);
    if (!group || !item)
        return TextResult<ShopPointer>::Fail("goto message \"" + std::string(text) +
                                             "\" is not two whole numbers");
    return TextResult<ShopPointer>::Ok({*group, *item});
}

TextResult<GiftPrice> ParseGiftPrice(std::string_view text) {
    // Only the first "#" cuts: "12#5#6" gives sprite 12 and the text "5#6".
    const auto cut = text.find('#');
    if (cut == std::string_view::npos)
        return TextResult<GiftPrice>::Fail("gift price \"" + std::string(text) + "\" has no \"#\"");
    const auto sprite = ParseDecimal32(text.substr(0, cut));
    if (!sprite)
        return TextResult<GiftPrice>::Fail("gift price \"" + std::string(text) +
                                           "\" does not start with a sprite id");
    return TextResult<GiftPrice>::Ok({*sprite, std::string(text.substr(cut + 1))});
}

namespace {
// ParseDecimal32 accepts no blanks, so the piece after ":" is trimmed before it is read. Dropping
// "\r" lets lines that end in "\r\n" read as well.
std::string_view Trimmed(std::string_view text) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    return text;
}
}  // namespace

TextResult<std::string> FormatPrice(std::string_view format, int64_t price) {
    try {
        return TextResult<std::string>::Ok(Format(format, price));
    } catch (const FormatException&) {
        return TextResult<std::string>::Fail("price format \"" + std::string(format) +
                                             "\" does not read");
    }
}

TextResult<int32_t> ParseLimitLeft(std::string_view text) {
    const auto parts = SplitText(text, ":");
    if (parts.size() < 2)
        return TextResult<int32_t>::Fail("limit \"" + std::string(text) + "\" has no \":\"");
    // Pieces after a second ":" are ignored: "Left: 3:9" gives 3.
    const auto left = ParseDecimal32(Trimmed(parts[1]));
    if (!left)
        return TextResult<int32_t>::Fail("limit \"" + std::string(text) +
                                         "\" has no whole number after \":\"");
    return TextResult<int32_t>::Ok(*left);
}

// "Price:30\nLeft: 5" gives {30, 5}. A line skipped for want of ":" keeps the 0 its slot started
// with, while a bad number refuses the whole text.
TextResult<GroceryQuantity> ParseGroceryQuantity(std::string_view text) {
    const auto lines = SplitText(text, "\n");
    int32_t values[2] = {0, 0};
    for (size_t i = 0; i < 2 && i < lines.size(); ++i) {
        const auto parts = SplitText(lines[i], ":");
        if (parts.size() < 2) continue;
        const auto n = ParseDecimal32(Trimmed(parts[1]));
        if (!n)
            return TextResult<GroceryQuantity>::Fail("quantity text \"" + std::string(text) +
                                                     "\" holds a part that is no whole number");
        values[i] = *n;
    }
    return TextResult<GroceryQuantity>::Ok({values[0], values[1]});
}

}  // namespace qx::item
