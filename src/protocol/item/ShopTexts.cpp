#include "protocol/item/ShopTexts.h"

#include <string>

namespace qx::item {

using protocol::ParseDecimal32;
using protocol::SplitText;
using protocol::TextResult;

TextResult<ShopPointer> ParseShopPointer(std::string_view text) {
    const auto parts = SplitText(text, "&");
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
    const auto cut = text.find('#');
    if (cut == std::string_view::npos)
        return TextResult<GiftPrice>::Fail("gift price \"" + std::string(text) + "\" has no \"#\"");
    const auto sprite = ParseDecimal32(text.substr(0, cut));
    if (!sprite)
        return TextResult<GiftPrice>::Fail("gift price \"" + std::string(text) +
                                           "\" does not start with a sprite id");
    return TextResult<GiftPrice>::Ok({*sprite, std::string(text.substr(cut + 1))});
}

}  // namespace qx::item
