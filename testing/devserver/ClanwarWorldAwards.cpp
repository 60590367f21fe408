// The copy dungeon's lists in the dev world: the copies a player may open (one bought for gold,
// one spent for the day), the awards of finished instances and their claim; and the clan's award
// on the war map with its one claim.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "protocol/ClanFightCopy.h"
#include "protocol/ClanFightCopyAward.h"
#include "protocol/QX8_ClanFightCopyRequest.h"
#include "protocol/QX8_ClanFightCopyResponse.h"
#include "protocol/QX8_ClanFightMapResponse.h"
#include "protocol/QX8_ClanFightRequest.h"
#include "protocol/QX8_ResourceResponse.h"
#include "testing/devserver/ClanwarWorld.h"
#include "testing/devserver/DevServer.h"
#include "testing/devserver/LoginRoad.h"

namespace qx::devserver {

namespace {
namespace msg = com::tolvo::messages;
using W = ClanwarWorld;
using Resources = std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>;
constexpr const char* kClaimedOnce = "The clan's award is claimed already.";

// Copies are numbered from 1, so copy 1 reads the first name. A number outside 1 to 4 gives an
// empty name instead of reading past the table.
std::string NameOf(int32_t copy) { return copy >= 1 && copy <= 4 ? W::kCopyNames[copy - 1] : ""; }

// Each call builds a new one-entry list, so the caller may change it: clanAward appends its silver
// to the list it gets here.
std::shared_ptr<Resources> Merit(int32_t num) {
    auto r = std::make_shared<msg::QX8_ResourceResponse>();
    r->set_Type(1);
    r->set_Resource(std::string("Merit"));
    r->set_Icon(ClanwarWorld::kMeritIcon);
    r->set_Num(num);
    return std::make_shared<Resources>(Resources{r});
}

std::shared_ptr<std::vector<std::shared_ptr<msg::ClanFightCopy>>> Copies(const W::CopyShelf& s) {
    auto list = std::make_shared<std::vector<std::shared_ptr<msg::ClanFightCopy>>>();
    for (const auto& o : s.copies) {
        auto c = std::make_shared<msg::ClanFightCopy>();
        c->set_CopyId(o.copy);
        c->set_CopyName(NameOf(o.copy));
        c->set_Image(310001);
        c->set_Desc(std::string("Fought by up to five members"));
        c->set_State(o.state);
        c->set_NeedGold(o.gold);
        c->set_Trait(static_cast<int8_t>(o.copy));
        c->set_AwardsList(Merit(10 * o.copy));
        list->push_back(c);
    }
    return list;
}

std::shared_ptr<msg::ClanFightCopyAward> AwardOf(const W::CopyAwardRow& a) {
    auto r = std::make_shared<msg::ClanFightCopyAward>();
    r->set_InstanceId(a.instance);
    r->set_CopyId(a.copy);
    r->set_CopyName(NameOf(a.copy));
    r->set_Icon(1001);
    r->set_Desc(std::string("Won together"));
    r->set_State(a.state);
    r->set_Trait(static_cast<int8_t>(a.copy));
    r->set_AwardsList(Merit(10 * a.copy));
    return r;
}
}  // namespace

// The first call for a role fills its shelf; later calls return the same shelf with its purchases
// and claims. It takes no lock itself; ShelfOf and onClanClaim hold lock_ around the call. The
// result is a reference, so changes made through it stay.
ClanwarWorld::CopyShelf& ClanwarWorld::shelfOf(const std::string& role) {
    auto& s = shelves_[role];
    if (!s.seeded) {
        s.seeded = true;
        // Each row is copy, state and price in gold. State 2 bars opening, and so does a price
        // above 0 until the copy is bought.
        s.copies = {{1, 0, 0}, {2, 1, 0}, {kGoldCopy, 0, kCopyPrice}, {kSpentCopy, 2, 0}};
        // Listed out of state order: the client puts the claimable first.
        s.awards = {{kClaimedAward, 2, 2}, {kClaimableAward, 1, 0}, {kPendingAward, 2, 1}};
    }
    return s;
}

ClanwarWorld::CopyShelf ClanwarWorld::ShelfOf(const std::string& role) {
    std::lock_guard g(lock_);
    return shelfOf(role);
}

// Returns true once a reply has gone out, refusals included. False means nothing was sent: either
// the request is not handled here, or it opened a copy and enter now holds the instance to go
// into.
bool ClanwarWorld::onCopyLists(const std::string& role, const msg::QX8_ClanFightCopyRequest& asked,
                               std::vector<CopyRoom>& rooms, const Reply& reply, int32_t& enter) {
    const int8_t kind = asked.get_ReqType();
    // Instance 0 asks for a copy to be opened; an enter request that names an instance is left to
    // the caller.
    const bool opening = kind == kCopyEnter && asked.get_InstanceId() == 0;
    if (kind != kCopyCopies && kind != kCopyAwards && kind != kCopyClaim && kind != kCopyBuy &&
        !opening)
        return false;
    auto& s = shelfOf(role);
    const auto refuse = [&] {
        reply({WarningRecord(kCopyRefused)});
        return true;
    };
    const int32_t me = LoginRoad::kUserId;
    msg::QX8_ClanFightCopyResponse answer;
    answer.set_RespType(kind);
    answer.set_Times(kCopyTimesLeft);
    // May find nothing, as for a plain list request, so the cases that use offer test it against
    // end() first.
    auto offer = std::find_if(s.copies.begin(), s.copies.end(),
                              [&](const CopyOffer& o) { return o.copy == asked.get_CopyId(); });
    switch (kind) {
        case kCopyCopies:
            answer.set_ClanFightCopyList(Copies(s));
            break;
        case kCopyBuy:
            // With no price there is nothing to buy. Clearing the price below is what marks the
            // copy as bought, so a second purchase is refused here.
            if (offer == s.copies.end() || offer->gold <= 0) return refuse();
            offer->gold = 0;
            answer.set_ClanFightCopyList(Copies(s));
            break;
        case kCopyAwards: {
            auto list = std::make_shared<std::vector<std::shared_ptr<msg::ClanFightCopyAward>>>();
            for (const auto& a : s.awards) list->push_back(AwardOf(a));
            answer.set_ClanFightCopyAwardList(list);
            break;
        }
        case kCopyClaim: {
            auto a = std::find_if(s.awards.begin(), s.awards.end(), [&](const CopyAwardRow& r) {
                return r.instance == asked.get_InstanceId();
            });
            // Only state 0 can be claimed. The row moves to 2 before the answer is built, so the
            // client gets the new state and a repeated claim is refused.
            if (a == s.awards.end() || a->state != 0) return refuse();
            a->state = 2;
            answer.set_ClanFightCopyAward(AwardOf(*a));
            break;
        }
        default: {  // opening an instance of a copy
            if (offer == s.copies.end() || offer->gold > 0 || offer->state == 2) return refuse();
            // A room the player already leads for this copy is used again unless its state is 2,
            // so repeated requests do not pile up rooms.
            auto led = std::find_if(rooms.begin(), rooms.end(), [&](const CopyRoom& r) {
                return r.copy == offer->copy && r.leader == me && r.state != 2;
            });
            if (led == rooms.end()) {
                rooms.push_back({s.nextInstance++, offer->copy, me, 0, {me}});
                // push_back may move the rooms and leaves the old iterator invalid, so led is
                // taken afresh from the last element.
                led = rooms.end() - 1;
            }
            // Entering the room answers, as for an instance picked on the main screen.
            enter = led->instance;
            return false;
        }
    }
    reply({{kCopyResponse, RecordBytes(answer)}});
    return true;
}

// Fills in both parts of the award, merit first and then silver, and leaves sending to the caller.
// The state reads 0 until onClanClaim sets clanClaimed.
void ClanwarWorld::clanAward(const std::string& role, msg::QX8_ClanFightMapResponse& answer) {
    auto silver = std::make_shared<msg::QX8_ResourceResponse>();
    silver->set_Type(2);
    silver->set_Resource(std::string("Silver"));
    silver->set_Icon(ClanwarWorld::kSilverIcon);
    silver->set_Num(kClanAwardSilver);
    auto list = Merit(kClanAwardMerit);
    list->push_back(silver);
    answer.set_ListAward(list);
    answer.set_Award_state(shelfOf(role).clanClaimed ? 1 : 0);
}

bool ClanwarWorld::onClanClaim(const std::string& role, const msg::QX8_ClanFightRequest& asked,
                               const Reply& reply) {
    if (asked.get_ReqType() != kClanClaim) return false;
    std::lock_guard g(lock_);
    auto& s = shelfOf(role);
    if (s.clanClaimed) {
        reply({WarningRecord(kClaimedOnce)});
        return true;
    }
    // Set under the same lock as the test above, so of two claims arriving together only one
    // succeeds.
    s.clanClaimed = true;
    msg::QX8_ClanFightMapResponse answer;
    answer.set_RespType(kClanClaim);
    answer.set_Award_state(1);
    reply({{kMapResponse, RecordBytes(answer)}});
    return true;
}

}  // namespace qx::devserver
