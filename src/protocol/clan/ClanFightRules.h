#pragma once

// Rules the clan-war client applies to the records it keeps: merging a newer point record,
// the orders of troops, battle steps, events and rank awards, and the donation amount.

#include <cstdint>
#include <memory>
#include <vector>

namespace com::tolvo::messages {
class ClanFightPointResponse;
class ClanFightTroopsResponse;
class TroopsAction;
class DonateForces;
class ClanFightEventResponse;
class ClanFightAward;
class QX8_ClanFightMapResponse;
}  // namespace com::tolvo::messages

namespace qx::clan {

namespace msg = com::tolvo::messages;

// Merges a newer record of a point into the one the point table holds. Count-downs, troops,
// leaders, garrison and instance are cleared (flag off) when the newer record lacks them; the
// clan, state, counts and texts keep their old values; the point's identity fields never change
// after the first record. References are shared with `newer`, not copied.
void MergePoint(msg::ClanFightPointResponse& held, const msg::ClanFightPointResponse& newer);

// Two troop records stand for the same troop when owner and troop id are both equal.
bool SameTroop(const msg::ClanFightTroopsResponse& a, const msg::ClanFightTroopsResponse& b);

using TroopList = std::vector<std::shared_ptr<msg::ClanFightTroopsResponse>>;

// A battle's waiting queue: player troops (kinds 0 and 3) before the others, then by join time.
void SortWaitingQueue(TroopList& queue);

// The player's troop lists: troops without a point first, then dead ones, then by total
// fighting power, highest first.
void SortOwnTroops(TroopList& troops);

// Steps of a point battle in playing order: removals (kind 3) first, then by sequence number.
void SortBattleSteps(std::vector<std::shared_ptr<msg::TroopsAction>>& steps);

// The most the player can donate now, in whole steps of the record's donation step.
struct DonationOffer {
    int32_t amount = 0;        // what the donation buttons may go up to
    bool capReached = false;   // today's donations are at or over the daily cap
    bool lacksForces = false;  // the player holds less than one step
};
DonationOffer MaxDonation(const msg::DonateForces& state, int32_t playerForces);

// The event list: by time until the event, then by event id, both ascending.
void SortEvents(std::vector<std::shared_ptr<msg::ClanFightEventResponse>>& events);

// Rank awards: claimable first, claimed last, the others by their state, higher first.
int32_t RankAwardSortKey(const msg::ClanFightAward& award);
void SortRankAwards(std::vector<std::shared_ptr<msg::ClanFightAward>>& awards);

// The scripted first clan war: a whole-map answer (kind 0) with 1 to 9 points.
bool StartsScriptedFirstWar(const msg::QX8_ClanFightMapResponse& response);

// In the scripted first war the server sends placeholders: clan -1 is the player's clan and -2
// the enemy clan (3 minus the player's, at least 1), points 2, 3 and 28 are the player's, and the
// troop owner 11016 is the player. Rewrites them in the response's points, the single point's troop
// maps, the troop lists, the single troop and the first-fight award, through the setters.
void RewriteFirstWarPlaceholders(msg::QX8_ClanFightMapResponse& response, int32_t playerClan,
                                 int32_t playerUserId);

}  // namespace qx::clan
