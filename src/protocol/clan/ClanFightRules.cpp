/*
 * Maintains clan-war records in place: it merges point updates, orders lists, works out a donation
 * limit and replaces the ids of the scripted first war. For that war the caller first asks
 * StartsScriptedFirstWar and then runs RewriteFirstWarPlaceholders, which does not check by itself
 * whether the response is a scripted one. The sorts are stable, so entries with equal keys keep
 * their arrival order and sorting again changes nothing. Their comparisons dereference the
 * entries, so a list must hold no null entry when it is sorted.
 */
#include "protocol/clan/ClanFightRules.h"

#include <algorithm>

#include "protocol/ClanFightAward.h"
#include "protocol/ClanFightEventResponse.h"
#include "protocol/ClanFightFirstFightAward.h"
#include "protocol/ClanFightPointResponse.h"
#include "protocol/ClanFightTroopsResponse.h"
#include "protocol/DonateForces.h"
#include "protocol/QX8_ClanFightMapResponse.h"
#include "protocol/TroopsAction.h"

namespace qx::clan {

// Fields that an update without them leaves as the table holds them.
#define QX_KEEP_UNLESS_SET(wire, Prop) \
    if (newer.__isset.wire) held.set_##Prop(newer.get_##Prop())

// Fields that an update without them clears, flag included: count-downs, troops, leaders and
// garrison describe the moment of the update.
#define QX_CLEAR_UNLESS_SET(wire, Prop)      \
    if (newer.__isset.wire) {                \
        held.set_##Prop(newer.get_##Prop()); \
    } else {                                 \
        held.set_##Prop({});                 \
        held.__isset.wire = false;           \
    }

// Each field follows the presence flag of the newer record and goes through the setter of the held
// one. A new field has to be put in one of the two groups below, or updates to it are ignored.
void MergePoint(msg::ClanFightPointResponse& held, const msg::ClanFightPointResponse& newer) {
    // The flag counts, not the value: a clan that arrives as 0 replaces a held 5, while an update
    // without a clan leaves the 5.
    QX_KEEP_UNLESS_SET(clan_id, Clan_id);
    QX_KEEP_UNLESS_SET(level, Level);
    QX_KEEP_UNLESS_SET(state, State);
    QX_KEEP_UNLESS_SET(fireEffect, FireEffect);
    QX_KEEP_UNLESS_SET(fightLineNum, FightLineNum);
    QX_KEEP_UNLESS_SET(mass, Mass);
    QX_KEEP_UNLESS_SET(attack_troops, Attack_troops);
    QX_KEEP_UNLESS_SET(defend_troops, Defend_troops);
    QX_KEEP_UNLESS_SET(npc_num, Npc_num);
    QX_KEEP_UNLESS_SET(npc_max_num, Npc_max_num);
    QX_KEEP_UNLESS_SET(description, Description);
    QX_KEEP_UNLESS_SET(pointFightingDesc, PointFightingDesc);
    QX_KEEP_UNLESS_SET(pointIcon, PointIcon);
    QX_KEEP_UNLESS_SET(listAward, ListAward);

    // From here on absence is information too: a held count-down of 30 becomes 0 when the update
    // carries no time. The macro drops the flag after calling the setter, so the flag ends up off
    // whatever the setter does to it.
    QX_CLEAR_UNLESS_SET(time, Time);
    QX_CLEAR_UNLESS_SET(attackTroopsMap, AttackTroopsMap);
    QX_CLEAR_UNLESS_SET(defendTroopsMap, DefendTroopsMap);
    QX_CLEAR_UNLESS_SET(eventName, EventName);
    QX_CLEAR_UNLESS_SET(cdTime, CdTime);
    QX_CLEAR_UNLESS_SET(isLink, IsLink);
    QX_CLEAR_UNLESS_SET(firstFightAwardIcon, FirstFightAwardIcon);
    QX_CLEAR_UNLESS_SET(isCanReceiveAward, IsCanReceiveAward);
    QX_CLEAR_UNLESS_SET(btnCDTime, BtnCDTime);
    QX_CLEAR_UNLESS_SET(showHelpCDTime, ShowHelpCDTime);
    QX_CLEAR_UNLESS_SET(isShowFirstFightAwardMenu, IsShowFirstFightAwardMenu);
    QX_CLEAR_UNLESS_SET(isMaskEventNpc, IsMaskEventNpc);
    QX_CLEAR_UNLESS_SET(defendLeader, DefendLeader);
    QX_CLEAR_UNLESS_SET(attackLeader, AttackLeader);
    QX_CLEAR_UNLESS_SET(instanceId, InstanceId);
    QX_CLEAR_UNLESS_SET(attackLeaderList, AttackLeaderList);
    QX_CLEAR_UNLESS_SET(garrison_players, Garrison_players);
    QX_CLEAR_UNLESS_SET(garrison_troops, Garrison_troops);
    QX_CLEAR_UNLESS_SET(official_num, Official_num);
    QX_CLEAR_UNLESS_SET(official_max, Official_max);
    QX_CLEAR_UNLESS_SET(mercenary_num, Mercenary_num);
    QX_CLEAR_UNLESS_SET(mercenary_max, Mercenary_max);
    QX_CLEAR_UNLESS_SET(officalName, OfficalName);
    // pointName, pointType, attackNumber, defendNumber and templateID stay as first received.
}

#undef QX_KEEP_UNLESS_SET
#undef QX_CLEAR_UNLESS_SET

bool SameTroop(const msg::ClanFightTroopsResponse& a, const msg::ClanFightTroopsResponse& b) {
    return a.get_User_id() == b.get_User_id() && a.get_TroopsId() == b.get_TroopsId();
}

namespace {
bool IsPlayerKind(int8_t objectType) { return objectType == 0 || objectType == 3; }
}  // namespace

// Kinds 0 and 3 rank alike, so only join time separates them. Kind 1 joined at 5, kind 0 at 9 and
// kind 3 at 7 come out as kind 3, kind 0, kind 1.
void SortWaitingQueue(TroopList& queue) {
    std::stable_sort(queue.begin(), queue.end(), [](const auto& a, const auto& b) {
        const bool pa = IsPlayerKind(a->get_ObjectType());
        const bool pb = IsPlayerKind(b->get_ObjectType());
        // Deciding only when the two differ keeps the order strict, as the sort requires; two
        // players or two others fall through to the time.
        if (pa != pb) return pa;
        return a->get_AddTime() < b->get_AddTime();
    });
}

void SortOwnTroops(TroopList& troops) {
    std::stable_sort(troops.begin(), troops.end(), [](const auto& a, const auto& b) {
        const bool atPointA = a->get_Point_id() != 0;
        const bool atPointB = b->get_Point_id() != 0;
        // The point is the first key and outweighs the state: a living troop without a point
        // stands before a dead one that is at a point.
        if (atPointA != atPointB) return !atPointA;
        const bool deadA = a->get_State() == 2;
        const bool deadB = b->get_State() == 2;
        if (deadA != deadB) return deadA;
        // Must stay a strict >, since with >= two equal troops would each come before the other,
        // which the sort does not allow.
        return a->get_TatolFighting() > b->get_TatolFighting();
    });
}

void SortBattleSteps(std::vector<std::shared_ptr<msg::TroopsAction>>& steps) {
    std::stable_sort(steps.begin(), steps.end(), [](const auto& a, const auto& b) {
        const bool removeA = a->get_ActionType() == 3;
        const bool removeB = b->get_ActionType() == 3;
        // A removal with sequence number 9 plays before another step with number 4; the numbers
        // count only within each of the two groups.
        if (removeA != removeB) return removeA;
        return a->get_Action_id() < b->get_Action_id();
    });
}

// With a cap of 1000, 300 given today and a step of 200, 700 are left. A player holding 550 is
// offered 400, one holding 900 is offered the 700, and one holding 150 gets amount 0 with
// lacksForces set.
DonationOffer MaxDonation(const msg::DonateForces& state, int32_t playerForces) {
    DonationOffer offer;
    const int64_t left =
        int64_t{state.get_Max_donate_forces()} - int64_t{state.get_Today_donate_forces()};
    // Once the cap is reached the amount stays 0 and lacksForces stays false, whatever the player
    // holds.
    if (left <= 0) {
        offer.capReached = true;
        return offer;
    }
    const int64_t step = state.get_Troops_consume_forces();
    // A negative holding counts as 0, so the amount cannot turn negative.
    const int64_t held = std::max<int64_t>(playerForces, 0);
    // What is left under the cap is offered as it stands, without rounding to steps. The cast is
    // lossless because left is no greater than held, which came from 32 bits.
    if (held >= left) {
        offer.amount = static_cast<int32_t>(left);
        return offer;
    }
    // A step of 0 or less would divide by zero; the amount then is what the player holds.
    const int64_t amount = step > 0 ? held / step * step : held;
    offer.amount = static_cast<int32_t>(amount);
    // Without a usable step, the player lacks forces only when holding nothing.
    offer.lacksForces = step > 0 ? held < step : held == 0;
    return offer;
}

void SortEvents(std::vector<std::shared_ptr<msg::ClanFightEventResponse>>& events) {
    std::stable_sort(events.begin(), events.end(), [](const auto& a, const auto& b) {
        // The id is consulted only for equal times, which makes the order of simultaneous events
        // independent of their arrival.
        if (a->get_EventTime() != b->get_EventTime())
            return a->get_EventTime() < b->get_EventTime();
        return a->get_EventId() < b->get_EventId();
    });
}

// The keys 100 and -100 enclose the remaining states, which keep their own value, so states 0, 1,
// 2, 3 sort as 2, 1, 0, 3. This holds as long as the other states lie between those two keys.
int32_t RankAwardSortKey(const msg::ClanFightAward& award) {
    switch (award.get_State()) {
        case 2:
            return 100;
        case 3:
            return -100;
        default:
            return award.get_State();
    }
}

void SortRankAwards(std::vector<std::shared_ptr<msg::ClanFightAward>>& awards) {
    std::stable_sort(awards.begin(), awards.end(), [](const auto& a, const auto& b) {
        return RankAwardSortKey(*a) > RankAwardSortKey(*b);
    });
}

bool StartsScriptedFirstWar(const msg::QX8_ClanFightMapResponse& response) {
    const auto& points = response.get_PointList();
    return response.get_RespType() == 0 && points && !points->empty() && points->size() <= 9;
}

namespace {

constexpr int32_t kPlaceholderUser = 11016;

// Bundles the real ids for one rewrite. Its methods are const because they alter the records
// passed to them, not these ids.
struct Placeholders {
    int32_t playerClan;
    int32_t enemyClan;
    int32_t playerUserId;

