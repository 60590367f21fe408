// The dev world's payment backend: the payment provider's notice of a paid order, checked
// against the offers the role can order, and the records a server pushes once it pays out.
#include <map>
#include <set>

#include "protocol/CustomizeGiftInfo.h"
#include "protocol/GenralAwardInfo.h"
#include "protocol/GiftInfo.h"
#include "protocol/GiftShopGroup.h"
#include "protocol/QX8_CustomizeGiftResponse.h"
#include "protocol/QX8_GiftShopResponse.h"
#include "protocol/QX8_RechargeVipAllResponse.h"
#include "protocol/QX8_RechargeVipResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/RechargeInfo.h"
#include "testing/devserver/LoginRoad.h"
#include "testing/devserver/ShopWorld.h"

namespace qx::devserver {

namespace msg = com::tolvo::messages;

namespace {
constexpr const char* kNoTrade = "The notice names no trade.";
constexpr const char* kPaidAlready = "That trade has been paid out already.";
constexpr const char* kNotOurs = "That role cannot order here.";
constexpr const char* kNoSuchOrder = "No offer on sale matches that order.";
constexpr const char* kCameThrough = "Your payment of ";
constexpr int8_t kShopTab = 1;
// Gold among an award's resources.
constexpr int32_t kGoldType = 2;
// VIP points per unit paid.
constexpr int32_t kPointsPerUnit = 10;
constexpr int8_t kVipHead = 4, kGiftUpdate = 1, kValueGiftSold = 10, kCustomSold = 3;
// The taken state depends on the shop: 4 in the gift shop, 2 in the value gift shop.
constexpr int8_t kGiftOnSale = 1, kGiftTaken = 4, kValueGiftTaken = 2;

// Wraps a single record in the shared list type that the list setters take.
template <class T>
std::shared_ptr<std::vector<std::shared_ptr<T>>> One(std::shared_ptr<T> v) {
    return std::make_shared<std::vector<std::shared_ptr<T>>>(
        std::vector<std::shared_ptr<T>>{std::move(v)});
}

// The set flags come first, so a gift without a price or goods id cannot match a notice on default
// zeros. Callers pass the gift's own id as shopId, so for these gifts the notice's shop id names
// the gift.
bool Priced(const msg::GiftInfo& gift, const ShopWorld::PaidNotice& n, int32_t shopId) {
    return gift.__isset.price && gift.__isset.goodsId && gift.get_Price() == n.amount &&
           gift.get_GoodsId() == n.goodsId && shopId == n.shopId;
}
}  // namespace

// State of the payment path, read and written with lock_ held. paidTrades and entered start empty
// on each load, and payGold stays unset until PayGoldThrough is called.
struct ShopWorld::Payments {
    msg::QX8_GiftShopResponse valueGifts{int8_t{0}};
    std::set<std::string> paidTrades;
    // The game connection of each role that entered, where its pushes go.
    std::map<std::string, Reply> entered;
    GoldPayer payGold;
};

void ShopWorld::LoadPayments() {
    payments_ = std::make_shared<Payments>();
    ReadWorldFile("shop_value_gifts.json", payments_->valueGifts);
}

// Takes lock_ itself, so OnGifts releases its own hold before calling. The answer includes gifts
// that OnPaid has marked as taken.
std::string ShopWorld::ValueShopRecord() {
    std::lock_guard g(lock_);
    return RecordBytes(payments_->valueGifts);
}

// A role that enters again replaces its earlier connection, so pushes go to the newest one. Having
// entered is also what lets a role other than the captain order.
void ShopWorld::OnEntered(const std::string& role, const Reply& reply) {
    std::lock_guard g(lock_);
    payments_->entered[role] = reply;
}

void ShopWorld::PayGoldThrough(GoldPayer payer) {
    std::lock_guard g(lock_);
    payments_->payGold = std::move(payer);
}

// Asking for a role not seen before creates its VIP record through VipOf, which starts at level 0.
int32_t ShopWorld::VipLevelOf(const std::string& role) {
    std::lock_guard g(lock_);
    return VipOf(role)->get_VipLevel();
}

// Takes no lock; its callers hold lock_. The captain uses vip_, and other roles get a record of
// their own on first use, so their levels do not mix.
std::shared_ptr<msg::QX8_RechargeVipAllResponse> ShopWorld::VipOf(const std::string& role) {
    if (role == LoginRoad::kCaptainRole) return vip_;
    // A reference into the map, so the record assigned below is kept for the next call.
    auto& kept = roleVips_[role];
    if (!kept) {
        kept = std::make_shared<msg::QX8_RechargeVipAllResponse>();
        ReadWorldFile("shop_recharge.json", *kept);
        // The file supplies the packs and the points a level needs, but a new role starts with no
        // level and no points.
        kept->set_VipLevel(0);
        kept->set_Exp(0);
        kept->set_NextVipLevel(1);
    }
    return kept;
}

// Checks the notice, settles it against one offer, books the trade, adds VIP points, then releases
// the lock to pay gold and push the records. On refusal it returns an empty list and writes the
// reason when refusal is not null.
std::vector<std::pair<int16_t, std::string>> ShopWorld::OnPaid(const PaidNotice& notice,
                                                               std::string* refusal) {
    std::unique_lock g(lock_);
    std::vector<std::pair<int16_t, std::string>> out;
    const auto refuse = [&](const char* text) {
        if (refusal) *refusal = text;
        return std::vector<std::pair<int16_t, std::string>>{};
    };
    if (notice.tradeNo.empty()) return refuse(kNoTrade);
    // The captain's offers are the shops'; any other role that entered orders recharge packs.
    const bool captain = notice.role == LoginRoad::kCaptainRole;
    if (!captain && !payments_->entered.contains(notice.role)) return refuse(kNotOurs);
    // Tested before an offer is touched, so a notice delivered twice pays out once.
    if (payments_->paidTrades.contains(notice.tradeNo)) return refuse(kPaidAlready);
    const auto vip = VipOf(notice.role);

    // The offer the order is for: a recharge pack, a fund, a growth pack, a free-buy gift, a gift
    // shop's gift, a customised gift.
    std::shared_ptr<msg::RechargeInfo> pack;
    // contains comes before at, which throws on a missing key. A pack is found by shop id 0, its
    // own id as goods id, and the exact price.
    if (notice.shopId == 0 && vip->get_OpenMap() && vip->get_OpenMap()->contains(kShopTab))
        if (const auto& tab = vip->get_OpenMap()->at(kShopTab); tab && tab->get_ListInfo())
            for (const auto& p : *tab->get_ListInfo())
                if (p && p->get_Id() == notice.goodsId && p->get_Price() == notice.amount) pack = p;
    bool matched = pack != nullptr;
    // The offers from here on belong to the captain, so for another role an order that is not a
    // pack ends here.
    if (!matched && !captain) return refuse(kNoSuchOrder);
    // Each step below runs while nothing has matched, so one notice settles one offer. Packs and
    // funds share shop id 0, and a pack that fits wins.
    if (!matched)
        if (auto fund = PayFund(notice)) {
            out.push_back(std::move(*fund));
            matched = true;
        }
    if (!matched)
        if (auto pack = GrowthPack(notice.shopId); pack && pack->__isset.goodsId &&
                                                   pack->get_GoodsId() == notice.goodsId &&
                                                   pack->get_Price() == notice.amount) {
            out.push_back(TakeGrowthPack(notice.shopId));
            matched = true;
        }
    if (!matched && freeBuy_->get_GiftInfoList())
        for (const auto& gift : *freeBuy_->get_GiftInfoList())
            if (gift && FreeBuyLeft(*gift) > 0 && Priced(*gift, notice, gift->get_Id())) {
                // One sale can give more than one record, and they are pushed in the order
                // received.
                for (auto& record : FreeBuyChanged(gift, true)) out.push_back(std::move(record));
                matched = true;
                break;
            }
    if (!matched && gifts_->get_GiftInfoList())
        for (const auto& gift : *gifts_->get_GiftInfoList()) {
            if (!gift || gift->get_State() == kGiftTaken || !Priced(*gift, notice, gift->get_Id()))
                continue;
            // Set on the live gift, so a claim in OnGifts is refused as taken and a second payment
            // passes it over.
            gift->set_State(kGiftTaken);
            auto changed = std::make_shared<msg::GiftInfo>();
            changed->set_Id(gift->get_Id());
            changed->set_State(kGiftTaken);
            msg::QX8_GiftShopResponse push(kGiftUpdate);
            push.set_GiftShopId(gifts_->get_GiftShopId());
            push.set_GiftInfoList(One(changed));
            out.emplace_back(kGiftAnswer, RecordBytes(push));
            matched = true;
            break;
        }
    if (!matched && payments_->valueGifts.get_GiftShopGroupList())
        for (const auto& group : *payments_->valueGifts.get_GiftShopGroupList()) {
            // The break below leaves the inner loop alone; testing matched here keeps later groups
            // from selling a second gift for the same notice.
            if (!group || !group->get_GiftInfoList() || matched) continue;
            for (const auto& gift : *group->get_GiftInfoList()) {
                if (!gift || gift->get_State() != kGiftOnSale ||
                    !Priced(*gift, notice, gift->get_Id()))
                    continue;
                gift->set_State(kValueGiftTaken);
                msg::QX8_GiftShopResponse push(kValueGiftSold);
                // This push names the sold gift by shop, gift and group id instead of sending a
                // gift list.
                push.set_GiftShopId(payments_->valueGifts.get_GiftShopId());
                push.set_Id(gift->get_Id());
                push.set_GroupId(group->get_Id());
                out.emplace_back(kGiftAnswer, RecordBytes(push));
                matched = true;
                break;
            }
        }
    if (!matched && customGifts_->get_CustomizeGiftInfoList())
        for (const auto& gift : *customGifts_->get_CustomizeGiftInfoList()) {
            // Unlike the gifts above, a customised gift has a shop id field of its own, and that
            // is compared with the notice.
            if (!gift || gift->get_OverNum() < 1 || gift->get_ShopId() != notice.shopId ||
                gift->get_GoodsId() != notice.goodsId || gift->get_Price() != notice.amount)
                continue;
            // OverNum is what is left to buy: at 1 this sale brings it to 0, and the next notice
            // skips the gift.
            gift->set_OverNum(gift->get_OverNum() - 1);
            msg::QX8_CustomizeGiftResponse push(kCustomSold);
            push.set_Id(customGifts_->get_Id());
            push.set_CustomizeGiftInfoList(One(gift->DeepCopy()));
            out.emplace_back(kCustomGiftAnswer, RecordBytes(push));
            matched = true;
            break;
        }
    if (!matched) return refuse(kNoSuchOrder);
    // Booked after a match, so a trade refused for want of an offer can be sent again later.
    payments_->paidTrades.insert(notice.tradeNo);

    // Every payment counts towards the VIP level; the head goes out with the pack bought.
    int32_t exp = vip->get_Exp() + notice.amount * kPointsPerUnit;
    int32_t level = vip->get_VipLevel();
    // One payment can raise several levels, with the rest carried over. With MaxExp 100 and 50
    // points, paying 20 adds 200: 250 becomes 150, then 50, two levels up. Reaching 100 exactly
    // also raises the level and leaves 0. Without the test for MaxExp above 0, a zero would keep
    // the loop running forever.
    while (vip->get_MaxExp() > 0 && exp >= vip->get_MaxExp()) {
        exp -= vip->get_MaxExp();
        ++level;
    }
    vip->set_Exp(exp);
    vip->set_VipLevel(level);
    vip->set_NextVipLevel(level + 1);
    // recharge_ holds the captain's record as bytes, so it has to be rebuilt after each change or
    // it would keep the old level.
    if (captain) recharge_ = RecordBytes(*vip_);
    msg::QX8_RechargeVipAllResponse head(kVipHead);
    head.set_VipLevel(level);
    head.set_Exp(exp);
    head.set_MaxExp(vip->get_MaxExp());
    head.set_NextVipLevel(level + 1);
    if (pack) head.set_RechargeInfo(pack->DeepCopy());
    out.emplace_back(kRechargeAnswer, RecordBytes(head));

    // The first-charge offer is the captain's, so payments by other roles leave it alone.
    if (captain)
        if (auto first = FirstPayment()) out.push_back(std::move(*first));
    // A pack's gold goes into the purse, and the player is told what came of the payment.
    // A card pays its "at once" gold; its daily gold comes later.
    int64_t gold = 0;
    // A pack with a resource list pays the gold found in it, and GiveNum is then not added.
    if (pack && pack->get_OneResource()) {
        for (const auto& r : *pack->get_OneResource())
            if (r && r->get_Type() == kGoldType) gold += r->get_Num();
    } else if (pack) {
        // Widened before the multiplication, so a large amount does not overflow 32 bits.
        gold = int64_t{notice.amount} * kGoldPerUnit + pack->get_GiveNum();
    }
    // Copied under the lock because it is called after the release, when PayGoldThrough may
    // already have replaced the original.
    const GoldPayer payer = payments_->payGold;
    std::string told = kCameThrough + std::to_string(notice.amount) + " came through";
    // A pack paid at 30 that yields 300 gold reads "Your payment of 30 came through: 300 gold." A
    // pack without gold gives its name instead, and other offers end after "came through".
    if (gold > 0)
        told += ": " + std::to_string(gold) + " gold";
    else if (pack)
        told += ": " + pack->get_Name().value_or("");
    told += ".";
    auto it = payments_->entered.find(notice.role);
    // Stays empty when the role has no connection, as for a captain who has not entered. The
    // payment still counts, and the records are returned without a push.
    const Reply connection = it == payments_->entered.end() ? Reply() : it->second;
    // payer and connection are callbacks from elsewhere; calling them unlocked lets them use
    // methods that take lock_.
    g.unlock();
    if (gold > 0 && payer) out.push_back(payer(notice.role, gold));
    out.push_back(WarningRecord(told));
    if (connection) connection(out);
    // The caller gets the same records that were pushed, the gold record and the message included.
    return out;
}

}  // namespace qx::devserver
