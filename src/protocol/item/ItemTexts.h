#pragma once

// Texts and numbers that item, equipment and shop records carry in an encoded form.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/item/TextResult.h"

namespace qx::item {

using protocol::TextResult;

// Id lists of the equipment details (soldier types, body parts, generals, sexes): decimal
// numbers separated by ";"; empty pieces are skipped and a blank text is an empty list.
TextResult<std::vector<int32_t>> ParseIdList(std::string_view text);

// A value of an attribute map: 0 or more is an amount, a negative value a percentage in
// ten-thousandths (-500 is 5 percent).
struct AttributeValue {
    bool isPercent = false;
    int32_t amount = 0;    // the value itself when it is an amount
    double percent = 0.0;  // the percentage when isPercent
};
AttributeValue DescribeAttribute(int32_t value);

// Attribute text of an equipment detail: lines separated by "#"; when the first line holds
// "[", its first 8 characters are a colour tag that is dropped.
std::vector<std::string> SplitAttributeLines(std::string_view attributeStr);

// Obtained attributes: entries separated by "," or "#"; empty entries are dropped.
std::vector<std::string> SplitObtainedAttributes(std::string_view text);

// A name in the colour of its quality: "[" + colour code + "]" + name.
std::string ColouredName(std::string_view colourCode, std::string_view name);

// The general a general-soul item belongs to, and back.
int64_t SoulItemGeneralId(int32_t itemId);
int64_t GeneralSoulItemId(int32_t generalId);

// Image ids of a treasure chest: decimal numbers joined by "#"; the first one is shown.
TextResult<std::vector<int32_t>> ParseChestImages(std::string_view chestImage);

// Name of an obtain-guide source: "name(second)" gives a second label; parts after a second
// "(" are dropped.
struct FindName {
    std::string name;
    std::string second;
    bool hasSecond = false;
};
FindName SplitFindName(std::string_view findName);

// Bonus and attribute texts: a line ends at a line break or at the two characters "\" "n";
// empty lines are dropped.
std::vector<std::string> SplitTextLines(std::string_view text);
// The same texts shown whole: every "\" "n" pair becomes a line break.
std::string ExpandLineBreaks(std::string_view text);

// A colour as six hex digits RRGGBB, returned as 0xRRGGBB.
TextResult<uint32_t> ParseRgb(std::string_view text);

// A market group tab: the label, optionally followed by two colours, joined by ";".
struct ShopGroupTab {
    std::string label;
    std::optional<uint32_t> colour1;
    std::optional<uint32_t> colour2;
};
TextResult<ShopGroupTab> ParseShopGroupTab(std::string_view text);

// Price text of a groceries entry bought by quantity: two lines "label:number", the unit
// price first, the remaining stock second.
struct QuantityPrice {
    std::string priceLabel;
    int32_t unitPrice = 0;
    std::string stockLabel;
    int32_t stock = 0;
};
TextResult<QuantityPrice> ParseQuantityPrice(std::string_view discountNum);

// Up to two texts separated by "#"; text after a second "#" is dropped.
struct TwoTexts {
    std::string first;
    std::optional<std::string> second;
};
TwoTexts SplitTwoTexts(std::string_view text);

// The growth-shop offer command: every "-1" of the configured goto text is the general id.
std::string FillGeneralGoto(std::string_view gotoText, int32_t generalId);

// Refine levels are drawn as tiers of five steps.
struct RefineTier {
    int32_t tier = 0;
    int32_t steps = 0;
};
RefineTier DescribeRefineLevel(int32_t refineLevel);

}  // namespace qx::item
