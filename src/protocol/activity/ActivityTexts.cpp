/*
 * Turns the delimiter-packed strings of activity records into typed values, and also counts badge
 * days and finds character ends in UTF-8 text. The parsers split a text at its separators, convert
 * the numeric parts, and return either a complete value or a failure whose message quotes the
 * input. Where the result is a plain optional, an empty one stands for unusable text. No state is
 * shared, so the functions can be called in any order.
 */
#include "protocol/activity/ActivityTexts.h"

namespace qx::activity {

using protocol::ParseDecimal32;
using protocol::ParseDecimal64;
using protocol::SplitText;

namespace {

std::string Quote(std::string_view text) { return "\"" + std::string(text) + "\""; }

}  // namespace

TextResult<RechargeData> ParseRechargeData(std::string_view text) {
    auto parts = SplitText(text, ":");
    // Parts after the goods id are the server's own; the first two are the order.
    if (parts.size() < 2) {
        return TextResult<RechargeData>::Fail("recharge data " + Quote(text) +
                                              ": expected amount:goods id");
    }
    // Both numbers are converted before either is tested, so one message covers both. "6:1001:x"
    // gives amount 6 and goods id 1001.
    auto amount = ParseDecimal32(parts[0]);
    auto goods = ParseDecimal32(parts[1]);
    if (!amount || !goods) {
        return TextResult<RechargeData>::Fail("recharge data " + Quote(text) +
                                              ": amount and goods id must be whole numbers");
    }
    return TextResult<RechargeData>::Ok(RechargeData{*amount, *goods});
}

TextResult<TitledNotify> ParseTitledNotify(std::string_view msg) {
    auto parts = SplitText(msg, ",");
    TitledNotify out{std::string(parts[0]), std::nullopt};
    // A title alone is a success with notifyId left empty, so a caller has to test the id before
    // using it.
    if (parts.size() < 2) return TextResult<TitledNotify>::Ok(std::move(out));
    auto id = ParseDecimal32(parts[1]);
    if (!id) {
        return TextResult<TitledNotify>::Fail("goto message " + Quote(msg) + ": notify id " +
                                              Quote(parts[1]) + " is not a whole number");
    }
    out.notifyId = *id;
    return TextResult<TitledNotify>::Ok(std::move(out));
}

std::optional<int64_t> ParseCountdown(std::string_view requiredTime) {
    return ParseDecimal64(requiredTime);
}

TextResult<ConsumeMap> ParseConsumeMap(std::string_view text) {
    auto parts = SplitText(text, "#");
    if (parts.size() < 2) {
        return TextResult<ConsumeMap>::Fail("consume map " + Quote(text) +
                                            ": expected sprite#total");
    }
    auto total = ParseDecimal64(parts[1]);
    if (!total) {
        return TextResult<ConsumeMap>::Fail("consume map " + Quote(text) + ": total " +
                                            Quote(parts[1]) + " is not a whole number");
    }
    return TextResult<ConsumeMap>::Ok(ConsumeMap{std::string(parts[0]), *total});
}

TextResult<IconText> ParseIconText(std::string_view text) {
    size_t hash = text.find('#');
    if (hash == std::string_view::npos) {
        return TextResult<IconText>::Fail("icon text " + Quote(text) + ": expected icon#text");
    }
    auto icon = ParseDecimal32(text.substr(0, hash));
    if (!icon) {
        return TextResult<IconText>::Fail("icon text " + Quote(text) +
                                          ": icon is not a whole number");
    }
    // Splitting what follows the first "#" once more ends the text at a second one: "12#x5#z"
    // gives icon 12 and text "x5".
    auto rest = SplitText(text.substr(hash + 1), "#");
    return TextResult<IconText>::Ok(IconText{*icon, std::string(rest[0])});
}

TextResult<StoreRowText> ParseStoreRowText(std::string_view buyStr) {
    auto parts = SplitText(buyStr, "#");
    if (parts.size() == 1)
        return TextResult<StoreRowText>::Ok(StoreRowText{0, std::string(buyStr)});
    auto order = ParseDecimal32(parts[0]);
    if (!order) {
        return TextResult<StoreRowText>::Fail("store row " + Quote(buyStr) +
                                              ": order is not a whole number");
    }
    // The order's digits stay in the shown text: "3#Gold#x" sorts with order 3 and shows "3Gold".
    return TextResult<StoreRowText>::Ok(
        StoreRowText{*order, std::string(parts[0]) + std::string(parts[1])});
}

std::string FillGotoTemplate(std::string_view gotoCmd, int32_t generalId) {
    std::string id = std::to_string(generalId);
    std::string out;
    for (size_t i = 0; i < gotoCmd.size();) {
        // Near the end compare() sees fewer than three characters, so a cut-off "{0" is unequal
        // and is copied as it stands. The inserted id goes straight to the output and is not
        // scanned again.
        if (gotoCmd.compare(i, 3, "{0}") == 0) {
            out += id;
            i += 3;
        } else {
            out += gotoCmd[i++];
        }
    }
    return out;
}

TextResult<std::vector<DescPiece>> ParseAwardDesc(std::string_view desc) {
    // One "[" anywhere selects square brackets for the whole text, and braces are then ordinary
    // characters: "{a}[b]" yields "{a}" and "b".
    const bool square = desc.find('[') != std::string_view::npos;
    const char open = square ? '[' : '{';
    const char close = square ? ']' : '}';

    // Cut at bracket pairs: the text before each pair, the text inside it, the rest at the end.
    std::vector<std::string_view> pieces;
    size_t pos = 0;
    while (true) {
        size_t o = desc.find(open, pos);
        // A missing opening bracket passes its npos on to c, so the single test below covers both
        // a text without further pairs and a bracket that is not closed. In either case the tail
        // is kept whole, bracket included.
        size_t c = o == std::string_view::npos ? o : desc.find(close, o + 1);
        if (c == std::string_view::npos) {
            if (pos < desc.size()) pieces.push_back(desc.substr(pos));
            break;
        }
        // Empty text before a pair is skipped, but an empty pair is still pushed and becomes an
        // empty label.
        if (o > pos) pieces.push_back(desc.substr(pos, o - pos));
        pieces.push_back(desc.substr(o + 1, c - o - 1));
        pos = c + 1;
    }

    // From here on a piece no longer tells whether it stood inside brackets; its separators alone
    // decide. "Get [gem#40#30] now" becomes the label "Get ", the image gem at 40 by 30 and the
    // label " now".
    std::vector<DescPiece> out;
    for (std::string_view piece : pieces) {
        std::vector<std::string_view> parts;
        // "#" wins over ";", so a sprite name in a "#" piece may itself contain ";".
        if (piece.find('#') != std::string_view::npos) {
            parts = SplitText(piece, "#");
        } else if (piece.find(';') != std::string_view::npos) {
            parts = SplitText(piece, ";");
        } else {
            out.push_back(DescPiece{DescPiece::Kind::Label, std::string(piece), 0, 0});
            continue;
        }
        if (parts.size() < 3) continue;  // a split piece of fewer parts is not drawn
        auto width = ParseDecimal32(parts[1]);
        auto height = ParseDecimal32(parts[2]);
        if (!width || !height) {
            // One bad size refuses the whole description, including the pieces already built.
            return TextResult<std::vector<DescPiece>>::Fail("award description " + Quote(desc) +
                                                            ": image " + Quote(piece) +
                                                            " needs a decimal width and height");
        }
        out.push_back(DescPiece{DescPiece::Kind::Image, std::string(parts[0]), *width, *height});
    }
    return TextResult<std::vector<DescPiece>>::Ok(std::move(out));
}

int32_t SignInBadgeCount(int8_t currentDay,
                         const std::vector<std::pair<int8_t, int8_t>>& dayStates) {
    int32_t count = 0;
    for (const auto& [day, state] : dayStates) {
        // With today 3 and states 1:0, 2:1, 3:2, 4:0 the count is 2: day 2 fails on its state and
        // day 4 is still to come.
        if (day <= currentDay && (state == 0 || state == 2)) ++count;
    }
    return count;
}

std::optional<QuizAnswer> SplitQuizAnswer(std::string_view answer) {
    const size_t dot = answer.find('.');
    if (dot == std::string_view::npos) return std::nullopt;
    QuizAnswer out;
    out.letter = std::string(answer.substr(0, dot));
    auto rest = answer.substr(dot + 1);
    // Without a second "." find() returns npos, and substr() then takes all of the rest. "B."
    // gives letter "B" and an empty text.
    out.text = std::string(rest.substr(0, rest.find('.')));
    return out;
}

// Each entry is the byte offset just past one character, so the values rise strictly and suit
// substr(0, n). "aé" takes 1 + 2 bytes and gives 1 and 3; an empty text gives an empty list.
std::vector<size_t> Utf8Prefixes(std::string_view text) {
    std::vector<size_t> out;
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The high bits of the lead byte announce the sequence length. A continuation byte met
        // here matches none of the patterns and counts as 1.
        size_t len = lead < 0x80           ? 1
                     : (lead >> 5) == 0x6  ? 2
                     : (lead >> 4) == 0xE  ? 3
                     : (lead >> 3) == 0x1E ? 4
                                           : 1;
        // A sequence cut short or with a bad continuation byte: the lead byte alone.
        if (i + len > text.size()) len = 1;
        // The length test above has to come first: it keeps i + k inside the text.
        for (size_t k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                len = 1;
                break;
            }
        // len is at least 1 on every path, so the loop advances even through malformed bytes and
        // the last entry equals the text's size.
        i += len;
        out.push_back(i);
    }
    return out;
}

}  // namespace qx::activity
