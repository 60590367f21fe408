// The dev world's gift shop: the shop's opening answer, purchases and claims of gifts not paid
// with money, and expiry. Gifts paid with money change only through the payment path.
#include <algorithm>

#include "protocol/GiftInfo.h"
#include "protocol/QX8_GiftShopRequest.h"
#include "protocol/QX8_GiftShopResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "testing/devserver/ShopWorld.h"

namespace qx::devserver {

namespace msg = com::tolvo::messages;

namespace {
constexpr const char* kNoSuchGift = "That gift is not in this shop.";
constexpr const char* kTaken = "That gift has been taken already.";
constexpr const char* kPaidOnly = "That gift is bought at the recharge counter.";
constexpr const char* kNotServedHere = "That gift shop request is not served here.";
constexpr const char* kNotExpired = "That gift is still on offer.";
constexpr const char* kTooPoor = "You do not have enough gold.";
// The request kinds served here. kClaim and kClaimFree run through the same steps; kBuy adds the
// gold payment.
constexpr int8_t kOpen = 0, kBuy = 1, kExpired = 2, kClaim = 3, kClaimFree = 8;
constexpr int8_t kTakenState = 4;
constexpr int8_t kRowOpen = 6;
constexpr const char* kRowName = "Seven days";
constexpr const char* kRowDesc = "A gift for every day you come back in a row.";
// A gift bought with gold costs this many gold.
constexpr int32_t kGoldPrice = 200;
}  // namespace

// Returns -1 both when there is no gift list and when no gift has the id. It takes lock_ itself,
// so the caller must not hold it.
int32_t ShopWorld::GiftState(int32_t id) {
    std::lock_guard g(lock_);
    if (!gifts_->get_GiftInfoList()) return -1;
    for (const auto& gift : *gifts_->get_GiftInfoList())
        if (gift && gift->get_Id() == id) return gift->get_State();
    return -1;
}

// Openings are answered first, then one gift is looked up and changed. Records are turned into
// bytes while lock_ is held, because they are live state, and the successful answers are sent
// after it is released.
bool ShopWorld::OnGifts(const ParsedRequest& request, const Reply& reply) {
    auto asked = ReadRequest<msg::QX8_GiftShopRequest>(request);
    if (!asked) return false;
    std::unique_lock g(lock_);
    const int8_t kind = asked->get_ReqType();
    if (kind == kOpen && asked->get_GiftShopId() == kValueGiftShop) {
        // ValueShopRecord takes lock_ itself, so it has to be released before the call.
        g.unlock();
        reply({{kGiftAnswer, ValueShopRecord()}});
        return true;
    }
    if (kind == kOpen && asked->get_GiftShopId() == kRowGiftShop) {
        // The consecutive-purchase screen's opening: the gift shop's gifts, one a day in a row.
        auto row = gifts_->DeepCopy();
        // Set on a copy, so gifts_ keeps its own type, shop id and texts for the plain opening
        // below.
        row->set_RespType(kRowOpen);
        row->set_GiftShopId(kRowGiftShop);
        row->set_Name(std::string(kRowName));
        row->set_Desc(std::string(kRowDesc));
        const std::string bytes = RecordBytes(*row);
        g.unlock();
        reply({{kGiftAnswer, bytes}});
        return true;
    }
    // The shop id is not compared here: an opening for an id other than the two above is answered
    // with gifts_.
    if (kind == kOpen) {
        const std::string bytes = RecordBytes(*gifts_);
        g.unlock();
        reply({{kGiftAnswer, bytes}});
        return true;
    }
    const auto refuse = RefuseUnlocking(g, reply);
    if (kind != kBuy && kind != kExpired && kind != kClaim && kind != kClaimFree)
        return refuse(kNotServedHere);
    std::shared_ptr<msg::GiftInfo> gift;
    // The request's shop id must be that of gifts_, so a gift id sent with another shop's id is
    // refused as unknown.
    if (asked->get_GiftShopId() == gifts_->get_GiftShopId() && gifts_->get_GiftInfoList())
        for (const auto& g2 : *gifts_->get_GiftInfoList())
            if (g2 && g2->get_Id() == asked->get_GiftId()) gift = g2;
    if (!gift) return refuse(kNoSuchGift);

    msg::QX8_GiftShopResponse update;
    update.set_RespType(1);
    update.set_GiftShopId(gifts_->get_GiftShopId());
    // Carries the id and the one field that changed, not the whole gift. An expiry sends the id
    // with a down time of 0, a purchase the id with state 4.
    auto changed = std::make_shared<msg::GiftInfo>();
    changed->set_Id(gift->get_Id());
    if (kind == kExpired) {
        // The down time must be present and at least 1. Since an expiry sets it to 0, a second
        // report for the same gift is refused.
        if (!gift->__isset.downTime || gift->get_DownTime() < 1) return refuse(kNotExpired);
        // The dev world's clock does not run: an expiry the client reports is taken as true.
        gift->set_DownTime(0);
        changed->set_DownTime(0);
    } else {
        // A gift with both a goods id and a price is sold for money. OnPaid looks for the same two
        // fields, so such a gift is turned away here and taken there.
        if (gift->__isset.goodsId && gift->__isset.price) return refuse(kPaidOnly);
        // Tested before the gold is touched, so asking again for a taken gift costs nothing.
        if (gift->get_State() == kTakenState) return refuse(kTaken);
        if (kind == kBuy) {
            auto gold = gifts_->get_MyResource();
            // Exactly 200 gold is enough and leaves 0; 199 is refused with the gift's state
            // unchanged.
            if (!gold || gold->get_Num() < kGoldPrice) return refuse(kTooPoor);
            // Written to the resource inside gifts_, so later openings show the reduced amount as
            // well.
            gold->set_Num(gold->get_Num() - kGoldPrice);
            update.set_MyResource(gold->DeepCopy());
        }
        gift->set_State(kTakenState);
        changed->set_State(kTakenState);
    }
    update.set_GiftInfoList(std::make_shared<std::vector<std::shared_ptr<msg::GiftInfo>>>(
        std::vector<std::shared_ptr<msg::GiftInfo>>{changed}));
    const std::string bytes = RecordBytes(update);
    g.unlock();
    reply({{kGiftAnswer, bytes}});
    return true;
}

}  // namespace qx::devserver
