// Any bytes as a gold tier's description: every text piece is plain text without a picture's
// separators, every picture has its name before a separator in the input and sizes in bounds,
// and no piece is made from nothing. The same bytes as a ranking row's
// content: its two parts are the text up to the first "&" and the next part, both within it. And
// as a contest entrant's name (its server cut off at the point) and a ladder opponent's name (its
// two halves around the first "#").
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "features/tournament/kingsfight/BattleKingPanels.h"
#include "features/tournament/ladder/LegendOfEmpireGradingResultPanel.h"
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
        // A picture's name ends at its first "#" (at ";" only when it has no "#").
        if (p.text.find('#') != std::string::npos) __builtin_trap();
        if (text.find(p.text + '#') == std::string::npos &&
            text.find(p.text + ';') == std::string::npos)
            __builtin_trap();
        if (p.width < 1 || p.width > kMaxPictureSize || p.height < 1 || p.height > kMaxPictureSize)
            __builtin_trap();
    }
    const auto [first, second] = SplitRankingContent(text);
    if (text.compare(0, first.size(), first) != 0) __builtin_trap();
    if (first.size() < text.size() && text[first.size()] != '&') __builtin_trap();
    if (!second.empty() && text.compare(first.size() + 1, second.size(), second) != 0)
        __builtin_trap();
    if (second.find('&') != std::string::npos) __builtin_trap();
    // A contest name without its server has no point and lies within the name.
    const std::string contest = ContestName(text);
    if (text.find(contest) == std::string::npos) __builtin_trap();
    if (text.find('.') != std::string::npos && contest.find('.') != std::string::npos)
        __builtin_trap();
    // A ladder name's halves put back around their "#" give the name again.
    const auto [before, after] = SplitLadderName(text);
    if (text.find('#') == std::string::npos ? before != text || !after.empty()
                                            : before + "#" + after != text)
        __builtin_trap();
    return 0;
}
