#pragma once
// The chat's rules that need no screen: what refuses a line, how configured names and colours
// read, and where a mini-box line may be cut.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Math.h"

namespace qx::features::social {

struct ChatSendRules {
    static constexpr int32_t kMinLevel = 15;
    static constexpr size_t kMaxUnits = 50;
    static constexpr int8_t kReadOnly = 5;
    // Hints of a refusal.
    static constexpr int32_t kLevelHint = 6111, kLongHint = 6112, kReadOnlyHint = 6113,
                             kEmptyHint = 6114;
    // The hint refusing the line, 0 when it may be sent. The level is asked first, then the
    // text, then the channel.
    static int32_t Refusal(int32_t level, std::string_view text, int32_t channelType);
};

// A configured name up to its line-break mark (a backslash and "n", as written).
std::string NameBeforeBreak(std::string_view name);
// Six hexadecimal digits RRGGBB with alpha 1; transparent black for anything else.
engine::Color ParseChannelColour(std::string_view rrggbb);

// The first `visibleUnits` UTF-16 units of what `text` shows (counted as the text without its
// tags reads), with its markup: a tag is kept whole, a surrogate pair or an escaped bracket is
// never split. "..." follows unless nothing but blanks is left.
std::string CutShownText(std::string_view text, size_t visibleUnits);

}  // namespace qx::features::social
