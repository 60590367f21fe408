// The gold-consumption event as the tournaments' world answers it.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "protocol/GoldConsumeRankInfo.h"
#include "protocol/QX8_GoldConsumeRankRequest.h"
#include "protocol/QX8_GoldConsumeRankResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "testing/devserver/TournamentWorld.h"

namespace qx::devserver {

namespace msg = com::tolvo::messages;

namespace {
constexpr const char* kNotReached = "That award is not reached yet.";
constexpr const char* kClaimedAlready = "That award has been claimed.";
constexpr const char* kNoSuchEvent = "There is no such request in this event.";
// Spenders walks this list with a fixed count of five, so the list and that loop must change
// together.
const char* const kSpenders[] = {"Lady Qiu", "Iron Wen", "Old Bai", "Ma Su", "Zhou Li"};

using Entries = std::vector<std::shared_ptr<msg::GoldConsumeRankInfo>>;

std::shared_ptr<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>> Awards(int32_t gold) {
    auto r = std::make_shared<msg::QX8_ResourceResponse>(static_cast<int8_t>(1));
    r->set_Resource(std::string("Gold"));
    r->set_Resource_id(20001);
    r->set_Num(gold);
    r->set_Icon(7201);
    return std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>(
        std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>{r});
}

// The payments fall by 15000 a place, from 90000 for rank 1 to 30000 for rank 5, so the list is
// already in rank order.
std::shared_ptr<Entries> Spenders() {
    auto out = std::make_shared<Entries>();
    for (int i = 0; i < 5; ++i) {
        auto e = std::make_shared<msg::GoldConsumeRankInfo>();
        e->set_Rank(i + 1);
        e->set_UserId(95000 + i);
        e->set_Name(std::string(kSpenders[i]));
        e->set_Pay_gold(90000 - 15000 * i);
        out->push_back(e);
    }
    return out;
}

std::shared_ptr<Entries> RankTiers() {
    auto out = std::make_shared<Entries>();
    const char* descs[] = {"Rank 1[7201#40#40]", "Ranks 2-3[7201#32#32]", "Ranks 4-10"};
    for (int i = 0; i < 3; ++i) {
        auto e = std::make_shared<msg::GoldConsumeRankInfo>();
        e->set_Desc(std::string(descs[i]));
        // The gold falls with the tier: 3000, 2000, then 1000.
        e->set_Award(Awards(3000 - 1000 * i));
        out->push_back(e);
    }
    return out;
}
}  // namespace

// Reads the role without locking, so the caller must hold the world's lock until the bytes are
// built.
std::string TournamentWorld::GoldEvent(const Role& r) const {
    msg::QX8_GoldConsumeRankResponse a(kGoldFull);
    a.set_PlayerRankList(Spenders());
    a.set_AwardRankList(RankTiers());
    auto own = std::make_shared<Entries>();
    for (const auto& t : GoldTiers()) {
        // A claimed tier drops out of the player's own list, which is empty once all the tiers are
        // claimed.
        if (r.goldClaimed.count(t.awardId)) continue;
        auto e = std::make_shared<msg::GoldConsumeRankInfo>();
        e->set_Id(t.id);
        e->set_AwardId(t.awardId);
        e->set_Desc("Spend " + std::to_string(t.maxNum) + "[7201#24#24]");
        // Progress stops at the tier's target, so a tier already passed shows as full and not as
        // more than full.
        e->set_Num(std::min(kGoldSpent, t.maxNum));
        e->set_MaxNum(t.maxNum);
        // A tier pays a fifth of its target: 100, 200 and 1000 gold.
        e->set_Award(Awards(t.maxNum / 5));
        own->push_back(e);
    }
    a.set_PlayerAwardList(own);
    a.set_Desc(
        std::string("Spend gold while the event lasts#The more you spend, the more you win"));
    a.set_Countdown(kGoldCountdown);
    return RecordBytes(a);
}

const std::vector<TournamentWorld::GoldTier>& TournamentWorld::GoldTiers() {
    // Being static, the list outlives each call, which lets OnGold keep a pointer to one of its
    // tiers.
    static const std::vector<GoldTier> tiers = {{1, 11, 500}, {2, 12, 1000}, {3, 13, 5000}};
    return tiers;
}

// False means the request could not be read: nothing was sent and the lock is still held. True
// means a reply went out after the lock was released.
bool TournamentWorld::OnGold(const ParsedRequest& request, Role& r, std::unique_lock<std::mutex>& g,
                             const Reply& reply) {
    auto asked = ReadRequest<msg::QX8_GoldConsumeRankRequest>(request);
    if (!asked) return false;
    if (asked->get_ReqType() == kGoldFull) {
        auto bytes = GoldEvent(r);
        g.unlock();
        reply({{kGoldResponse, bytes}});
        return true;
    }
    const char* refusal = nullptr;
    if (asked->get_ReqType() != kGoldClaim) {
        refusal = kNoSuchEvent;
    } else {
        const GoldTier* tier = nullptr;
        // Both ids must name the same tier: 1 with 11 finds the 500 tier, while 1 with 12 finds
        // none and is refused as not reached.
        for (const auto& t : GoldTiers())
            if (t.id == asked->get_Id() && t.awardId == asked->get_AwardId()) tier = &t;
        // The insert both tests and records the claim, so it has to come last: an award not
        // reached yet must not be marked as claimed.
        if (!tier || kGoldSpent < tier->maxNum)
            refusal = kNotReached;
        else if (!r.goldClaimed.insert(tier->awardId).second)
            refusal = kClaimedAlready;
    }
    g.unlock();
    if (refusal) {
        reply({WarningRecord(refusal)});
        return true;
    }
    msg::QX8_GoldConsumeRankResponse a(kGoldClaim);
    a.set_AwardId(asked->get_AwardId());
    reply({{kGoldResponse, RecordBytes(a)}});
    return true;
}

// Takes the lock itself, so it must not be called with the lock held. The set is copied out before
// the lock is released.
std::set<int32_t> TournamentWorld::GoldClaimed(const std::string& role) {
    std::lock_guard g(lock_);
    return roles_[role].goldClaimed;
}

}  // namespace qx::devserver
