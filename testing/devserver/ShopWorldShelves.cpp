// The dev world's free-buy shop, customised gift shop and groceries: their opening answers, a
// bargain and a buy for gold (the chosen gift, its limit down by one, the award popup), a gift's
// slot choices and saves, and purchases for the shop's own tokens; and the VIP
// levels' gifts.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>

#include "protocol/CustomizeGiftInfo.h"
#include "protocol/CustomizeGiftInfoAward.h"
#include "protocol/GiftInfo.h"
#include "protocol/QX8_AwardResponse.h"
#include "protocol/QX8_CustomizeGiftRequest.h"
#include "protocol/QX8_CustomizeGiftResponse.h"
#include "protocol/QX8_GiftShopRequest.h"
#include "protocol/QX8_GiftShopResponse.h"
#include "protocol/QX8_GroceriesShopInfoResponse.h"
#include "protocol/QX8_GroceriesShopRequest.h"
#include "protocol/QX8_GroceriesShopResponse.h"
#include "protocol/QX8_RechargeVipAllResponse.h"
#include "protocol/QX8_RechargeVipRequest.h"
#include "protocol/QX8_RechargeVipResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/RechargeGift.h"
#include "protocol/SpecialInfo.h"
#include "protocol/item/ShopTexts.h"
#include "testing/devserver/ShopWorld.h"

