// The clan war's troop lists in the dev world: the role's own troops, the clan's troops, and
// sending, calling back and reviving troops; and the first-capture award of a point.
#include <algorithm>
#include <memory>
#include <set>

#include "protocol/ClanFightFirstFightAward.h"
#include "protocol/ClanFightLog.h"
#include "protocol/ClanFightTroopsResponse.h"
#include "protocol/QX8_ClanFightMapResponse.h"
#include "protocol/QX8_ClanFightRequest.h"
#include "protocol/QX8_ResourceResponse.h"
#include "testing/devserver/ClanwarWorld.h"
#include "testing/devserver/DevServer.h"
#include "testing/devserver/LoginRoad.h"

namespace qx::devserver {

namespace {
namespace msg = com::tolvo::messages;
using TroopPtr = std::shared_ptr<msg::ClanFightTroopsResponse>;
using Troops = std::vector<TroopPtr>;

// Two clan-mates' troops with full formations: one at home, one holding the clan's base.
Troops MateTroops() {
    // Both troops are built anew on each call and kept nowhere, so changing one in a caller has no
    // effect on the next answer. Their ids are 100 and 101.
    Troops out;
    for (int32_t k = 0; k < 2; ++k) {
        auto t = std::make_shared<msg::ClanFightTroopsResponse>();
        t->set_TroopsId(100 + k);
        t->set_TroopsName("Mate troop " + std::to_string(k + 1));
        t->set_User_id(ClanwarWorld::kMateUser + k);
        // Index 0 of the names is the player himself, as in Award, so the mates start at 1.
        t->set_PlayerName(std::string(ClanwarWorld::kLeaderNames[1 + k]));
        t->set_Clan_id(ClanwarWorld::kCaptainClan);
        t->set_State(ClanwarWorld::kReady);
        t->set_Fighting(3000 + 1000 * k);
        t->set_TatolFighting(3000 + 1000 * k);
        // The troop's face, a general of the content's list as the captain's troops have.
        t->set_Icon(1002 + k);
        // Point 0 stands for no point: the first mate troop is at home, the second holds
        // kFirstPoint.
        t->set_Point_id(k == 0 ? 0 : ClanwarWorld::kFirstPoint);
        auto sites = std::make_shared<OrderedMap<int32_t, int32_t>>();
        // Cells 0 to 3 are filled with 900 to 903 for the first troop and 910 to 913 for the
        // second, so no general id stands in both.
        for (int32_t cell = 0; cell < 4; ++cell) sites->insert_or_assign(cell, 900 + 10 * k + cell);
        t->set_General_site(sites);
        out.push_back(t);
    }
    return out;
}

// Joins the request's list and its single id into one set. Duplicates collapse, so an id given in
// both fields counts once, which matters where a recall wants exactly one troop. A single id of 0
// means none was given, and a null list is skipped.
std::set<int32_t> Asked(const msg::QX8_ClanFightRequest& asked) {
    std::set<int32_t> ids;
    if (asked.get_TroopsIdList())
        for (int32_t id : *asked.get_TroopsIdList()) ids.insert(id);
    if (asked.get_TroopsId() != 0) ids.insert(asked.get_TroopsId());
    return ids;
}
// The award of the captain's clan for its first capture: three who fought, a countdown, state 1
// (claimable) until claimed (2).
std::shared_ptr<msg::ClanFightFirstFightAward> Award(bool claimed) {
    // The record is made fresh from fixed values on each call; the claimed flag changes its state
    // and nothing else.
    auto a = std::make_shared<msg::ClanFightFirstFightAward>();
    auto award = std::make_shared<msg::QX8_ResourceResponse>();
    award->set_Type(1);
    award->set_Resource(std::string("Merit"));
    award->set_Icon(ClanwarWorld::kMeritIcon);
    award->set_Num(50);
    a->set_Awards(std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>(
        std::vector{award}));
    auto logs = std::make_shared<std::vector<std::shared_ptr<msg::ClanFightLog>>>();
    const int32_t kills[] = {12, 0, 3};
    for (int32_t k = 0; k < 3; ++k) {
        auto log = std::make_shared<msg::ClanFightLog>();
        // For k = 0, 1, 2 the fighters are the player, kMateUser and kMateUser + 1, each with the
        // leader name of the same index.
        log->set_UserId(k == 0 ? LoginRoad::kUserId : ClanwarWorld::kMateUser + k - 1);
        log->set_PlayerName(std::string(ClanwarWorld::kLeaderNames[k]));
        log->set_KillNum(kills[k]);
        logs->push_back(log);
    }
    a->set_FightLogs(logs);
    a->set_ClanId(ClanwarWorld::kCaptainClan);
    a->set_State(claimed ? 2 : 1);
    a->set_CdTime(3600);
    return a;
}
// The record of a point nobody has taken yet: no fighters, no awards, nothing to claim.
std::shared_ptr<msg::ClanFightFirstFightAward> NoAward() {
    // State 0 keeps this apart from 1 (claimable) and 2 (claimed). The awards and the fight logs
    // are left unset.
    auto a = std::make_shared<msg::ClanFightFirstFightAward>();
    a->set_State(0);
    return a;
}
}  // namespace

// Takes lock_ itself and clears the point along with the state, so a fallen troop belongs to no
// point and only a revive makes it ready again. An id the role does not have changes nothing and
// gives false.
bool ClanwarWorld::Fell(const std::string& role, int32_t troopId) {
    std::lock_guard g(lock_);
    for (auto& t : troopsOf(role))
        if (t->get_TroopsId() == troopId) {
            t->set_State(kFallen);
            t->set_Point_id(0);
            t->set_PointName(std::string());
            return true;
        }
    return false;
}

// Returns false, with no reply made, when the request's kind is not one of its own. In the other
// cases it replies once, with an answer or a warning, and returns true.
bool ClanwarWorld::onTroopList(const std::string& role, const msg::QX8_ClanFightRequest& asked,
                               const Reply& reply) {
    const int8_t kind = asked.get_ReqType();
    if (kind == kAskAward || kind == kClaimAward) {
        const int32_t point = asked.get_Point_id();
        if (point != kFirstPoint + kAwardPoint) {
            // Any point of the map has a first-capture record to show; only point 108's has
            // anything in it to claim.
            if (kind == kClaimAward || point < kFirstPoint || point >= kFirstPoint + kPoints) {
                reply({WarningRecord(kNoAward)});
                return true;
            }
            msg::QX8_ClanFightMapResponse answer;
            answer.set_RespType(kind);
            answer.set_Point_id(point);
            answer.set_FirstFightAward(NoAward());
            reply({{kMapResponse, RecordBytes(answer)}});
            return true;
        }
        // The lock spans both the look at claimed_ and the insert, so two claims at the same time
        // cannot both be granted. The branch above reads only the request and needs no lock.
        std::lock_guard g(lock_);
        const bool claimed = claimed_.count(role) > 0;
        // A second claim is refused, but asking to see the award still works and shows it as
        // claimed.
        if (kind == kClaimAward && claimed) {
            reply({WarningRecord(kNoAward)});
            return true;
        }
        if (kind == kClaimAward) claimed_.insert(role);
        msg::QX8_ClanFightMapResponse answer;
        answer.set_RespType(kind);
        answer.set_Point_id(asked.get_Point_id());
        // claimed was read before the insert, so it is still false on the first claim; the test of
        // the kind is what makes that answer show state 2.
        answer.set_FirstFightAward(Award(kind == kClaimAward || claimed));
        reply({{kMapResponse, RecordBytes(answer)}});
        return true;
    }
    // Kinds of other handlers leave here before the lock is taken and before the role's troops are
    // looked up.
    if (kind != kOwnTroops && kind != kSendTroops && kind != kRecallTroop && kind != kRevive &&
        kind != kClanTroops && kind != kSendClanOut)
        return false;
    msg::QX8_ClanFightMapResponse answer;
    answer.set_RespType(kind);
    // Held until the return, so the troops cannot change between the checks, the changes and the
    // making of the answer. The reply therefore runs with lock_ held too.
    std::lock_guard g(lock_);
    auto& troops = troopsOf(role);
    const auto ids = Asked(asked);
    // Every troop named must be the role's and able to do what is asked, or nothing changes.
    const auto all = [&](auto&& can) {
        // Without this an order that names no troop would pass the loop untested and be answered
        // as done.
        if (ids.empty()) return false;
        for (int32_t id : ids) {
            auto it = std::find_if(troops.begin(), troops.end(),
                                   [id](const TroopPtr& t) { return t->get_TroopsId() == id; });
            // An unknown id and a troop in the wrong state both fail the whole order. If the role
            // has troop 1 but not 7, an order for 1 and 7 leaves 1 as it was, since the changes
            // come after this check.
            if (it == troops.end() || !can(**it)) return false;
        }
        return true;
    };
    const auto named = [&](const TroopPtr& t) { return ids.count(t->get_TroopsId()) > 0; };
    switch (kind) {
        case kOwnTroops:
            answer.set_TroopsList(std::make_shared<Troops>(troops));
            break;
        case kClanTroops: {
            // The list is copied first, so the mates' troops are added to the answer and not to
            // the role's own troops.
            auto list = std::make_shared<Troops>(troops);
            for (const auto& t : MateTroops()) list->push_back(t);
            answer.set_TroopsList(list);
            break;
        }
        case kSendTroops:
        case kSendClanOut: {
            // Turns the point id into an offset from 0 for the range check and the name:
            // kFirstPoint + 4 gives 4, shown as "Point 5".
            const int32_t point = asked.get_Point_id() - kFirstPoint;
            if (point < 0 || point >= kPoints) {
                reply({WarningRecord(kNoPoint)});
                return true;
            }
            // Only troops in state kReady or 3 can be sent, so one that has fallen must be revived
            // first.
            if (!all([](const msg::ClanFightTroopsResponse& t) {
                    return t.get_State() == kReady || t.get_State() == 3;
                })) {
                reply({WarningRecord(kNoTroop)});
                return true;
            }
            for (auto& t : troops)
                if (named(t)) {
                    t->set_State(kMarching);
                    t->set_Point_id(asked.get_Point_id());
                    t->set_PointName("Point " + std::to_string(point + 1));
                }
            // The answer carries the role's whole list, with the troops that stayed behind as
            // well.
            answer.set_TroopsList(std::make_shared<Troops>(troops));
            break;
        }
        case kRecallTroop: {
            // A recall takes exactly one troop, which must be at some point and not fallen. More
            // than one id is refused even if each troop could come back.
            if (ids.size() != 1 || !all([](const msg::ClanFightTroopsResponse& t) {
                    return t.get_Point_id() != 0 && t.get_State() != kFallen;
                })) {
                reply({WarningRecord(kNoTroop)});
                return true;
            }
            for (auto& t : troops)
                if (named(t)) {
                    t->set_State(kReady);
                    t->set_Point_id(0);
                    t->set_PointName(std::string());
                    // The copy is taken after the changes, so it shows the troop ready and at no
                    // point. This kind answers with the one troop instead of a list.
                    answer.set_ClanFightTroopsResponse(
                        std::make_shared<msg::ClanFightTroopsResponse>(*t));
                }
            break;
        }
        case kRevive: {
            if (!all([](const msg::ClanFightTroopsResponse& t) {
                    return t.get_State() == kFallen;
                })) {
                reply({WarningRecord(kNoTroop)});
                return true;
            }
            // Only the state changes here, because Fell has already cleared the point and its
            // name.
            for (auto& t : troops)
                if (named(t)) t->set_State(kReady);
            answer.set_TroopsList(std::make_shared<Troops>(troops));
            break;
        }
        default:
            break;
    }
    reply({{kMapResponse, RecordBytes(answer)}});
    return true;
}

}  // namespace qx::devserver
