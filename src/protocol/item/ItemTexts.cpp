/*
 * Parses and builds the small text formats found in item and shop fields: separated lists,
 * coloured names, labels with numbers, line breaks and goto commands. Parsers that can refuse
 * their input return a TextResult whose message quotes the offending text, and they stop at the
 * first bad piece without handing out a partial result. The others accept any text and return
 * plain values. The functions are independent of each other apart from the shared helpers, and
 * ParseShopGroupTab, which relies on ParseRgb for its colours.
 */
#include "protocol/item/ItemTexts.h"

#include <algorithm>

namespace qx::item {

using protocol::ParseDecimal32;
using protocol::SplitText;

namespace {

// Empty text counts as blank too, since there is no character to find.
bool IsBlank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

std::string Quote(std::string_view text) { return "\"" + std::string(text) + "\""; }

}  // namespace

// Blank text is a valid empty list, and empty pieces are skipped: "3;;7;" gives 3 and 7.
TextResult<std::vector<int32_t>> ParseIdList(std::string_view text) {
    std::vector<int32_t> ids;
    if (IsBlank(text)) return TextResult<std::vector<int32_t>>::Ok(ids);
    for (std::string_view piece : SplitText(text, ";")) {
        if (piece.empty()) continue;
        auto id = ParseDecimal32(piece);
        if (!id) {
            return TextResult<std::vector<int32_t>>::Fail("id list " + Quote(text) + ": " +
                                                          Quote(piece) + " is not a whole number");
        }
        ids.push_back(*id);
    }
    return TextResult<std::vector<int32_t>>::Ok(std::move(ids));
}

// The sign selects the meaning: zero and above is a plain amount, below zero a percentage in
// hundredths. So 250 is the amount 250, and -1250 becomes 1250 / 10000 * 100 = 12.5 percent.
AttributeValue DescribeAttribute(int32_t value) {
    AttributeValue out;
    if (value >= 0) {
        out.amount = value;
        return out;
    }
    out.isPercent = true;
    // Widened before negating, because the lowest 32-bit value has no positive counterpart in 32
    // bits.
    out.percent = static_cast<double>(-static_cast<int64_t>(value)) / 10000.0 * 100.0;
    return out;
}

std::vector<std::string> SplitAttributeLines(std::string_view attributeStr) {
    std::vector<std::string> lines;
    if (attributeStr.empty()) return lines;
    for (std::string_view part : SplitText(attributeStr, "#")) lines.emplace_back(part);
    std::string& first = lines.front();
    // Only the first line is cut, and a "[" anywhere in it triggers the cut of its first 8
    // characters: "[ff0000]Power" becomes "Power". A shorter line becomes empty.
    if (first.find('[') != std::string::npos) first.erase(0, std::min<size_t>(8, first.size()));
    return lines;
}

// Commas and "#" separate alike and empty pieces are dropped, so "a,,b#c" gives a, b and c.
std::vector<std::string> SplitObtainedAttributes(std::string_view text) {
    std::vector<std::string> entries;
    size_t start = 0;
    // Runs one step past the last character so that the final entry is stored; the size test comes
    // first in the condition, which keeps text[i] from being read there.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == ',' || text[i] == '#') {
            if (i > start) entries.emplace_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return entries;
}

std::string ColouredName(std::string_view colourCode, std::string_view name) {
    std::string out = "[";
    out += colourCode;
    out += "]";
    out += name;
    return out;
}

// Item 12 belongs to general 90012, and GeneralSoulItemId undoes the step. Both work in 64 bits,
// so ids near the 32-bit limits do not overflow.
int64_t SoulItemGeneralId(int32_t itemId) { return static_cast<int64_t>(itemId) + 90000; }

int64_t GeneralSoulItemId(int32_t generalId) { return static_cast<int64_t>(generalId) - 90000; }

// Unlike ParseIdList, this does not skip empty pieces: every piece must parse as a number or the
// whole text is refused.
TextResult<std::vector<int32_t>> ParseChestImages(std::string_view chestImage) {
    std::vector<int32_t> ids;
    for (std::string_view part : SplitText(chestImage, "#")) {
        auto id = ParseDecimal32(part);
        if (!id) {
            return TextResult<std::vector<int32_t>>::Fail(
                "chest image " + Quote(chestImage) + ": " + Quote(part) + " is not an image id");
        }
        ids.push_back(*id);
    }
    return TextResult<std::vector<int32_t>>::Ok(std::move(ids));
}

// "Shop(level 5)" gives the name "Shop" and the second text "level 5". Without a "(" the whole
// text is the name and hasSecond is not set.
FindName SplitFindName(std::string_view findName) {
    FindName out;
    if (findName.find('(') == std::string_view::npos) {
        out.name = std::string(findName);
        return out;
    }
    auto parts = SplitText(findName, "(");
    out.name = std::string(parts[0]);
    out.hasSecond = true;
    std::string_view second = parts[1];
    // Drops the last character whatever it is, so the text is expected to end with its closing
    // bracket. The test is needed for "Shop(", since shortening an empty view is undefined.
    if (!second.empty()) second.remove_suffix(1);
    out.second = std::string(second);
    return out;
}

// Breaks at a real line feed and at a backslash followed by n, and leaves out empty lines.
// ExpandLineBreaks treats the same pair as a break but keeps empty lines.
std::vector<std::string> SplitTextLines(std::string_view text) {
    std::vector<std::string> lines;
    std::string current;
    for (size_t i = 0; i < text.size(); ++i) {
        bool escapedBreak = text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n';
        if (text[i] == '\n' || escapedBreak) {
            if (!current.empty()) lines.push_back(std::move(current));
            // A moved-from string has no specified content, so it is cleared before the next line
            // is collected.
            current.clear();
            // Steps over the n, which would otherwise begin the next line.
            if (escapedBreak) ++i;
            continue;
        }
        current += text[i];
    }
    if (!current.empty()) lines.push_back(std::move(current));
    return lines;
}

std::string ExpandLineBreaks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Each digit shifts the earlier ones up by 16, in either letter case: "ff8000" gives 16744448. Six
// digits fill at most 24 bits, so the sum cannot overflow.
TextResult<uint32_t> ParseRgb(std::string_view text) {
    if (text.size() != 6)
        return TextResult<uint32_t>::Fail("colour " + Quote(text) + " is not RRGGBB");
    uint32_t rgb = 0;
    for (char c : text) {
        uint32_t digit;
        if (c >= '0' && c <= '9') {
            digit = static_cast<uint32_t>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            digit = static_cast<uint32_t>(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
            digit = static_cast<uint32_t>(c - 'A' + 10);
        } else {
            return TextResult<uint32_t>::Fail("colour " + Quote(text) + " is not RRGGBB");
        }
        rgb = rgb * 16 + digit;
    }
    return TextResult<uint32_t>::Ok(rgb);
}

TextResult<ShopGroupTab> ParseShopGroupTab(std::string_view text) {
    auto parts = SplitText(text, ";");
    ShopGroupTab tab;
    tab.label = std::string(parts[0]);
    // A label alone is valid and leaves both colours at their ShopGroupTab defaults; a label with
    // a single colour is refused below.
    if (parts.size() == 1) return TextResult<ShopGroupTab>::Ok(std::move(tab));
    if (parts.size() != 3) {
        return TextResult<ShopGroupTab>::Fail("shop group " + Quote(text) +
                                              ": expected a label and two colours");
    }
    auto c1 = ParseRgb(parts[1]);
    if (!c1) return TextResult<ShopGroupTab>::Fail("shop group " + Quote(text) + ": " + c1.error());
    auto c2 = ParseRgb(parts[2]);
    if (!c2) return TextResult<ShopGroupTab>::Fail("shop group " + Quote(text) + ": " + c2.error());
    tab.colour1 = *c1;
    tab.colour2 = *c2;
    return TextResult<ShopGroupTab>::Ok(std::move(tab));
}

// The first line gives the price and the second the stock: "Price:20\nStock:5" yields 20 and 5
// with their labels. Any other number of lines is refused.
TextResult<QuantityPrice> ParseQuantityPrice(std::string_view discountNum) {
    auto lines = SplitText(discountNum, "\n");
    if (lines.size() != 2) {
        return TextResult<QuantityPrice>::Fail("quantity price " + Quote(discountNum) +
                                               ": expected two lines");
    }
    QuantityPrice out;
    std::string* labels[2] = {&out.priceLabel, &out.stockLabel};
    int32_t* numbers[2] = {&out.unitPrice, &out.stock};
    for (int i = 0; i < 2; ++i) {
        std::string_view line = lines[static_cast<size_t>(i)];
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // The last colon separates the number, so the label may contain colons itself: "Price
        // 1:2:30" gives "Price 1:2" and 30.
        size_t colon = line.rfind(':');
        auto number =
            colon == std::string_view::npos ? std::nullopt : ParseDecimal32(line.substr(colon + 1));
        if (!number) {
            return TextResult<QuantityPrice>::Fail("quantity price " + Quote(discountNum) +
                                                   ": line " + Quote(line) +
                                                   " is not label:number");
        }
        *labels[i] = std::string(line.substr(0, colon));
        *numbers[i] = *number;
    }
    return TextResult<QuantityPrice>::Ok(std::move(out));
}

// Text after a second "#" is discarded: "a#b#c" gives a and b.
TwoTexts SplitTwoTexts(std::string_view text) {
    auto parts = SplitText(text, "#");
    TwoTexts out;
    out.first = std::string(parts[0]);
    if (parts.size() > 1) out.second = std::string(parts[1]);
    return out;
}

// With general 42, "open|-1" becomes "open|42". Each "-1" is replaced wherever it stands, and the
// inserted id is not scanned again.
std::string FillGeneralGoto(std::string_view gotoText, int32_t generalId) {
    std::string id = std::to_string(generalId);
    std::string out;
    for (size_t i = 0; i < gotoText.size();) {
        // Compare shortens its range at the end of the text, so a final "-" simply does not match.
        if (gotoText.compare(i, 2, "-1") == 0) {
            out += id;
            i += 2;
        } else {
            out += gotoText[i++];
        }
    }
    return out;
}

// Level 13 gives 2 and 3. Negative levels are raised to 0 first, because the remainder of a
// negative number would be negative as well.
RefineTier DescribeRefineLevel(int32_t refineLevel) {
    if (refineLevel < 0) refineLevel = 0;
    return RefineTier{refineLevel / 5, refineLevel % 5};
}

}  // namespace qx::item
