#pragma once

// Rules the contest and ranking screens apply to the tournament records: facing formations,
// the split of the cross-server ranking, worship, the ladder's challenge outcome and the two
// texts of a general ranking row.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace com::tolvo::messages {
class PreliminaryRound;
class GeneralFormation;
class PlayerCrossServiceRanking;
class TopWorshipResponse;
class QX8_GeneralResponse;
}  // namespace com::tolvo::messages

namespace qx::tournament {

namespace msg = com::tolvo::messages;

using FormationPair =
    std::pair<std::shared_ptr<msg::GeneralFormation>, std::shared_ptr<msg::GeneralFormation>>;

// Each of the player's formations, in list order, facing the opponent's first formation with
// the same pairing id; formations without a partner are left out.
std::vector<FormationPair> FacingFormations(const msg::PreliminaryRound& round, int32_t ownUserId);

// The two ranking lists of the cross-server contest: the war-zone ranking (rows of type 1, in
// arrival order) and this server's ranking (type 2 rows, then type 3 rows).
struct CrossServerRankings {
    std::vector<std::shared_ptr<msg::PlayerCrossServiceRanking>> warZone;
    std::vector<std::shared_ptr<msg::PlayerCrossServiceRanking>> thisServer;
};
CrossServerRankings SplitRankings(
    const std::vector<std::shared_ptr<msg::PlayerCrossServiceRanking>>& rows);

// Worshipping an entry the player has not worshipped yet counts at once, without an answer.
// Returns whether the entry changed.
bool WorshipLocally(msg::TopWorshipResponse& entry);

// The result panel that a ladder challenge outcome opens: panel 1 for codes 11 to 13 and panel 2
// for 21 to 23; the text key is +units on the first panel and -units on the second.
struct LadderResultPanel {
    int32_t panel = 0;
    int32_t textKey = 0;
};
std::optional<LadderResultPanel> LadderResult(int8_t state);

// The player's generals after a ladder fight as the result panel lists them: fallen generals
// (hp below 1) first, the others by their remaining share of hit points, highest first; a
// general without attributes is left out. Hit points are the general attributes 47 (hp) and
// 4 (maxHp), 64-bit values where given.
std::vector<std::shared_ptr<msg::QX8_GeneralResponse>> LadderGeneralsAfterFight(
    const std::vector<std::shared_ptr<msg::QX8_GeneralResponse>>& generals);

// The two texts of a general ranking row, joined by "&" in its content; missing parts are empty
// and parts after the second are ignored.
std::pair<std::string, std::string> SplitRankingContent(const std::optional<std::string>& content);

// An entrant's name as the cross-server finals pairings show it: split at full stops, the second
// piece when there are several, else the whole name.
std::string FinalsDisplayName(const std::optional<std::string>& userName);

}  // namespace qx::tournament