    int32_t Clan(int32_t clan) const {
        if (clan == -1) return playerClan;
        if (clan == -2) return enemyClan;
        return clan;
    }

    void Troop(msg::ClanFightTroopsResponse& troop) const {
        // The owner is tested first: a troop of the placeholder user joins the player's clan
        // whatever clan it carried, even -2. For other owners only a clan of -1 or -2 is replaced.
        if (troop.get_User_id() == kPlaceholderUser) {
            troop.set_User_id(playerUserId);
            troop.set_Clan_id(playerClan);
        } else if (troop.get_Clan_id() == -1 || troop.get_Clan_id() == -2) {
            troop.set_Clan_id(Clan(troop.get_Clan_id()));
        }
    }

    void Troops(const std::shared_ptr<TroopList>& troops) const {
        if (!troops) return;
        for (const auto& t : *troops)
            if (t) Troop(*t);
    }

    void Point(msg::ClanFightPointResponse& point) const {
        const int32_t id = point.get_Point_id();
        // The three fixed points go to the player before the clan is looked at, so point 28 sent
        // with clan -2 still becomes the player's.
        if (id == 2 || id == 3 || id == 28 || point.get_Clan_id() == -1) {
            point.set_Clan_id(playerClan);
        } else if (point.get_Clan_id() == -2) {
            point.set_Clan_id(enemyClan);
        }
    }
};

}  // namespace

void RewriteFirstWarPlaceholders(msg::QX8_ClanFightMapResponse& response, int32_t playerClan,
                                 int32_t playerUserId) {
    // Player clan 1 faces clan 2 and clan 2 faces clan 1; for clan 3 the difference would be 0, so
    // the lower bound makes the enemy clan 1.
    const Placeholders p{playerClan, std::max(3 - playerClan, 1), playerUserId};
    if (const auto& points = response.get_PointList())
        for (const auto& point : *points)
            if (point) p.Point(*point);
    if (const auto& point = response.get_ClanFightPointResponse()) {
        p.Point(*point);
        // The braces copy only the shared pointers, so the rewrite reaches the troops of the
        // record itself. Points in the list above get their clan rewritten but their troop maps
        // are not walked.
        for (const auto& map : {point->get_AttackTroopsMap(), point->get_DefendTroopsMap()})
            if (map)
                for (const auto& entry : *map) p.Troops(entry.second);
    }
    if (const auto& award = response.get_FirstFightAward()) award->set_ClanId(playerClan);
    // A troop that is shared by several of these lists is visited more than once. That does no
    // harm with a positive player clan, because its ids are already the real ones after the first
    // visit.
    p.Troops(response.get_TroopsList());
    p.Troops(response.get_UpdateTroopsList());
    if (const auto& troop = response.get_ClanFightTroopsResponse()) p.Troop(*troop);
}

}  // namespace qx::clan
