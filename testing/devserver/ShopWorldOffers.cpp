// The dev world's recharge offers, growth funds and recharge gift generals: their opening
// answers, a claimed first-recharge reward, claimed fund quests, and the gift general push.
#include <algorithm>

#include "protocol/ActivityQuestMsgResponse.h"
#include "protocol/ActivityQuestResponse.h"
#include "protocol/FundInfo.h"
#include "protocol/QX8_FirstChargeRequest.h"
#include "protocol/QX8_FirstChargeResponse.h"
#include "protocol/QX8_FundRequest.h"
#include "protocol/QX8_FundResponse.h"
#include "protocol/QX8_RechargeGiveGeneralsRequest.h"
#include "protocol/QX8_RechargeGiveGeneralsResponse.h"
#include "testing/devserver/ShopWorld.h"

namespace qx::devserver {

namespace msg = com::tolvo::messages;

namespace {
constexpr const char* kNotServedHere = "That request is not served here.";
constexpr const char* kNoSuchOffer = "There is no such offer.";
constexpr const char* kNotClaimable = "Recharge first, or it has been collected already.";
constexpr const char* kNoSuchQuest = "That quest is not in a fund you own.";
constexpr const char* kNotReached = "That quest has not been reached yet.";
constexpr int8_t kOpen = 0, kClaim = 1;
// The two ones differ in use: kOfferClaimable is a state of the offer, kOfferUpdate the response
// type of a record that reports a change.
constexpr int8_t kOfferClaimable = 1, kOfferClaimed = 2, kOfferUpdate = 1;
constexpr int8_t kFundOwned = 1, kQuestReached = 1, kFundStates = 2, kNotRecharged = 0;
}  // namespace

// The live state of the three offers. An opening sends these records as they stand, while claims
// and payments edit them in place, so a later opening shows the result. OnOffers and OnPaid hold
// lock_ while they work on them.
struct ShopWorld::Offers {
    msg::QX8_FirstChargeResponse firstCharge{int8_t{0}};
    msg::QX8_FundResponse funds{int8_t{0}};
    msg::QX8_RechargeGiveGeneralsResponse generals{int8_t{0}};
};

// Must run before the other offer methods, which use offers_ without a null check. Another call
// starts over with fresh records and drops what was bought or claimed.
void ShopWorld::LoadOffers() {
    offers_ = std::make_shared<Offers>();
    ReadWorldFile("shop_first_charge.json", offers_->firstCharge);
    ReadWorldFile("shop_fund.json", offers_->funds);
    ReadWorldFile("shop_recharge_generals.json", offers_->generals);
}

// The states run from 0, not recharged, to 1, claimable, to 2, claimed. FirstPayment makes the
// first step and a claim in OnOffers the second.
int8_t ShopWorld::FirstChargeState() {
    std::lock_guard g(lock_);
    return offers_->firstCharge.get_State();
}

// Called by OnPaid, which already holds lock_, so it takes no lock. An empty result means that the
// notice fits no fund on sale, and OnPaid goes on to its next kind of offer.
std::optional<std::pair<int16_t, std::string>> ShopWorld::PayFund(const PaidNotice& notice) {
    const auto& map = offers_->funds.get_FundMap();
    // Fund orders carry shop id 0; another id belongs to a different kind of offer.
    if (!map || notice.shopId != 0) return std::nullopt;
    for (const auto& [key, fund] : *map) {
        // An owned fund is passed over, so paying for it a second time does not match it. Goods id
        // and price must both agree with the notice.
        if (!fund || fund->get_State() == kFundOwned || fund->get_GoodsId() != notice.goodsId ||
            fund->get_Price() != notice.amount)
            continue;
        fund->set_State(kFundOwned);
        auto changed = std::make_shared<msg::FundInfo>();
        changed->set_GroupId(fund->get_GroupId());
        changed->set_State(kFundOwned);
        auto states = std::make_shared<OrderedMap<int8_t, std::shared_ptr<msg::FundInfo>>>();
        // The push holds the changed fund alone, under the key it has in the full map, so it can
        // be matched with the fund from the opening.
        states->insert_or_assign(key, changed);
        msg::QX8_FundResponse push(kFundStates);
        push.set_FundMap(states);
        return std::make_pair(kFundAnswer, RecordBytes(push));
    }
    return std::nullopt;
}

// Gives a record for the first payment alone: once the state has left 0, further payments return
// nothing. OnPaid calls it with lock_ held.
std::optional<std::pair<int16_t, std::string>> ShopWorld::FirstPayment() {
    auto& offer = offers_->firstCharge;
    if (offer.get_State() != kNotRecharged) return std::nullopt;
    offer.set_State(kOfferClaimable);
    msg::QX8_FirstChargeResponse push(kOfferUpdate);
    push.set_Id(offer.get_Id());
    push.set_State(kOfferClaimable);
    return std::make_pair(kFirstChargeAnswer, RecordBytes(push));
}

// Serves three request types under one lock. Types other than first charge and fund are read as
// the gift generals request, so the caller must route nothing else here. Returns false when the
// request cannot be read.
bool ShopWorld::OnOffers(const ParsedRequest& request, const Reply& reply) {
    std::unique_lock g(lock_);
    const auto refuse = RefuseUnlocking(g, reply);
    // The bytes are made before unlocking, because out may be a live record that another thread
    // could change; the reply then runs without the lock.
    const auto send = [&](int16_t type, const thrift::Record& out) {
        const std::string bytes = RecordBytes(out);
        g.unlock();
        reply({{type, bytes}});
        return true;
    };
    if (request.type == kFirstChargeRequest) {
        auto asked = ReadRequest<msg::QX8_FirstChargeRequest>(request);
        if (!asked) return false;
        auto& offer = offers_->firstCharge;
        if (asked->get_ReqType() == kOpen) return send(kFirstChargeAnswer, offer);
        if (asked->get_ReqType() != kClaim) return refuse(kNotServedHere);
        if (asked->get_Id() != offer.get_Id()) return refuse(kNoSuchOffer);
        // Refuses state 0, where nothing was paid yet, and state 2, where the reward was collected
        // already.
        if (offer.get_State() != kOfferClaimable) return refuse(kNotClaimable);
        offer.set_State(kOfferClaimed);
        msg::QX8_FirstChargeResponse out(kOfferUpdate);
        out.set_Id(offer.get_Id());
        out.set_State(kOfferClaimed);
        return send(kFirstChargeAnswer, out);
    }
    if (request.type == kFundRequest) {
        auto asked = ReadRequest<msg::QX8_FundRequest>(request);
        if (!asked) return false;
        if (asked->get_ReqType() == kOpen) return send(kFundAnswer, offers_->funds);
        if (asked->get_ReqType() != kClaim) return refuse(kNotServedHere);
        const auto& map = offers_->funds.get_FundMap();
        if (!map) return refuse(kNoSuchQuest);
        for (const auto& entry : *map) {
            const auto& fund = entry.second;
            // Quests of a fund that is not owned are never reached, so a claim on one ends as an
            // unknown quest.
            if (!fund || fund->get_State() != kFundOwned || !fund->get_QuestList()) continue;
            if (fund->get_GroupId() != asked->get_GroupId()) continue;
            auto& quests = *fund->get_QuestList();
            const int32_t id = asked->get_QuestId();
            auto it = std::find_if(quests.begin(), quests.end(),
                                   [id](const auto& q) { return q && q->get_QuestID() == id; });
            // The search goes on, since another owned fund could share the group id and hold the
            // quest.
            if (it == quests.end()) continue;
            if ((*it)->get_QuestState() != kQuestReached) return refuse(kNotReached);
            // Erasing the quest is what records the claim: later openings no longer list it, and a
            // repeated claim finds no such quest.
            quests.erase(it);
            msg::ActivityQuestResponse out;
            // Taken from the request because the iterator is no longer valid after the erase.
            out.set_QuestID(asked->get_QuestId());
            return send(kQuestAnswer, out);
        }
        return refuse(kNoSuchQuest);
    }
    auto asked = ReadRequest<msg::QX8_RechargeGiveGeneralsRequest>(request);
    if (!asked) return false;
    // The gift generals can be looked at but not claimed through this request.
    if (asked->get_ReqType() != kOpen) return refuse(kNotServedHere);
    return send(kRechargeGeneralsAnswer, offers_->generals);
}

}  // namespace qx::devserver
