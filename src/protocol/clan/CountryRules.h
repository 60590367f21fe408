#pragma once

// Rules of the country screens over the cabinet, election, ranking and copy-dungeon records.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace com::tolvo::messages {
class ClanOfficerResponse;
class ClanRankingListResponse;
class ClanRankingResponse;
class ClanFightCopyAward;
class ClanFightCopyInstance;
}  // namespace com::tolvo::messages

namespace qx::clan {

namespace msg = com::tolvo::messages;

// A candidate's share of the votes as a whole percentage, the fraction dropped; 0 for a total of 0.
int32_t VotePercent(int32_t votes, int32_t total);

// The total the election list divides by: the sum of the candidates' votes, 1 when that is 0.
int32_t ElectionVoteTotal(const std::vector<std::shared_ptr<msg::ClanOfficerResponse>>& officers);

// Whether a player on cabinet seat `ownSeat` may ask for candidates of `targetSeat`: only the
// leading seats 1 to 3 act, and only on later seats; seats 2 and 3 do not act on each other.
bool MayAskForCandidates(int32_t ownSeat, int32_t targetSeat);

// The rows of a clan ranking as shown: by slot number, largest first; the player's own row is
// left out when the list holds six rows or more.
std::vector<std::shared_ptr<msg::ClanRankingResponse>> ClanRankingRows(
    const msg::ClanRankingListResponse& list, int32_t ownUserId);

// Copy-dungeon awards as the award screen lists them: by state, lowest first.
void SortCopyAwards(std::vector<std::shared_ptr<msg::ClanFightCopyAward>>& awards);

// The member count of a copy room's entry: "[FF6F6D]" while the room has places left, else
// "[00FF00]", then "num[-]/max".
std::string RoomMemberText(const msg::ClanFightCopyInstance& room);

}  // namespace qx::clan
