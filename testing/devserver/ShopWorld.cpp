/*
 * Serves shop, recharge and bag requests from shelves loaded out of world files and from a bag
 * that GeneralsWorld owns. OnRequest picks a handler by request type; the handler reads the body,
 * changes the state and hands its records to the reply callback. Shelves, price chargers and
 * recharge data are guarded by lock_, while the bag is reached only inside WithCaptainBag
 * callbacks. A purchase joins the two: it is paid and marked sold under lock_, then the lock is
 * released before the goods enter the bag.
 */
#include "testing/devserver/ShopWorld.h"

#include <algorithm>
#include <utility>

#include "protocol/QX8_BagResponse.h"
#include "protocol/QX8_GiftShopResponse.h"
#include "protocol/QX8_ItemDetailResponse.h"
#include "protocol/QX8_PlayerBagItemUpdateResponse.h"
#include "protocol/QX8_PlayerBagRequest.h"
#include "protocol/QX8_PlayerBagResponse.h"
#include "protocol/QX8_PlayerBagUpdateResponse.h"
#include "protocol/QX8_RechargeVipAllResponse.h"
#include "protocol/QX8_RechargeVipRequest.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/QX8_ShopInfoResponse.h"
#include "protocol/QX8_ShopRequest.h"
#include "protocol/QX8_ShopResponse.h"
#include "protocol/QX8_ShopTypeResponse.h"
#include "testing/devserver/GeneralsWorld.h"
#include "testing/devserver/LoginRoad.h"

