#pragma once

// Values that session, notice and social records carry in an encoded form: texts with
// separators, numbers in text, and codes with aliases. Malformed texts give no value rather
// than a zero, so a caller can tell "absent" from "0".

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qx::session {

// A whole decimal number in text: optional "-", digits only, within int32 range.
std::optional<int32_t> ParseInt32Text(std::string_view text);
std::optional<int64_t> ParseInt64Text(std::string_view text);

// Button label of an operation notice. Without "<size=" the whole text is the main label;
// with it, the trimmed text before the marker is the main label and the text between the
// marker's ">" and "</size>" a second label (empty when either is missing).
struct NoticeLabel {
    std::string main;
    std::optional<std::string> second;
};
NoticeLabel SplitNoticeLabel(std::string_view funcName);

// "w&h" sizes (icon, background): each side that is a whole number counts on its own.
struct SizePair {
    std::optional<int32_t> width;
    std::optional<int32_t> height;
};
SizePair ParseSizePair(std::string_view text);

// "x&y" positions (button offsets) as decimals, each side on its own; none when the text has
// no "&". Parts after a second "&" are not read.
struct PositionPair {
    std::optional<float> x;
    std::optional<float> y;
};
std::optional<PositionPair> ParsePositionPair(std::string_view text);

// Child element positions: entries separated by "#", each "id:x&y". An entry without its
// parts or numbers is skipped on its own.
struct ChildOffset {
    int32_t elementId = 0;
    float x = 0;
    float y = 0;
};
std::vector<ChildOffset> ParseChildOffsets(std::string_view text);

// Label colour: one colour, or two separated by "&" for a top-to-bottom gradient (parts
// after a second "&" are not read).
std::vector<std::string> SplitLabelColours(std::string_view text);

// One line of the level-up information block: the first two texts that "#" separates. A line
// without "#" leaves its label pair as it was (no value).
std::optional<std::pair<std::string, std::string>> SplitInfoLine(std::string_view line);

// Quest progress text: the second colon-separated part; no colon, no text to show.
std::optional<std::string> QuestProgressPart(std::string_view progressDesc);

// What the OK button of a confirmation does when it runs no goto command. The negative codes
// are aliases: -1 of 20, -2 of 11, -3 of 12; codes without an action end in the callback.
enum class ConfirmAction {
    Callback,          // 0 and every code without an action of its own
    SendAnswer,        // 1, 2: answer with target 0
    CloseOnly,         // 3
    Replay,            // 4: replay of fight uiID
    SendAnswerTarget,  // 5: answer with target uiID
    Relogin,           // 11, -2
    ExitGame,          // 12, -3
    OpenWeb,           // 20, -1
};
ConfirmAction ConfirmActionOf(int8_t requestType);

// Address that the web-page action opens: the content from its first "http://" on.
std::optional<std::string> ConfirmWebAddress(std::string_view content);

// What a chat batch asks for; the code is compared as an unsigned byte.
enum class ChatBatchKind { Add, Amend, AmendPrivate, SyncOffline, Ignored };
ChatBatchKind ChatBatchKindOf(int8_t chatType);

// Ids of cooldowns made by the client: bit 31 of the caller's id inverted (both ways).
constexpr int32_t ClientCooldownId(int32_t id) {
    return static_cast<int32_t>(static_cast<uint32_t>(id) ^ 0x80000000u);
}
inline constexpr int8_t kClientCooldownState = 127;

// Prestige entries: value keys of one level with their meaning; every other key is an
// attribute of the level.
inline constexpr int8_t kPrestigeLevelKey = 50;
inline constexpr int8_t kPrestigePointsKey = 60;
inline constexpr int8_t kPrestigeNeededKey = 61;
inline constexpr int8_t kPrestigeShownNumberKey = 62;
bool IsPrestigeAttributeKey(int8_t key);

// Attribute gains between the old and the new entry of the current level: a key whose value
// rose by at least 1 gains the difference; a key new in the entry gains its value when that is
// at least 1. Differences are taken in 64 bits, so extreme values cannot overflow. Works on
// any map of byte keys to i32 values with find() and iteration over (key, value) pairs.
template <class Entry>
std::map<int8_t, int64_t> PrestigeGains(const Entry& oldEntry, const Entry& newEntry) {
    std::map<int8_t, int64_t> gains;
    for (const auto& [key, value] : newEntry) {
        if (!IsPrestigeAttributeKey(key)) continue;
        auto old = oldEntry.find(key);
        const int64_t gain = old == oldEntry.end()
                                 ? static_cast<int64_t>(value)
                                 : static_cast<int64_t>(value) - static_cast<int64_t>(old->second);
        if (gain >= 1) gains[key] = gain;
    }
    return gains;
}

}  // namespace qx::session
