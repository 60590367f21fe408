/*
 * Decodes separator texts and numeric codes of session, notice and social records into small
 * structs and enums. The text functions cut with PartOf or find and pass number pieces to
 * ParseWhole; ParseChildOffsets builds on ParsePositionPair for its inner "x&y" part. Failure
 * shows as an empty optional, an unset member or a skipped entry, not as an exception. Everything
 * here works on its arguments alone, and results that hold text own a copy of it.
 */
#include "protocol/session/SessionTexts.h"

#include <charconv>

namespace qx::session {
namespace {

template <class T>
std::optional<T> ParseWhole(std::string_view text) {
    if (text.empty()) return std::nullopt;
    // from_chars takes a leading "-" but no "+" and no blanks, which is the form we accept.
    T value{};
    // For float the default format also reads fractions and exponents, such as "1.5" or "1e3". The
    // check on end refuses text with anything left over, such as "12px".
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Part `index` of `text` split at `sep`; none when the text has fewer parts.
std::optional<std::string_view> PartOf(std::string_view text, char sep, size_t index) {
    // For "a&b&c" and index 1 the loop moves start to 2, and the next separator at 3 ends the part
    // "b". Index 0 gives a part even for an empty text, which callers rely on when they
    // dereference it unchecked.
    size_t start = 0;
    for (size_t i = 0; i < index; ++i) {
        const size_t at = text.find(sep, start);
        if (at == std::string_view::npos) return std::nullopt;
        start = at + 1;
    }
    const size_t end = text.find(sep, start);
    return text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

std::string_view Trim(std::string_view text) {
    constexpr std::string_view kSpace = " \t\r\n";
    const size_t from = text.find_first_not_of(kSpace);
    // Once a character that is not blank is known to exist, find_last_not_of below must find one
    // too, so the length cannot wrap.
    if (from == std::string_view::npos) return {};
    return text.substr(from, text.find_last_not_of(kSpace) - from + 1);
}

}  // namespace

std::optional<int32_t> ParseInt32Text(std::string_view text) { return ParseWhole<int32_t>(text); }
std::optional<int64_t> ParseInt64Text(std::string_view text) { return ParseWhole<int64_t>(text); }

// "Buy <size=20>now</size>" gives main "Buy" and second "now". Only the main label is trimmed, and
// only when the marker is present.
NoticeLabel SplitNoticeLabel(std::string_view funcName) {
    constexpr std::string_view kOpen = "<size=";
    constexpr std::string_view kClose = "</size>";
    NoticeLabel label;
    const size_t marker = funcName.find(kOpen);
    if (marker == std::string_view::npos) {
        label.main = std::string(funcName);
        return label;
    }
    label.main = std::string(Trim(funcName.substr(0, marker)));
    // Set before the closing parts are looked for, so that broken markup still yields an empty
    // second label; no value at all means that the marker is absent.
    label.second = std::string();
    const size_t gt = funcName.find('>', marker + kOpen.size());
    if (gt == std::string_view::npos) return label;
    const size_t close = funcName.find(kClose, gt + 1);
    if (close == std::string_view::npos) return label;
    label.second = std::string(funcName.substr(gt + 1, close - gt - 1));
    return label;
}

SizePair ParseSizePair(std::string_view text) {
    SizePair size;
    if (text.empty()) return size;
    // "40&" gives a width of 40 and no height, and "&30" the reverse; a bad side does not discard
    // the other.
    size.width = ParseInt32Text(PartOf(text, '&', 0).value_or(std::string_view()));
    if (auto h = PartOf(text, '&', 1)) size.height = ParseInt32Text(*h);
    return size;
}

std::optional<PositionPair> ParsePositionPair(std::string_view text) {
    // Part 1 is tested first because it is missing exactly when there is no "&"; part 0 then
    // exists for certain and can be dereferenced.
    auto y = PartOf(text, '&', 1);
    if (!y) return std::nullopt;
    return PositionPair{ParseWhole<float>(*PartOf(text, '&', 0)), ParseWhole<float>(*y)};
}

// "5:1&2##6:3&x#7:4&5" gives the offsets of 5 and 7: the empty entry has no ":" and the entry of 6
// has no number for y.
std::vector<ChildOffset> ParseChildOffsets(std::string_view text) {
    std::vector<ChildOffset> out;
    for (size_t i = 0;; ++i) {
        auto entry = PartOf(text, '#', i);
        if (!entry) break;
        auto id = PartOf(*entry, ':', 0);
        auto value = PartOf(*entry, ':', 1);
        if (!value) continue;
        auto parsedId = ParseInt32Text(*id);
        auto pos = ParsePositionPair(*value);
        // The order matters: pos must be known to hold a pair before its x and y are looked at.
        if (!parsedId || !pos || !pos->x || !pos->y) continue;
        out.push_back({*parsedId, *pos->x, *pos->y});
    }
    return out;
}

std::vector<std::string> SplitLabelColours(std::string_view text) {
    // Without this an empty text would come back as one empty colour instead of none.
    if (text.empty()) return {};
    auto second = PartOf(text, '&', 1);
    if (!second) return {std::string(text)};
    return {std::string(*PartOf(text, '&', 0)), std::string(*second)};
}

std::optional<std::pair<std::string, std::string>> SplitInfoLine(std::string_view line) {
    const size_t first = line.find('#');
    if (first == std::string_view::npos) return std::nullopt;
    // The second cut is made in the rest, so "Lv#5#x" gives "Lv" and "5"; without a second "#" the
    // whole rest is taken.
    std::string_view rest = line.substr(first + 1);
    return std::make_pair(std::string(line.substr(0, first)),
                          std::string(rest.substr(0, rest.find('#'))));
}

std::optional<std::string> QuestProgressPart(std::string_view progressDesc) {
    const size_t first = progressDesc.find(':');
    if (first == std::string_view::npos) return std::nullopt;
    std::string_view rest = progressDesc.substr(first + 1);
    return std::string(rest.substr(0, rest.find(':')));
}

ConfirmAction ConfirmActionOf(int8_t requestType) {
    switch (requestType) {
        case 1:
        case 2:
            return ConfirmAction::SendAnswer;
        case 3:
            return ConfirmAction::CloseOnly;
        case 4:
            return ConfirmAction::Replay;
        case 5:
            return ConfirmAction::SendAnswerTarget;
        case 11:
        case -2:
            return ConfirmAction::Relogin;
        case 12:
        case -3:
            return ConfirmAction::ExitGame;
        case 20:
        case -1:
            return ConfirmAction::OpenWeb;
        default:
            return ConfirmAction::Callback;
    }
}

std::optional<std::string> ConfirmWebAddress(std::string_view content) {
    // Text that follows the address stays in the result, since nothing here looks for its end.
    const size_t at = content.find("http://");
    if (at == std::string_view::npos) return std::nullopt;
    return std::string(content.substr(at));
}

ChatBatchKind ChatBatchKindOf(int8_t chatType) {
    // A negative code becomes a large one, for example -1 becomes 255, and ends as Ignored.
    switch (static_cast<uint8_t>(chatType)) {
        case 0:
        case 1:
            return ChatBatchKind::Add;
        case 2:
            return ChatBatchKind::Amend;
        case 100:
            return ChatBatchKind::AmendPrivate;
        case 101:
            return ChatBatchKind::SyncOffline;
        default:
            return ChatBatchKind::Ignored;
    }
}

// Attributes are found by exclusion: a further value key has to be added here, or PrestigeGains
// would report its rise as an attribute gain.
bool IsPrestigeAttributeKey(int8_t key) {
    return key != kPrestigeLevelKey && key != kPrestigePointsKey && key != kPrestigeNeededKey &&
           key != kPrestigeShownNumberKey;
}

}  // namespace qx::session
