/*
 * Picks, orders and reformats tournament records for display. The functions do not call one
 * another and keep no state, so they can run in any order. The list functions return new vectors
 * that share the records through shared_ptr instead of copying them, and WorshipLocally alone
 * writes to the record it is given. Absent lists or texts give an empty result, not an error.
 */
#include "protocol/tournament/TournamentRules.h"

#include <algorithm>

#include "protocol/GeneralFormation.h"
#include "protocol/PlayerAgainstDate.h"
#include "protocol/PlayerCrossServiceRanking.h"
#include "protocol/PreliminaryRound.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/TopWorshipResponse.h"
#include "protocol/UpdateGeneralAttributeResponse.h"
#include "protocol/general/GeneralRecordRules.h"

namespace qx::tournament {

std::vector<FormationPair> FacingFormations(const msg::PreliminaryRound& round, int32_t ownUserId) {
    std::vector<FormationPair> pairs;
    const auto& sides = round.get_PlayerAgainstDateList();
    if (!sides) return pairs;
    std::shared_ptr<msg::PlayerAgainstDate> own, opponent;
    for (const auto& side : *sides) {
        if (side->get_User_id() == ownUserId) {
            // The first side on each branch wins: a repeated own entry or a third player changes
            // nothing.
            if (!own) own = side;
        } else if (!opponent) {
            opponent = side;
        }
    }
    if (!own || !opponent) return pairs;
    const auto& mine = own->get_GeneralFormationList();
    const auto& theirs = opponent->get_GeneralFormationList();
    if (!mine || !theirs) return pairs;
    for (const auto& formation : *mine) {
        for (const auto& candidate : *theirs) {
            if (candidate->get_Against_id() == formation->get_Against_id()) {
                // Candidates are not used up, so two own formations with the same pairing id both
                // face the same opponent formation.
                pairs.emplace_back(formation, candidate);
                break;
            }
        }
    }
    return pairs;
}

CrossServerRankings SplitRankings(
    const std::vector<std::shared_ptr<msg::PlayerCrossServiceRanking>>& rows) {
    CrossServerRankings lists;
    for (const auto& row : rows)
        if (row->get_Type() == 1) lists.warZone.push_back(row);
    // Separate passes put type 2 ahead of type 3 while keeping arrival order within each: types 3,
    // 2, 1, 2 give thisServer 2, 2, 3. Rows of other types are dropped.
    for (const auto& row : rows)
        if (row->get_Type() == 2) lists.thisServer.push_back(row);
    for (const auto& row : rows)
        if (row->get_Type() == 3) lists.thisServer.push_back(row);
    return lists;
}

bool WorshipLocally(msg::TopWorshipResponse& entry) {
    // The state set below makes a second call return false, so an entry is counted once.
    if (entry.get_State() != 0) return false;
    entry.set_Num(
        static_cast<int32_t>(int64_t{entry.get_Num()} + 1));  // wraps like the server's counter
    entry.set_State(1);
    return true;
}

std::optional<LadderResultPanel> LadderResult(int8_t state) {
    const int32_t tens = state / 10;
    const int32_t units = state % 10;
    // Code 23 gives panel 2 with key -3. Codes 20 and 24 fail on the units, and negative codes
    // fail because division keeps their sign.
    if ((tens != 1 && tens != 2) || units < 1 || units > 3) return std::nullopt;
    return LadderResultPanel{tens, tens == 1 ? units : -units};
}

namespace {

constexpr int16_t kAttributeHp = 47;
constexpr int16_t kAttributeMaxHp = 4;

struct HitPoints {
    std::shared_ptr<msg::QX8_GeneralResponse> general;
    int64_t hp;
    int64_t maxHp;
};

// hp / maxHp compared without division; a maximum of 0 or less counts as no share.
bool HigherShare(const HitPoints& a, const HitPoints& b) {
    // Cross-multiplying keeps the comparison exact, and 128 bits hold the product of two 64-bit
    // values. For 30/40 against 50/100 it compares 30 * 100 with 50 * 40, so the first ranks
    // higher.
    const __int128 left =
        a.maxHp > 0 ? static_cast<__int128>(a.hp) * std::max<int64_t>(b.maxHp, 1) : 0;
    const __int128 right =
        b.maxHp > 0 ? static_cast<__int128>(b.hp) * std::max<int64_t>(a.maxHp, 1) : 0;
    return left > right;
}

}  // namespace

std::vector<std::shared_ptr<msg::QX8_GeneralResponse>> LadderGeneralsAfterFight(
    const std::vector<std::shared_ptr<msg::QX8_GeneralResponse>>& generals) {
    std::vector<HitPoints> shown;
    for (const auto& g : generals) {
        if (!g || !g->get_AttributeList() || g->get_AttributeList()->empty()) continue;
        shown.push_back({g, protocol::GeneralAttributeValue(*g, kAttributeHp),
                         protocol::GeneralAttributeValue(*g, kAttributeMaxHp)});
    }
    // The sort must be stable: fallen generals compare as equal, as do equal shares, and both keep
    // their arrival order.
    std::stable_sort(shown.begin(), shown.end(), [](const HitPoints& a, const HitPoints& b) {
        const bool fallenA = a.hp < 1;
        const bool fallenB = b.hp < 1;
        if (fallenA != fallenB) return fallenA;
        return !fallenA && HigherShare(a, b);
    });
    std::vector<std::shared_ptr<msg::QX8_GeneralResponse>> out;
    for (auto& s : shown) out.push_back(std::move(s.general));
    return out;
}

std::pair<std::string, std::string> SplitRankingContent(const std::optional<std::string>& content) {
    if (!content) return {};
    const auto first = content->find('&');
    if (first == std::string::npos) return {*content, std::string()};
    // For "a&b&c" the separators sit at 1 and 3, so the second text has length 3 - 1 - 1 = 1.
    const auto second = content->find('&', first + 1);
    return {content->substr(0, first),
            content->substr(first + 1,
                            second == std::string::npos ? std::string::npos : second - first - 1)};
}

std::string FinalsDisplayName(const std::optional<std::string>& userName) {
    if (!userName) return {};
    const auto first = userName->find('.');
    if (first == std::string::npos) return *userName;
    const auto second = userName->find('.', first + 1);
    // "s1.Ann.x" and "s1.Ann" both give "Ann". A name ending in its only full stop gives an empty
    // text, since substr accepts a start equal to the length.
    return userName->substr(first + 1,
                            second == std::string::npos ? std::string::npos : second - first - 1);
}

}  // namespace qx::tournament