namespace qx::devserver {

namespace msg = com::tolvo::messages;

namespace {
constexpr const char* kNoSuchGift = "That gift is not in this shop.";
constexpr const char* kBargainedAlready = "You have bargained for this gift already.";
constexpr const char* kNothingChosen = "Choose a gift first.";
constexpr const char* kNotServedHere = "That request is not served here.";
constexpr const char* kNotAChoice = "That item cannot go into that slot.";
constexpr const char* kSoldOut = "That has been sold out.";
constexpr const char* kNotOnShelf = "That is not on the shelf.";
constexpr const char* kTooFewTokens = "You do not have enough tokens.";
constexpr const char* kTooMany = "There are not that many left.";
constexpr const char* kNoSuchLevel = "There is no such VIP gift.";
constexpr const char* kLevelNotReached = "Reach that VIP level first.";
constexpr const char* kTakenAlready = "That gift has been taken already.";
constexpr const char* kTooLittleGold = "You do not have enough gold.";
constexpr const char* kBoughtMessage = "Bought";
// The award popup's answer.
constexpr int16_t kAwardAnswer = 308;
// Request kinds OnVipGift serves, and the tab both kinds of gift are looked up under. The kind
// picks the gift of a level: 2 takes the special one, 3 the free one.
constexpr int8_t kVipSpecial = 2, kVipFree = 3, kPrivilegeTab = 2;
// Request kinds shared by several handlers: OnFreeBuy serves all four, OnGroceries uses kOpen and
// kBuy, OnCustomGifts uses kOpen. Changing a number here changes more than one shop.
constexpr int8_t kOpen = 0, kBuy = 1, kChoose = 3, kBargain = 4;
// Answer types, numbered apart from the request kinds: opening is asked with 0 and answered with
// 5, while choosing and bargaining use 3 and 4 both ways.
constexpr int8_t kFreeBuyOpen = 5, kFreeBuyChosen = 3, kFreeBuyBargain = 4,
                 kFreeBuyShelfUpdate = 21;
constexpr int8_t kExpired = 2;
// Each number serves both as the request kind and as the type of the answer to it.
constexpr int8_t kChoices = 1, kSave = 2;
// A bargain takes the price to this share of it.
constexpr int32_t kBargainPercent = 60;
// Every slot of a customised gift offers these goods.
constexpr int32_t kChoiceItems[] = {20103, 20105, 20101};
// Paired with kChoiceItems by index. SlotChoices loops over the length of kChoiceItems, so the two
// arrays must stay equally long and in the same order.
constexpr const char* kChoiceNames[] = {"Iron ore", "Silk bolt", "Supply chest"};

// The shelf's cells show the price text as it comes; only the chosen gift's panel formats it
// with the price, so the shelf gets it formatted.
void ShelfPrice(const std::shared_ptr<msg::GiftInfo>& gift) {
    if (!gift || !gift->get_UsePriceDesc()) return;
    std::string text = *gift->get_UsePriceDesc();
    // With a price of 60, "Now {0}" becomes "Now 60". The search resumes one past the replaced
    // spot; digits cannot form a new placeholder, so the loop ends.
    for (auto at = text.find("{0}"); at != std::string::npos; at = text.find("{0}", at + 1))
        text.replace(at, 3, std::to_string(gift->get_Price()));
    gift->set_UsePriceDesc(text);
}

// Wraps one object in a list without copying it. Callers pass a deep copy, which keeps the answer
// apart from the stored gift.
template <class T>
std::shared_ptr<std::vector<std::shared_ptr<T>>> One(std::shared_ptr<T> v) {
    return std::make_shared<std::vector<std::shared_ptr<T>>>(
        std::vector<std::shared_ptr<T>>{std::move(v)});
}

// Builds the goods a slot offers, all in the amount n. OnCustomGifts passes the slot's position,
// so the second slot offers two of each item.
std::shared_ptr<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>> SlotChoices(int32_t n) {
    auto list = std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>();
    for (size_t i = 0; i < std::size(kChoiceItems); ++i) {
        auto r = std::make_shared<msg::QX8_ResourceResponse>(3);
        r->set_Resource(kChoiceNames[i]);
        r->set_Num(n);
        r->set_Resource_id(kChoiceItems[i]);
        r->set_Icon(kChoiceItems[i]);
        list->push_back(r);
    }
    return list;
}
}  // namespace

// Replaces all four shelves with fresh objects read from the world files, which drops purchases
// and state changes made on the old ones. It takes no lock itself, although the handlers use these
// objects under lock_.
void ShopWorld::LoadShelves() {
    freeBuy_ = std::make_shared<msg::QX8_GiftShopResponse>();
    ReadWorldFile("shop_free_buy.json", *freeBuy_);
    customGifts_ = std::make_shared<msg::QX8_CustomizeGiftResponse>();
    ReadWorldFile("shop_custom_gifts.json", *customGifts_);
    groceries_ = std::make_shared<msg::QX8_GroceriesShopResponse>();
    ReadWorldFile("shop_groceries.json", *groceries_);
    vip_ = std::make_shared<msg::QX8_RechargeVipAllResponse>();
    ReadWorldFile("shop_recharge.json", *vip_);
}

// Returns false for an unreadable request or another kind, before anything is locked or answered.
// Otherwise it finds the gift by tab and level, marks it taken and answers with a small tree that
// holds just that gift's new state.
bool ShopWorld::OnVipGift(const std::string& role, const ParsedRequest& request,
                          const Reply& reply) {
    auto asked = ReadRequest<msg::QX8_RechargeVipRequest>(request);
    const int8_t kind = asked ? asked->get_ReqType() : int8_t{0};
    if (kind != kVipSpecial && kind != kVipFree) return false;
    std::unique_lock g(lock_);
    const auto refuse = RefuseUnlocking(g, reply);
    const int32_t level = asked->get_VipLvl();
    const auto vip = VipOf(role);
    const auto& open = vip->get_OpenMap();
    // Each step of the lookup turns a missing map or key into null, so a gap at any depth ends in
    // the one refusal below.
    auto tab = open && open->contains(kPrivilegeTab) ? open->at(kPrivilegeTab) : nullptr;
    auto levels = tab ? tab->get_SpecialInfoMap() : nullptr;
    auto info = levels && levels->contains(level) ? levels->at(level) : nullptr;
    auto gift =
        info ? (kind == kVipSpecial ? info->get_SpecialGift() : info->get_FreeGift()) : nullptr;
    if (!gift) return refuse(kNoSuchLevel);
    // A role at VIP level 3 that asks for level 5 is refused here, even if that gift's state is
    // already set.
    if (level > vip->get_VipLevel()) return refuse(kLevelNotReached);
    if (gift->get_State() != 0) return refuse(kTakenAlready);
    gift->set_State(1);
    // recharge_ holds the encoded form of vip_, so it is encoded anew when the shared record
    // changed. VipOf may give a different record, which leaves those bytes as they are.
    if (vip == vip_) recharge_ = RecordBytes(*vip_);
    // Only the changed gift's state goes back.
    auto changedGift = std::make_shared<msg::RechargeGift>();
    changedGift->set_State(1);
    auto changed = std::make_shared<msg::SpecialInfo>();
    changed->set_VipLevel(level);
    if (kind == kVipSpecial)
        changed->set_SpecialGift(changedGift);
    else
        changed->set_FreeGift(changedGift);
    auto changedLevels = std::make_shared<OrderedMap<int32_t, std::shared_ptr<msg::SpecialInfo>>>();
    changedLevels->insert_or_assign(level, changed);
    auto changedTab = std::make_shared<msg::QX8_RechargeVipResponse>();
    changedTab->set_SpecialInfoMap(changedLevels);
    auto changedOpen =
        std::make_shared<OrderedMap<int8_t, std::shared_ptr<msg::QX8_RechargeVipResponse>>>();
    changedOpen->insert_or_assign(kPrivilegeTab, changedTab);
    msg::QX8_RechargeVipAllResponse out(kind);
    out.set_VipLevel(vip->get_VipLevel());
    out.set_OpenMap(changedOpen);
    // Encoded while the lock is still held, since the answer reads the VIP record; the reply goes
    // out after unlocking.
    const std::string bytes = RecordBytes(out);
    g.unlock();
    reply({{kRechargeAnswer, bytes}});
    return true;
}

// Reads the number after the first colon of the limit text: "Limit:5" gives 5. A missing text, no
// colon or no digits gives 0, which OnFreeBuy treats as sold out.
int ShopWorld::FreeBuyLeft(const msg::GiftInfo& gift) {
    const std::string limit = gift.get_FiniteDesc().value_or("");
    const auto colon = limit.find(':');
    return colon == std::string::npos ? 0 : std::atoi(limit.c_str() + colon + 1);
}

// Builds the records that report a changed gift and, for a purchase, first counts its limit down.
// The caller must hold lock_ and have checked that something is left, which also guarantees the
// colon the new text is cut at.
std::vector<std::pair<int16_t, std::string>> ShopWorld::FreeBuyChanged(
    const std::shared_ptr<msg::GiftInfo>& gift, bool bought) {
    std::vector<std::pair<int16_t, std::string>> records;
    if (bought) {
        const std::string limit = gift->get_FiniteDesc().value_or("");
        // "Limit:5" keeps "Limit:" and gets 4 appended. FreeBuyLeft still reads the old text,
        // because the new one is set after it is built.
        gift->set_FiniteDesc(limit.substr(0, limit.find(':') + 1) +
                             std::to_string(FreeBuyLeft(*gift) - 1));
    }
    std::shared_ptr<msg::QX8_GiftShopResponse> out;
    // With a gift's panel open the whole shop goes back with that gift selected; from the shelf
    // one row and the gold are enough.
    if (freeBuyChosen_ != 0) {
        out = freeBuy_->DeepCopy();
        out->set_RespType(kFreeBuyChosen);
        out->set_SelectedGiftShopId(freeBuyChosen_);
    } else {
        out = std::make_shared<msg::QX8_GiftShopResponse>();
        out->set_RespType(kFreeBuyShelfUpdate);
        out->set_GiftShopId(kFreeBuyShop);
        if (freeBuy_->get_MyResource()) out->set_MyResource(freeBuy_->get_MyResource()->DeepCopy());
        out->set_GiftInfoList(One(gift->DeepCopy()));
        // Formats the copy, so the stored text keeps its placeholder and can show a price that a
        // later bargain lowers.
        ShelfPrice(out->get_GiftInfoList()->front());
    }
    records.emplace_back(kGiftAnswer, RecordBytes(*out));
    if (bought) {
        // The award popup is the purchase's confirmation; its close ends the screen.
        msg::QX8_AwardResponse award(0);
        award.set_ListResponse(gift->get_ResourceList());
        award.set_Award_msg(std::string(kBoughtMessage));
        records.emplace_back(kAwardAnswer, RecordBytes(award));
    }
    return records;
}

// Returns false for another shop's request. The handler keeps two facts between requests:
// freeBuyChosen_, where 0 means the shelf is showing, and bargained_, which belongs to the chosen
// gift.
bool ShopWorld::OnFreeBuy(const ParsedRequest& request, const Reply& reply) {
    auto asked = ReadRequest<msg::QX8_GiftShopRequest>(request);
    if (!asked || asked->get_GiftShopId() != kFreeBuyShop) return false;
    std::unique_lock g(lock_);
    const auto refuse = RefuseUnlocking(g, reply);
    const auto answer = [&](int8_t kind) {
        auto out = freeBuy_->DeepCopy();
        out->set_RespType(kind);
        out->set_SelectedGiftShopId(freeBuyChosen_);
        // Price texts are formatted just for the shelf view, and on the copy. With a gift chosen
        // the placeholder goes out untouched.
        if (freeBuyChosen_ == 0 && out->get_GiftInfoList())
            for (const auto& each : *out->get_GiftInfoList()) ShelfPrice(each);
        const std::string bytes = RecordBytes(*out);
        g.unlock();
        reply({{kGiftAnswer, bytes}});
        return true;
    };
    const auto answerGift = [&](const std::shared_ptr<msg::GiftInfo>& changed, bool bought) {
        auto records = FreeBuyChanged(changed, bought);
        g.unlock();
        reply(records);
        return true;
    };
    // Stays null when no row has the asked id. Opening does not need a gift, so the cases that do
    // check for it themselves.
    std::shared_ptr<msg::GiftInfo> gift;
    if (freeBuy_->get_GiftInfoList())
        for (const auto& each : *freeBuy_->get_GiftInfoList())
            if (each && each->get_Id() == asked->get_GiftId()) gift = each;
    switch (asked->get_ReqType()) {
        case kOpen:
            // Opening returns to the shelf, which changes how later answers and purchases are
            // treated.
            freeBuyChosen_ = 0;
            return answer(kFreeBuyOpen);
        case kChoose:
            if (!gift) return refuse(kNoSuchGift);
            freeBuyChosen_ = gift->get_Id();
            bargained_ = false;
            return answer(kFreeBuyChosen);
        case kBargain:
            if (!gift) return refuse(kNoSuchGift);
            if (gift->get_Id() != freeBuyChosen_) return refuse(kNothingChosen);
            if (bargained_) return refuse(kBargainedAlready);
            bargained_ = true;
            // Whole-number arithmetic rounds down: 100 becomes 60 and 99 becomes 59. The stored
            // gift is changed, so a purchase afterwards pays the lowered price.
            gift->set_Price(gift->get_Price() * kBargainPercent / 100);
            return answer(kFreeBuyBargain);
        case kExpired: {
            // The dev world's clock does not run: an expiry the client reports is taken as true.
            if (!gift) return refuse(kNoSuchGift);
            // A gift without time left, or one whose expiry was already reported, has nothing to
            // expire.
            if (gift->get_DownTime() < 1) return refuse(kNotServedHere);
            gift->set_DownTime(0);
            return answerGift(gift, false);
        }
        case kBuy: {
            // From the shelf a row's gift, from the chosen gift's panel that gift.
            if (!gift) return refuse(kNoSuchGift);
            // While a panel is open a purchase must name the gift it shows; from the shelf any
            // row's gift may be named.
            if (freeBuyChosen_ != 0 && gift->get_Id() != freeBuyChosen_) return refuse(kNoSuchGift);
            // A gift with goods is paid through the platform, never for gold.
            if (gift->__isset.goodsId && gift->__isset.price) return refuse(kNotServedHere);
            if (FreeBuyLeft(*gift) < 1) return refuse(kSoldOut);
            auto gold = freeBuy_->get_MyResource();
            if (!gold || gold->get_Num() < gift->get_Price()) return refuse(kTooLittleGold);
            // Paid before the answer is built, because FreeBuyChanged copies the gold from this
            // same object.
            gold->set_Num(gold->get_Num() - gift->get_Price());
            return answerGift(gift, true);
        }
        default:
            return refuse(kNotServedHere);
    }
}

// Opens the whole list, lists what a gift's slots may hold, or saves the player's choice. A save
// is checked in full before the first slot is written.
bool ShopWorld::OnCustomGifts(const ParsedRequest& request, const Reply& reply) {
    auto asked = ReadRequest<msg::QX8_CustomizeGiftRequest>(request);
    if (!asked) return false;
    std::unique_lock g(lock_);
    const auto refuse = RefuseUnlocking(g, reply);
    const auto send = [&](const msg::QX8_CustomizeGiftResponse& out) {
        const std::string bytes = RecordBytes(out);
        g.unlock();
        reply({{kCustomGiftAnswer, bytes}});
        return true;
    };
    if (asked->get_ReqType() == kOpen) return send(*customGifts_);
    std::shared_ptr<msg::CustomizeGiftInfo> gift;
    // The request must name both the list by its id and the gift by its shop id; a mismatch in
    // either leaves gift null.
    if (asked->get_Id() == customGifts_->get_Id() && customGifts_->get_CustomizeGiftInfoList())
        for (const auto& each : *customGifts_->get_CustomizeGiftInfoList())
            if (each && each->get_ShopId() == asked->get_ShopId()) gift = each;
    if (!gift || !gift->get_ItemMap()) return refuse(kNoSuchGift);
    if (asked->get_ReqType() == kChoices) {
        msg::QX8_CustomizeGiftResponse out(kChoices);
        auto all = std::make_shared<OrderedMap<
            int32_t, std::shared_ptr<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>>>();
        // Slots are counted from 1 in map order, whatever their keys are: keys 10, 20 and 30 offer
        // amounts 1, 2 and 3.
        int32_t n = 1;
        for (const auto& [key, award] : *gift->get_ItemMap())
            all->insert_or_assign(key, SlotChoices(n++));
        out.set_ItemAllMap(all);
        return send(out);
    }
    if (asked->get_ReqType() != kSave) return refuse(kNotServedHere);
    const auto& wanted = asked->get_ItemMap();
    if (!wanted) return refuse(kNotAChoice);
    // Every slot named must be the gift's, and hold one of its choices as offered.
    int32_t n = 1;
    // Repeats the numbering used for the offered choices. Both loops must walk the item map in the
    // same order, or offered goods would be refused.
    std::map<int32_t, int32_t> counts;
    for (const auto& [key, award] : *gift->get_ItemMap()) counts[key] = n++;
    for (const auto& [key, award] : *wanted) {
        if (!counts.count(key)) return refuse(kNotAChoice);
        // An award without a resource passes unchecked and is stored as it came.
        if (!award || !award->get_Resource()) continue;
        const auto& r = *award->get_Resource();
        const auto& held = gift->get_ItemMap()->at(key);
        // What the slot already holds may be sent back unchanged, even if it is not among the
        // listed choices.
        const bool kept = held && held->get_Resource() &&
                          held->get_Resource()->get_Resource_id() == r.get_Resource_id() &&
                          held->get_Resource()->get_Num() == r.get_Num();
        const bool listed = std::find(std::begin(kChoiceItems), std::end(kChoiceItems),
                                      r.get_Resource_id()) != std::end(kChoiceItems);
        // For the second slot, a listed item in the amount 2 is accepted and the same item in the
        // amount 3 is refused.
        const bool offered = kept || (listed && r.get_Num() == counts[key]);
        if (!offered) return refuse(kNotAChoice);
    }
    // Runs after the whole request has passed, so a refusal leaves every slot as it was. Slots the
    // request does not name keep their goods.
    for (const auto& [key, award] : *wanted) gift->get_ItemMap()->insert_or_assign(key, award);
    msg::QX8_CustomizeGiftResponse out(kSave);
    out.set_CustomizeGiftInfoList(One(gift->DeepCopy()));
    return send(out);
}

// Opens the shelf or buys one entry with the shop's tokens. The price, and for counted goods the
// stock, are read from the entry's text.
bool ShopWorld::OnGroceries(const ParsedRequest& request, const Reply& reply) {
    auto asked = ReadRequest<msg::QX8_GroceriesShopRequest>(request);
    if (!asked) return false;
    std::unique_lock g(lock_);
    const auto refuse = RefuseUnlocking(g, reply);
    const auto send = [&](const msg::QX8_GroceriesShopResponse& out) {
        const std::string bytes = RecordBytes(out);
        g.unlock();
        reply({{kGroceriesAnswer, bytes}});
        return true;
    };
    if (asked->get_ReqType() == kOpen) return send(*groceries_);
    if (asked->get_ReqType() != kBuy) return refuse(kNotServedHere);
    std::shared_ptr<msg::QX8_GroceriesShopInfoResponse> entry;
    if (asked->get_Shop_type() == groceries_->get_Shop_type() && groceries_->get_ShopInfoList())
        for (const auto& each : *groceries_->get_ShopInfoList())
            if (each && each->get_Id() == asked->get_Id()) entry = each;
    if (!entry) return refuse(kNotOnShelf);
    if (entry->get_IsSaleOff()) return refuse(kSoldOut);
    const std::string text = entry->get_Discount_num().value_or("");
    int64_t cost = 0;
    // Type 2 is sold by count and keeps a stock; any other type is bought once and is then sold
    // out.
    if (entry->get_Type() == 2) {
        const auto q = item::ParseGroceryQuantity(text);
        const int32_t n = asked->get_BuyNum();
        if (!q || n < 1) return refuse(kNotOnShelf);
        if (n > q->stock) return refuse(kTooMany);
        // Multiplied in 64 bits: 100000 pieces at 50000 tokens cost 5000000000, which would not
        // fit in 32 bits.
        cost = static_cast<int64_t>(n) * q->unitPrice;
        if (cost > groceries_->get_ConsumeNum()) return refuse(kTooFewTokens);
        // The new stock replaces what follows the first colon after the line break: with 8 in
        // stock, buying 3 turns "20\nLeft:8" into "20\nLeft:5".
        const int32_t left = q->stock - n;
        const auto cut = text.find('\n');
        const auto colon = cut == std::string::npos ? std::string::npos : text.find(':', cut);
        entry->set_Discount_num(text.substr(0, colon + 1) + std::to_string(left));
        if (left == 0) entry->set_IsSaleOff(true);
    } else {
        // Here the price is the text's first line, or the whole text if it has no line break. Text
        // that is not a number refuses the purchase.
        const auto price = protocol::ParseDecimal32(text.substr(0, text.find('\n')));
        if (!price) return refuse(kNotOnShelf);
        cost = *price;
        if (cost > groceries_->get_ConsumeNum()) return refuse(kTooFewTokens);
        entry->set_IsSaleOff(true);
    }
    // The cost was checked against the tokens in both branches, so the difference fits the
    // narrower type again.
    groceries_->set_ConsumeNum(static_cast<int32_t>(groceries_->get_ConsumeNum() - cost));
    msg::QX8_GroceriesShopResponse out(kBuy);
    out.set_ConsumeNum(groceries_->get_ConsumeNum());
    out.set_ShopInfo(entry->DeepCopy());
    return send(out);
}

}  // namespace qx::devserver
