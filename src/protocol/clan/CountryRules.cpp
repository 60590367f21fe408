/*
 * Computes vote shares, seat permissions, list orders and a member count text for the country
 * screens. ElectionVoteTotal supplies the divisor for VotePercent and avoids 0, so a list without
 * votes shows 0 percent throughout. ClanRankingRows hands back a new list, while SortCopyAwards
 * reorders the one it is given.
 */
#include "protocol/clan/CountryRules.h"

#include <algorithm>

#include "protocol/ClanFightCopyAward.h"
#include "protocol/ClanFightCopyInstance.h"
#include "protocol/ClanOfficerResponse.h"
#include "protocol/ClanRankingListResponse.h"
#include "protocol/ClanRankingResponse.h"

namespace qx::clan {

int32_t VotePercent(int32_t votes, int32_t total) {
    if (total == 0) return 0;
    // Multiplies before dividing, as 1 of 3 votes would otherwise give 0 instead of 33, and in 64
    // bits, as the product could exceed 32.
    return static_cast<int32_t>(int64_t{votes} * 100 / total);
}

int32_t ElectionVoteTotal(const std::vector<std::shared_ptr<msg::ClanOfficerResponse>>& officers) {
    int64_t sum = 0;
    for (const auto& officer : officers) sum += officer->get_Vote_num();
    if (sum == 0) return 1;
    // The sum is built in 64 bits and then held at the 32-bit limits, so a huge total cannot wrap
    // to a wrong sign.
    return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

bool MayAskForCandidates(int32_t ownSeat, int32_t targetSeat) {
    if (ownSeat < 1 || ownSeat > 3 || ownSeat >= targetSeat) return false;
    const bool ownSecond = ownSeat == 2 || ownSeat == 3;
    const bool targetSecond = targetSeat == 2 || targetSeat == 3;
    // Seats 2 and 3 count as one rank. Only seat 2 asking for seat 3 is refused here, since 3
    // asking for 2 already failed above; seat 3 asking for 4 is allowed.
    return !(ownSecond && targetSecond);
}

std::vector<std::shared_ptr<msg::ClanRankingResponse>> ClanRankingRows(
    const msg::ClanRankingListResponse& list, int32_t ownUserId) {
    std::vector<std::shared_ptr<msg::ClanRankingResponse>> rows;
    // Copies the pointers, so sorting and erasing leave the record's own list as it was.
    if (const auto& source = list.get_ListRanking()) rows = *source;
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        return a->get_Clan_ranking_id() > b->get_Clan_ranking_id();
    });
    // The size is taken with the player's row included: six rows shrink to five, while five rows
    // keep it.
    if (rows.size() >= 6) {
        auto own = std::find_if(rows.begin(), rows.end(),
                                [&](const auto& row) { return row->get_UserId() == ownUserId; });
        if (own != rows.end()) rows.erase(own);
    }
    return rows;
}

void SortCopyAwards(std::vector<std::shared_ptr<msg::ClanFightCopyAward>>& awards) {
    std::stable_sort(awards.begin(), awards.end(),
                     [](const auto& a, const auto& b) { return a->get_State() < b->get_State(); });
}

std::string RoomMemberText(const msg::ClanFightCopyInstance& room) {
    // A count equal to or above the maximum counts as full.
    const bool placesLeft = room.get_Num() < room.get_Max_num();
    return std::string(placesLeft ? "[FF6F6D]" : "[00FF00]") + std::to_string(room.get_Num()) +
           "[-]/" + std::to_string(room.get_Max_num());
}

}  // namespace qx::clan
