#include "protocol/session/SessionTexts.h"

#include <charconv>

namespace qx::session {
namespace {

template <class T>
std::optional<T> ParseWhole(std::string_view text) {
    if (text.empty()) return std::nullopt;
    // from_chars takes a leading "-" but no "+" and no blanks, which is the form we accept.
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<int32_t> ParseInt32Text(std::string_view text) { return ParseWhole<int32_t>(text); }
std::optional<int64_t> ParseInt64Text(std::string_view text) { return ParseWhole<int64_t>(text); }

NoticeLabel SplitNoticeLabel(std::string_view funcName) {
    constexpr std::string_view kOpen = "<size=";
    constexpr std::string_view kClose = "</size>";
    NoticeLabel label;
    const size_t marker = funcName.find(kOpen);
    if (marker == std::string_view::npos) {
        label.main = std::string(funcName);
        return label;
    }
    label.main = std::string(funcName.substr(0, marker));
    const size_t gt = funcName.find('>', marker + kOpen.size());
    if (gt == std::string_view::npos) {
        label.second = std::string();
        return label;
    }
    std::string_view rest = funcName.substr(gt + 1);
    label.second = std::string(rest.substr(0, rest.find(kClose)));
    return label;
}

std::optional<std::pair<int32_t, int32_t>> ParseNumberPair(std::string_view text) {
    const size_t amp = text.find('&');
    if (amp == std::string_view::npos) return std::nullopt;
    auto a = ParseInt32Text(text.substr(0, amp));
    auto b = ParseInt32Text(text.substr(amp + 1));
    if (!a || !b) return std::nullopt;
    return std::make_pair(*a, *b);
}

std::optional<std::vector<ChildOffset>> ParseChildOffsets(std::string_view text) {
    std::vector<ChildOffset> out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t hash = text.find('#', start);
        if (hash == std::string_view::npos) hash = text.size();
        std::string_view entry = text.substr(start, hash - start);
        start = hash + 1;
        if (entry.empty()) continue;
        const size_t colon = entry.find(':');
        if (colon == std::string_view::npos) return std::nullopt;
        auto id = ParseInt32Text(entry.substr(0, colon));
        auto pos = ParseNumberPair(entry.substr(colon + 1));
        if (!id || !pos) return std::nullopt;
        out.push_back({*id, pos->first, pos->second});
    }
    return out;
}

std::vector<std::string> SplitLabelColours(std::string_view text) {
    if (text.empty()) return {};
    const size_t amp = text.find('&');
    if (amp == std::string_view::npos) return {std::string(text)};
    return {std::string(text.substr(0, amp)), std::string(text.substr(amp + 1))};
}

std::optional<std::pair<std::string, std::string>> SplitInfoLine(std::string_view line) {
    const size_t first = line.find('#');
    if (first == std::string_view::npos) return std::nullopt;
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
    const size_t at = content.find("http://");
    if (at == std::string_view::npos) return std::nullopt;
    return std::string(content.substr(at));
}

ChatBatchKind ChatBatchKindOf(int8_t chatType) {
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

bool IsPrestigeAttributeKey(int8_t key) {
    return key != kPrestigeLevelKey && key != kPrestigePointsKey && key != kPrestigeNeededKey &&
           key != kPrestigeShownNumberKey;
}

}  // namespace qx::session
