/*
 * Strict number parsing and splitting for texts in protocol records; the split pieces are views
 * into the caller's text and must not outlive it.
 */
#include "protocol/item/TextResult.h"

#include <charconv>

namespace qx::protocol {

namespace {

template <class T>
std::optional<T> ParseWhole(std::string_view text) {
    if (text.empty()) return std::nullopt;
    T value{};
    const char* first = text.data();
    const char* last = text.data() + text.size();
    auto [end, ec] = std::from_chars(first, last, value, 10);
    // A number out of range sets ec, and a leftover such as the "a" in "12a" leaves end short of
    // last; both are refused.
    if (ec != std::errc() || end != last) return std::nullopt;
    return value;
}

}  // namespace

std::optional<int32_t> ParseDecimal32(std::string_view text) { return ParseWhole<int32_t>(text); }

std::optional<int64_t> ParseDecimal64(std::string_view text) { return ParseWhole<int64_t>(text); }

std::vector<std::string_view> SplitText(std::string_view text, std::string_view sep) {
    std::vector<std::string_view> parts;
    // An empty sep would match at start each time without moving on, and the loop below would
    // never end.
    if (sep.empty()) {
        parts.push_back(text);
        return parts;
    }
    size_t start = 0;
    while (true) {
        size_t at = text.find(sep, start);
        if (at == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + sep.size();
    }
}

}  // namespace qx::protocol