namespace qx::devserver {

namespace msg = com::tolvo::messages;

namespace {
using Stack = std::shared_ptr<msg::QX8_BagResponse>;
constexpr const char* kNoSuchStack = "You do not have that item.";
constexpr const char* kTooMany = "You do not have that many.";
constexpr const char* kCannotSell = "That item cannot be sold.";
constexpr const char* kCannotUse = "That item cannot be used.";
constexpr const char* kNoSuchShop = "There is no such shop.";
constexpr const char* kNoFreeRefresh = "No free refreshes are left today.";
constexpr const char* kNotServed = "That shop request is not served here.";
constexpr const char* kSoldOut = "That has been sold already.";
constexpr const char* kNoSuchEntry = "That is not on the shelf.";
constexpr const char* kTooPoorForGold = "You do not have enough gold.";
constexpr const char* kTooPoorForMoney = "You do not have enough money.";
// The currencies among a price's resources.
constexpr int8_t kMoneyResource = 1, kGoldResource = 2;

// Wraps a single record in the shared list that the messages' list fields take.
template <class T>
std::shared_ptr<std::vector<std::shared_ptr<T>>> One(std::shared_ptr<T> v) {
    return std::make_shared<std::vector<std::shared_ptr<T>>>(
        std::vector<std::shared_ptr<T>>{std::move(v)});
}
}  // namespace

// The generals world must exist already, since its bag is extended here. The order of the market
// files matters too: the first shelf loaded is the one OnShop falls back on when a fetch names an
// unknown shop.
ShopWorld::ShopWorld(GeneralsWorld* generals, FeatureWorld* quests)
    : generals_(generals), quests_(quests) {
    msg::QX8_PlayerBagResponse more;
    ReadWorldFile("shop_bag.json", more);
    for (const char* file : {"shop_market_1.json", "shop_market_2.json", "shop_forge.json",
                             "shop_market_escort.json"}) {
        auto shelf = std::make_shared<msg::QX8_ShopResponse>();
        ReadWorldFile(file, *shelf);
        shelves_.push_back(shelf);
    }
    msg::QX8_RechargeVipAllResponse frame;
    ReadWorldFile("shop_recharge.json", frame);
    ReadWorldFile("shop_package.json", package_);
    // The captain's recharge frame is kept as finished bytes, which OnRecharge sends unchanged.
    recharge_ = RecordBytes(frame);
    gifts_ = std::make_shared<msg::QX8_GiftShopResponse>();
    ReadWorldFile("shop_gifts.json", *gifts_);
    LoadShelves();
    LoadOffers();
    LoadProfiles();
    LoadDetails();
    LoadPayments();
    LoadChest();
    // Gives the bag a list if it has none, because Counts, Into and OnBag dereference it without a
    // check. The extra stacks are added as shared pointers, so they outlive the local `more`.
    generals_->WithCaptainBag([&more](msg::QX8_PlayerBagResponse& bag) {
        if (!bag.get_PlayerBag()) bag.set_PlayerBag(std::make_shared<std::vector<Stack>>());
        if (more.get_PlayerBag())
            for (const auto& s : *more.get_PlayerBag()) bag.get_PlayerBag()->push_back(s);
    });
}

// Maps instance id to count, so two stacks of the same item stay separate entries.
std::map<int32_t, int32_t> ShopWorld::Counts() {
    std::map<int32_t, int32_t> out;
    generals_->WithCaptainBag([&out](msg::QX8_PlayerBagResponse& bag) {
        for (const auto& s : *bag.get_PlayerBag()) out[s->get_InstanceID()] = s->get_Nums();
    });
    return out;
}

// Returns false when the handler could not read the body, leaving the request unanswered here. Two
// types have a pair of handlers: OnVipGift and OnFreeBuy look first, and their false passes the
// request on to the general handler, so they must stay ahead of it. Whatever matches no type ends
// in OnBag.
bool ShopWorld::OnRequest(const std::string& role, const ParsedRequest& request,
                          const Reply& reply) {
    if (request.type == kShopRequest) return OnShop(role, request, reply);
    if (request.type == kRechargeRequest && OnVipGift(role, request, reply)) return true;
    if (request.type == kRechargeRequest) return OnRecharge(role, request, reply);
    if (request.type == kPackageRequest) return OnPackage(role, request, reply);
    if (request.type == kGiftRequest && OnFreeBuy(request, reply)) return true;
    if (request.type == kGiftRequest) return OnGifts(request, reply);
    if (request.type == kCustomGiftRequest) return OnCustomGifts(request, reply);
    if (request.type == kGroceriesRequest) return OnGroceries(request, reply);
    if (request.type == kFirstChargeRequest || request.type == kFundRequest ||
        request.type == kRechargeGeneralsRequest)
        return OnOffers(request, reply);
    if (request.type == kCompareRequest) return OnCompare(request, reply);
    if (request.type == kPlayerUpdateRequest) return OnPlayerUpdate(role, request, reply);
    if (request.type == kDetailRequest) return OnPlayerDetail(request, reply);
    if (request.type == kActivityQuestRequest) return OnRechargeActivity(role, request, reply);
    if (request.type == kChestRequest) return OnChest(role, request, reply);
    if (request.type == kGrowthRequest) return OnGrowth(request, reply);
    return OnBag(role, request, reply);
}

// Takes no lock itself, so callers hold lock_ for as long as they use the result: it is the live
// shelf, not a copy. Null when no shelf has that type.
ShopWorld::Shelf ShopWorld::ShelfOf(int8_t shopType) {
    for (const auto& s : shelves_)
        if (s->get_ShopType() && s->get_ShopType()->get_Shop_type() == shopType) return s;
    return nullptr;
}

// Gives the state of the entry in slot `site`: OnShop writes 1 on a sale and 0 on a market
// refresh. A missing shelf, list or slot gives -1.
int32_t ShopWorld::EntryState(int8_t shopType, int32_t site) {
    std::lock_guard g(lock_);
    auto shelf = ShelfOf(shopType);
    if (!shelf || !shelf->get_ShopList()) return -1;
    for (const auto& e : *shelf->get_ShopList())
        if (e->get_Site() == site) return e->get_State();
    return -1;
}

// Adds the goods to the bag as a new stack, even if the same item is there already, and returns
// the stored stack itself. Call it inside WithCaptainBag, which gives access to the bag.
std::shared_ptr<msg::QX8_BagResponse> ShopWorld::Into(msg::QX8_PlayerBagResponse& whole,
                                                      const msg::QX8_ResourceResponse& goods) {
    auto& bag = *whole.get_PlayerBag();
    const int32_t itemId = goods.get_Resource_id();
    auto stack = std::make_shared<msg::QX8_BagResponse>(nextInstance_++, LoginRoad::kUserId, itemId,
                                                        1, goods.get_Num(),
                                                        static_cast<int32_t>(bag.size()) + 1, 0, 0);
    // The detail is copied so that giving it the new stack's instance id leaves the shelf's own
    // record alone. Goods without a detail make a stack that OnBag will neither sell nor use.
    if (goods.get_ItemDetail()) {
        auto d = goods.get_ItemDetail()->DeepCopy();
        d->set_InstanceID(stack->get_InstanceID());
        stack->set_ItemDetail(d);
    }
    bag.push_back(stack);
    return stack;
}

// The charger gets a role and an amount and returns the record to push, or nothing when the purse
// holds too little. A negative amount pays back: OnShop passes -50 to undo a charge of 50.
void ShopWorld::ChargeGoldThrough(PriceCharger charger) {
    std::lock_guard g(lock_);
    chargeGold_ = std::move(charger);
}

void ShopWorld::ChargeMoneyThrough(PriceCharger charger) {
    std::lock_guard g(lock_);
    chargeMoney_ = std::move(charger);
}

// Handles fetch, refresh and buy. A buy finds the entry, charges gold and then money, marks the
// entry sold, and only then puts the goods into the bag; each refusal along the way leaves the
// entry unsold.
bool ShopWorld::OnShop(const std::string& role, const ParsedRequest& request, const Reply& reply) {
    auto asked = ReadRequest<msg::QX8_ShopRequest>(request);
    if (!asked) return false;
    std::unique_lock g(lock_);
    Shelf shelf = ShelfOf(asked->get_Shop_type());
    const int8_t kind = asked->get_ReqType();
    if (kind == kShopFetch) {
        if (!shelf) shelf = shelves_.front();
        // The shelf is serialized under the lock because other requests may change it; the reply
        // is sent after the unlock, so lock_ is not held during the callback.
        const std::string bytes = RecordBytes(*shelf);
        g.unlock();
        reply({{kShopAnswer, bytes}});
        return true;
    }
    if (!shelf) {
        g.unlock();
        reply({WarningRecord(kNoSuchShop)});
        return true;
    }
    // Must come before the general refresh below, which would otherwise take the forge's request
    // and count it against the free refreshes.
    if (kind == kShopRefresh && asked->get_Shop_type() == kForgeShop) {
        RefreshForge(*shelf);
        const std::string bytes = RecordBytes(*shelf);
        g.unlock();
        reply({{kShopAnswer, bytes}});
        return true;
    }
    if (kind == kShopRefresh) {
        if (shelf->get_Free_refresh_num() < 1) {
            g.unlock();
            reply({WarningRecord(kNoFreeRefresh)});
            return true;
        }
        // Uses up one free refresh and puts the same entries back on sale: with 1 left, this one
        // succeeds and the next is refused.
        shelf->set_Free_refresh_num(shelf->get_Free_refresh_num() - 1);
        for (const auto& e : *shelf->get_ShopList()) {
            e->set_State(0);
            e->set_IsSaleOff(false);
        }
        const std::string bytes = RecordBytes(*shelf);
        g.unlock();
        reply({{kShopAnswer, bytes}});
        return true;
    }
    if (kind != kShopBuy) {
        g.unlock();
        reply({WarningRecord(kNotServed)});
        return true;
    }
    std::shared_ptr<msg::QX8_ShopInfoResponse> entry;
    // Id and slot must both match, so a request made from an outdated shelf does not buy whatever
    // now stands in that slot.
    for (const auto& e : *shelf->get_ShopList())
        if (e->get_Id() == asked->get_Id() && e->get_Site() == asked->get_Site()) entry = e;
    // An entry that has no goods to hand over is refused as sold, just like one in state 1.
    if (!entry || entry->get_State() == 1 || !entry->get_Resource()) {
        g.unlock();
        reply({WarningRecord(entry ? kSoldOut : kNoSuchEntry)});
        return true;
    }
    // The entry's price, in the currencies it shows, is paid before the goods go: a purse that
    // holds less refuses the purchase and takes nothing.
    int64_t gold = 0, money = 0;
    if (const auto& price = entry->get_ConsumeResource())
        for (const auto& c : *price) {
            // Amounts of one currency add up: 30 gold, 20 gold and 100 money make gold 50 and
            // money 100. Resources of other types are not charged.
            if (c && c->get_Type() == kGoldResource) gold += c->get_Num();
            if (c && c->get_Type() == kMoneyResource) money += c->get_Num();
        }
    // Copies, because the gold charger may be needed again after the unlock, when
    // ChargeGoldThrough could be replacing the member.
    const PriceCharger chargeGold = chargeGold_, chargeMoney = chargeMoney_;
    std::vector<std::pair<int16_t, std::string>> paid;
    // Without a charger the gold part of a price is not collected and the purchase goes on; the
    // same holds for money below. The charger runs while lock_ is held.
    if (gold > 0 && chargeGold) {
        auto push = chargeGold(role, gold);
        if (!push) {
            g.unlock();
            reply({WarningRecord(kTooPoorForGold)});
            return true;
        }
        paid.push_back(*push);
    }
    if (money > 0 && chargeMoney) {
        auto push = chargeMoney(role, money);
        if (!push) {
            // The gold already taken goes back into the purse.
            g.unlock();
            // The push in `paid` shows the purse after the charge, so it is dropped and the
            // refund's push is sent instead. A non-empty `paid` also proves that chargeGold is
            // set, as only the gold step can have filled it by now.
            std::vector<std::pair<int16_t, std::string>> out;
            if (!paid.empty())
                if (auto back = chargeGold(role, -gold)) out.push_back(*back);
            out.push_back(WarningRecord(kTooPoorForMoney));
            reply(out);
            return true;
        }
        paid.push_back(*push);
    }
    // Marked only once both payments went through. The lock has been held since the entry was
    // looked up, so two buyers cannot both find it unsold.
    entry->set_State(1);
    entry->set_IsSaleOff(true);
    // The forge takes only the whole shelf: its bought entry shows sold there. The market puts
    // the entry alone in its slot.
    const bool forge = asked->get_Shop_type() == kForgeShop;
    const std::string sold = forge ? RecordBytes(*shelf) : RecordBytes(*entry);
    // Copied while the lock is held, since the entry stays on the shelf and is shared with other
    // requests once it is released.
    const auto goods = entry->get_Resource()->DeepCopy();
    g.unlock();
    std::string added;
    generals_->WithCaptainBag([&](msg::QX8_PlayerBagResponse& bag) {
        msg::QX8_PlayerBagResponse push;
        push.set_Type(1);
        // Into returns the stack that now lives in the bag, so the push carries a copy of it.
        push.set_BagResponse(Into(bag, *goods)->DeepCopy());
        added = RecordBytes(push);
    });
    std::vector<std::pair<int16_t, std::string>> out{{forge ? kShopAnswer : kShopEntry, sold},
                                                     {kBagList, added}};
    out.insert(out.end(), paid.begin(), paid.end());
    reply(out);
    return true;
}

// Only kind 0 is served. The captain gets the frame prepared by the constructor; for other roles
// the VipOf record is serialized anew on each call, under lock_.
bool ShopWorld::OnRecharge(const std::string& role, const ParsedRequest& request,
                           const Reply& reply) {
    auto asked = ReadRequest<msg::QX8_RechargeVipRequest>(request);
    if (!asked) return false;
    if (asked->get_ReqType() != 0) {
        reply({WarningRecord(kNotServed)});
        return true;
    }
    std::string bytes;
    {
        std::lock_guard g(lock_);
        bytes = role == LoginRoad::kCaptainRole ? recharge_ : RecordBytes(*VipOf(role));
    }
    reply({{kRechargeAnswer, bytes}});
    return true;
}

// Handles selling and using; other kinds go on to the generals world. Both take `n` from a stack,
// and using a kChestItem also adds kGainItem to the bag.
bool ShopWorld::OnBag(const std::string& role, const ParsedRequest& request, const Reply& reply) {
    auto asked = ReadRequest<msg::QX8_PlayerBagRequest>(request);
    if (!asked) return false;
    const int8_t kind = asked->get_ReqType();
    if (kind != kSell && kind != kUse) return generals_->OnRequest(role, request, reply);
    if (role != LoginRoad::kCaptainRole) {
        reply({WarningRecord(kNoSuchStack)});
        return true;
    }
    const int32_t n = asked->get_Num();
    const char* refusal = nullptr;
    std::vector<std::pair<int16_t, std::string>> out;
    // The callback only collects a refusal or the records to send; the reply goes out after it has
    // returned.
    generals_->WithCaptainBag([&](msg::QX8_PlayerBagResponse& whole) {
        auto& bag = *whole.get_PlayerBag();
        auto at = std::find_if(bag.begin(), bag.end(), [&](const Stack& s) {
            return s && s->get_InstanceID() == asked->get_Instance_id();
        });
        Stack stack = at == bag.end() ? nullptr : *at;
        const auto& detail = stack ? stack->get_ItemDetail() : nullptr;
        // The checks run from the stack to the count to the permission, and the first failure
        // decides the warning. From a stack of 5, counts of 0 and 6 are refused; a stack without a
        // detail can be neither sold nor used.
        if (!stack)
            refusal = kNoSuchStack;
        else if (n < 1 || n > stack->get_Nums())
            refusal = kTooMany;
        else if (kind == kSell && !(detail && detail->get_IsCanSellNpc()))
            refusal = kCannotSell;
        else if (kind == kUse && !(detail && detail->get_IsCanUse()))
            refusal = kCannotUse;
        // Nothing has been changed up to here, so a refused request leaves the bag as it was.
        if (refusal) return;
        stack->set_Nums(stack->get_Nums() - n);
        msg::QX8_PlayerBagItemUpdateResponse count(stack->get_Index(), stack->get_Nums());
        count.set_Instance_id(stack->get_InstanceID());
        out.emplace_back(kBagCount, RecordBytes(count));
        // An emptied stack leaves the bag after its count of 0 was recorded for the client.
        // `stack` still owns the record, so the item id can be read below, but `at` is no longer
        // valid.
        if (stack->get_Nums() == 0) bag.erase(at);
        // Selling, and using any other item, ends with the count push.
        if (kind != kUse || stack->get_ItemId() != kChestItem) return;
        auto gainAt = std::find_if(bag.begin(), bag.end(), [](const Stack& s) {
            return s && s->get_ItemId() == kGainItem;
        });
        if (gainAt != bag.end()) {
            (*gainAt)->set_Nums((*gainAt)->get_Nums() + kGainPerUse * n);
            // A stack of the gained item that exists already grows, and only that stack is sent,
            // as a kBagDetail update; a new stack goes out as a kBagList addition instead.
            msg::QX8_PlayerBagUpdateResponse changed;
            changed.set_PlayerBag(One((*gainAt)->DeepCopy()));
            out.emplace_back(kBagDetail, RecordBytes(changed));
            return;
        }
        auto gain = std::make_shared<msg::QX8_BagResponse>(
            nextInstance_++, LoginRoad::kUserId, kGainItem, 1, kGainPerUse * n,
            static_cast<int32_t>(bag.size()) + 1, 0, 0);
        auto d = std::make_shared<msg::QX8_ItemDetailResponse>(gain->get_InstanceID(), kGainItem,
                                                               "Gold coins", 1, 1, kGainItem, 1, 1,
                                                               "Coins from the army's supplies.");
        d->set_GoodsType(0);
        // Marked sellable so that a later sell request for these coins passes the check above; the
        // stack is built here, with no world file to supply the flag.
        d->set_IsCanSellNpc(true);
        gain->set_ItemDetail(d);
        bag.push_back(gain);
        msg::QX8_PlayerBagResponse added;
        added.set_Type(1);
        added.set_BagResponse(gain->DeepCopy());
        out.emplace_back(kBagList, RecordBytes(added));
    });
    if (refusal)
        reply({WarningRecord(refusal)});
    else
        reply(out);
    return true;
}

}  // namespace qx::devserver
