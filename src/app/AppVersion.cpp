#include "app/AppVersion.h"

#include <charconv>
#include <string>

#include "base/Exception.h"

namespace qx {

std::vector<int32_t> AppVersion::Parse(std::string_view text) {
    std::vector<int32_t> pieces;
    std::size_t start = 0;
    for (int index = 1;; ++index) {
        const auto dot = text.find('.', start);
        const auto piece = text.substr(start, dot == std::string_view::npos ? dot : dot - start);
        int32_t value = 0;
        const char* end = piece.data() + piece.size();
        auto [ptr, ec] = std::from_chars(piece.data(), end, value);
        const bool digitsOnly =
            !piece.empty() && piece.find_first_not_of("0123456789") == std::string_view::npos;
        if (!digitsOnly || ec != std::errc() || ptr != end)
            throw FormatException("The version '" + std::string(text) + "' is malformed: piece " +
                                  std::to_string(index) + " '" + std::string(piece) +
                                  "' is not a decimal number below 2^31.");
        pieces.push_back(value);
        if (dot == std::string_view::npos) return pieces;
        start = dot + 1;
    }
}

int AppVersion::Compare(std::string_view a, std::string_view b) {
    if (a.empty() || b.empty()) {
        // A malformed side is an error even when the other is unknown.
        if (!a.empty()) Parse(a);
        if (!b.empty()) Parse(b);
        return 0;
    }
    const auto va = Parse(a);
    const auto vb = Parse(b);
    for (std::size_t i = 0; i < va.size() || i < vb.size(); ++i) {
        const int32_t x = i < va.size() ? va[i] : 0;
        const int32_t y = i < vb.size() ? vb[i] : 0;
        if (x != y) return x > y ? 1 : -1;
    }
    return 0;
}

}  // namespace qx
