// Any bytes as a gold tier's description: every text piece is plain text without a picture's
// separators, every picture has the name before its first separator and whole-number sizes
// written in the input, and no piece is made from nothing. The same bytes as a ranking row's
// content: its two parts are the text up to the first "&" and the next part, both within it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "features/tournament/rankings/ExpenditureRankView.h"
#include "features/tournament/rankings/GeneralRankingView.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace qx::features::tournament;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto pieces = ParseDescription(text);
    if (pieces.size() > text.size()) __builtin_trap();
    for (const auto& p : pieces) {
        if (!p.picture) {
            if (p.text.empty() || p.text.find_first_of("#;") != std::string::npos) __builtin_trap();
            if (text.find(p.text) == std::string::npos) __builtin_trap();
            continue;
        }
        if (p.text.find_first_of("#;") != std::string::npos) __builtin_trap();
        if (text.find(p.text) == std::string::npos ||
            text.find(std::to_string(p.width)) == std::string::npos ||
            text.find(std::to_string(p.height)) == std::string::npos)
            __builtin_trap();
    }
    const auto [first, second] = SplitRankingContent(text);
    if (text.compare(0, first.size(), first) != 0) __builtin_trap();
    if (first.size() < text.size() && text[first.size()] != '&') __builtin_trap();
    if (!second.empty() && text.compare(first.size() + 1, second.size(), second) != 0)
        __builtin_trap();
    if (second.find('&') != std::string::npos) __builtin_trap();
    return 0;
}
