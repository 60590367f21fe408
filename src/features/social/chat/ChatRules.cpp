/*
 * Decides whether a chat line may be sent, reads configured channel names and colours, and
 * shortens a line for the mini box. The functions keep no state and stand alone, except that
 * CutShownText walks its text with the local Sequence helper. Text is held as UTF-8, while limits
 * are counted in UTF-16 units.
 */
#include "features/social/chat/ChatRules.h"

#include <cctype>

#include "base/Utf16.h"
#include "ui/framework/QXColorDict.h"
#include "ui/toolkit/emoji/UIEmojiText.h"

namespace qx::features::social {

int32_t ChatSendRules::Refusal(int32_t level, std::string_view text, int32_t channelType) {
    if (level < kMinLevel) return kLevelHint;
    if (text.empty()) return kEmptyHint;
    // Units are counted, not characters: 25 emoji that are surrogate pairs make 50 units and pass,
    // a 26th makes 52 and is refused.
    if (utf16::Length(text) > kMaxUnits) return kLongHint;
    if (channelType == kReadOnly) return kReadOnlyHint;
    return 0;
}

std::string NameBeforeBreak(std::string_view name) {
    const size_t at = name.find("\\n");
    return std::string(at == std::string_view::npos ? name : name.substr(0, at));
}

engine::Color ParseChannelColour(std::string_view rrggbb) {
    const auto rgb = rrggbb.size() == 6 ? ColorDict::ParseHex(rrggbb) : std::nullopt;
    return rgb ? ColorDict::GetColor(*rgb, 1.f) : engine::Color(0, 0, 0, 0);
}

namespace {
// Bytes of the UTF-8 sequence starting at `at`, and the UTF-16 units it reads as (counted as the
// rest of the client counts them, a stray byte as one).
std::pair<size_t, size_t> Sequence(std::string_view text, size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    size_t bytes = 1;
    if (lead >= 0xF0)
        bytes = 4;
    else if (lead >= 0xE0)
        bytes = 3;
    else if (lead >= 0xC0)
        bytes = 2;
    // A sequence cut short or with a wrong continuation byte counts as one byte, so the caller's
    // index moves on and stays inside the text.
    if (at + bytes > text.size()) bytes = 1;
    for (size_t k = 1; k < bytes; ++k)
        if ((static_cast<unsigned char>(text[at + k]) & 0xC0) != 0x80) {
            bytes = 1;
            break;
        }
    return {bytes, utf16::Length(text.substr(at, bytes))};
}
}  // namespace

std::string CutShownText(std::string_view text, size_t visibleUnits) {
    std::string out;
    size_t shown = 0;
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '[') {
            if (i + 1 < text.size() && text[i + 1] == '[') {
                if (shown + 2 > visibleUnits) break;
                out += "[[";
                shown += 2;
                i += 2;
                continue;
            }
            size_t at = i;
            // A tag adds nothing to the shown count, so one that follows the last visible unit is
            // still kept.
            if (UIEmojiText::ParseSymbol(text, at)) {
                out.append(text.substr(i, at - i));
                i = at;
                continue;
            }
        }
        const auto [bytes, units] = Sequence(text, i);
        // For "a" and a surrogate pair, a limit of 3 keeps both; a limit of 2 keeps only "a".
        if (shown + units > visibleUnits) break;
        out.append(text.substr(i, bytes));
        shown += units;
        i += bytes;
    }
    const std::string plain = UIEmojiText::StripSymbols(out);
    bool blank = true;
    for (char c : plain)
        if (!std::isspace(static_cast<unsigned char>(c))) blank = false;
    if (!blank) out += "...";
    return out;
}

}  // namespace qx::features::social
